#pragma once
// Trace lines for the developer: the debugger output of the original platform.
// By default they go to standard error when VANTOREL_TRACE=1 is set, and
// nowhere otherwise. Passwords and deciphered account values are never traced.

#include <functional>
#include <string_view>

namespace platform {

using TraceSink = std::function<void(std::string_view)>;

// Writes text to the trace sink as it stands (callers end lines with "\n").
// Safe on any thread.
void Trace(std::string_view text);
void TraceF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs sink (an empty one restores the default) and returns the old one.
TraceSink SetTraceSink(TraceSink sink);

}  // namespace platform
