#pragma once
// Every message box of the program goes through ShowMessageBox. The program
// routes it to its window toolkit; tests route it to a recorder. Without a
// handler the text goes to standard error and the default answer is given.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageBoxIcon { None, Information, Warning, Error, Question };
enum class MessageBoxResult { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    std::string text;  // "\r" in a text is a line break
    std::string caption;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    MessageBoxIcon icon = MessageBoxIcon::None;
};

using MessageBoxHandler = std::function<MessageBoxResult(const MessageBoxRequest&)>;

// Shows a modal message box and returns the user's answer. Window thread.
MessageBoxResult ShowMessageBox(std::string_view text, std::string_view caption,
                                MessageBoxButtons buttons, MessageBoxIcon icon);

// Installs handler and returns the one it replaces (an empty handler restores
// the standard-error fallback, which answers Ok, or No for Yes/No questions).
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace platform
