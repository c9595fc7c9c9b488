/*
 * Passes each message box request to one process-wide handler, or to a standard-error fallback
 * when the handler is empty. The mutex guards just the handler variable, so one thread can replace
 * the handler while another is still running the old one.
 */
#include "platform/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex g_handlerMutex;
MessageBoxHandler g_handler;  // guarded by g_handlerMutex

MessageBoxResult FallbackAnswer(const MessageBoxRequest& request) {
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    switch (request.buttons) {
    case MessageBoxButtons::YesNo:
    case MessageBoxButtons::YesNoCancel:
        return MessageBoxResult::No;
    case MessageBoxButtons::OkCancel:
    case MessageBoxButtons::Ok:
        break;
    }
    return MessageBoxResult::Ok;
}

}  // namespace

MessageBoxResult ShowMessageBox(std::string_view text, std::string_view caption, MessageBoxButtons buttons,
                                MessageBoxIcon icon) {
    MessageBoxRequest request{std::string(text), std::string(caption), buttons, icon};
    MessageBoxHandler handler;
    {
        std::lock_guard lock(g_handlerMutex);
        // The copy is called after the lock is released, so a handler may itself show a box or
        // replace the handler without a deadlock.
        handler = g_handler;
    }
    return handler ? handler(request) : FallbackAnswer(request);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(g_handlerMutex);
    std::swap(g_handler, handler);
    return handler;
}

}  // namespace platform
