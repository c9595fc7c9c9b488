#pragma once
// Internal to the device backends (sound cards, mixer, MIDI): ALSA's own
// error printer writes to standard error (missing cards in a container, no
// sequencer); QuietAlsaErrors sends those messages to the trace instead.

#include "platform/Trace.h"

#include <alsa/asoundlib.h>

namespace platform {

// ALSA's error handler: the message to the trace.
inline void TraceAlsaError(const char* file, int line, const char* function, int err, const char*, ...) {
    TraceF("ALSA %s:%d %s: %s\n", file, line, function, snd_strerror(err));
}

// Sets ALSA's error handler to the trace; before each first use of ALSA.
inline void QuietAlsaErrors() { snd_lib_error_set_handler(&TraceAlsaError); }

}  // namespace platform
