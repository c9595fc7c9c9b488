/*
 * Routes trace text to one process-wide sink, or to standard error when no sink is set and the
 * environment switch is on. The mutex is held while the sink runs, so a sink must not call Trace
 * or SetTraceSink itself.
 */
#include "platform/Trace.h"

#include "platform/Text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

std::mutex g_sinkMutex;
TraceSink g_sink;  // guarded by g_sinkMutex

bool TraceToStderr() {
    static const bool enabled = [] {
        // Read once, at the first trace without a sink; later changes to the variable have no
        // effect.
        const char* value = std::getenv("VANTOREL_TRACE");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}

}  // namespace

void Trace(std::string_view text) {
    std::lock_guard lock(g_sinkMutex);
    if (g_sink) {
        g_sink(text);
    } else if (TraceToStderr()) {
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
}

void TraceF(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatV(format, args);
    va_end(args);
    Trace(text);
}

TraceSink SetTraceSink(TraceSink sink) {
    std::lock_guard lock(g_sinkMutex);
    std::swap(g_sink, sink);
    return sink;
}

}  // namespace platform
