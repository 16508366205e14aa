// The modal message box. A terminal has no dialogs, so by default the text
// goes to standard error in UTF-8, a carriage return shown as a line break;
// tests install a sink that records the exact 1250 bytes.
#pragma once

#include <functional>
#include <string_view>

namespace rtl {

using MessageSink = std::function<void(std::string_view text)>;

// Shows a 1250 text and returns when the user has seen it.
void ShowMessage(std::string_view text);
// Installs a sink; an empty one restores the default. Returns the one it replaces.
MessageSink SetMessageSink(MessageSink sink);

}  // namespace rtl
