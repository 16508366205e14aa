/*
 * Tests that ShowMessage passes its bytes unchanged to a sink set by SetMessageSink, which returns
 * the previous sink. Also tests that the default sink writes UTF-8 to standard error, turning CR
 * and CR LF into newlines and adding a final one.
 */
#include "platform/MessageSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MessageSink, AnInstalledSinkSeesTheExactBytes) {
  std::vector<std::string> shown;
  const rtl::MessageSink before = rtl::SetMessageSink([&](std::string_view text) { shown.emplace_back(text); });
  rtl::ShowMessage("Dane zosta\xB3y zapisane do pliku\ra.txt");
  rtl::SetMessageSink(before);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Dane zosta\xB3y zapisane do pliku\ra.txt");
}

TEST(MessageSink, TheDefaultWritesUtf8ToStandardError) {
  testing::internal::CaptureStderr();
  rtl::ShowMessage("Zapisano \xB3\xB9\rplik\r\nkoniec");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Zapisano łą\nplik\nkoniec\n");
}

}  // namespace
