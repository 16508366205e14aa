// The modal message box. On Windows it is the system's message box, modal,
// with one OK button. A terminal has no dialogs, so elsewhere the text goes
// to standard error in UTF-8, a carriage return shown as a line break. Tests
// install a sink that records the exact 1250 bytes.
#pragma once

#include <functional>
#include <string_view>

namespace rtl {

using MessageSink = std::function<void(std::string_view text)>;

// Shows a 1250 text and returns when the user has seen it.
void ShowMessage(std::string_view text);
// Installs a sink; an empty one restores the default. Returns the one it replaces.
MessageSink SetMessageSink(MessageSink sink);

// The default: the operating system's own way of showing the text (the back-end's part).
void ShowSystemMessage(std::string_view text);

}  // namespace rtl
