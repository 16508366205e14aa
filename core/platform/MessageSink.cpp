/*
 * Keeps the installed sink in a function-local static and sends each message to it, or to
 * ShowSystemMessage while it is empty.
 */
#include "platform/MessageSink.h"

namespace rtl {
namespace {

MessageSink& InstalledSink() {
  static MessageSink sink;
  return sink;
}

}  // namespace

void ShowMessage(std::string_view text) {
  const MessageSink& sink = InstalledSink();
  if (sink)
    sink(text);
  else
    ShowSystemMessage(text);
}

MessageSink SetMessageSink(MessageSink sink) {
  MessageSink previous = std::move(InstalledSink());
  InstalledSink() = std::move(sink);
  return previous;
}

}  // namespace rtl
