#pragma once
// What OK of the Zadu@rov settings dialog does to the frame: the dialog's
// checks and workers are the records' (records/ZeverSettingsEditing.h); the
// frame's settings and its configuration file are the shell's.

#include "records/ZeverSettings.h"

class MainFrameState;

// OK of the settings dialog: the edited settings become the frame's, the
// three account values are stored enciphered, and the configuration file is
// rewritten. Returns whether both stores succeeded.
bool ApplyZeverSettings(MainFrameState& frame, const ZeverSettings& edited);
