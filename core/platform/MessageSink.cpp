#include "platform/MessageSink.h"

#include <cstdio>
#include <string>

#include "platform/CodePage.h"
#include "platform/Text.h"

namespace rtl {
namespace {

MessageSink& InstalledSink() {
  static MessageSink sink;
  return sink;
}

void WriteToStandardError(std::string_view text) {
  const std::string utf8 = AnsiToUtf8(LineBreaksAsLineFeeds(text) + '\n');
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void ShowMessage(std::string_view text) {
  const MessageSink& sink = InstalledSink();
  if (sink)
    sink(text);
  else
    WriteToStandardError(text);
}

MessageSink SetMessageSink(MessageSink sink) {
  MessageSink previous = std::move(InstalledSink());
  InstalledSink() = std::move(sink);
  return previous;
}

}  // namespace rtl
