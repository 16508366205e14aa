// The POSIX back-end of the message box: standard error, in UTF-8.
#include <cstdio>
#include <string>

#include "platform/CodePage.h"
#include "platform/MessageSink.h"
#include "platform/Text.h"

namespace rtl {

void ShowSystemMessage(std::string_view text) {
  const std::string utf8 = AnsiToUtf8(LineBreaksAsLineFeeds(text) + '\n');
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
}

}  // namespace rtl
