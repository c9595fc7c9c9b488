#pragma once
// What each program's main runs: the edition it chose, then the window
// toolkit's event loop with the application object. Returns the exit status.

#include "platform/Edition.h"

int RunProgram(Edition edition, int argc, char** argv);
