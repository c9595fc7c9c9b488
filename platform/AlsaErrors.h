#pragma once
// Internal to the device backends (sound cards, mixer, MIDI): ALSA's own
// error printer writes to standard error (missing cards in a container, no
// sequencer); QuietAlsaErrors sends those messages to the trace instead.

#include "platform/Trace.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>

namespace platform {

// ALSA's error handler: the message to the trace.
inline void TraceAlsaError(const char* file, int line, const char* function, int err, const char* format, ...) {
    char message[256] = "";
    if (format != nullptr) {
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(message, sizeof message, format, arguments);
        va_end(arguments);
    }
    TraceF("ALSA %s:%d %s: %s%s%s\n", file, line, function, message, err != 0 ? ": " : "",
           err != 0 ? snd_strerror(err) : "");
}

// Sets ALSA's error handler to the trace; before each first use of ALSA.
inline void QuietAlsaErrors() { snd_lib_error_set_handler(&TraceAlsaError); }

}  // namespace platform
