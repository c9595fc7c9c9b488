#pragma once
// What the program says of itself for --help and --version, in the edition
// it runs as.

#include "platform/CommandLine.h"

const platform::ProgramUsage& ThisProgramUsage();
