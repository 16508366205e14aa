/*
 * Checks how a missing file is reported. With no dialog service installed it goes through the
 * message sink; once one is set it goes to that service and the sink receives nothing more. Each
 * report is the same text converted to the ANSI code page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/FileCheck.h"
#include "lib/JClasses.h"
#include "platform/CodePage.h"
#include "platform/MessageSink.h"

namespace {

class TNotedDialogs : public rtl::TInterfacedObject, public bank::IUserDialogs {
 public:
  std::vector<std::string> shown;
  void ShowMessageText(std::string_view text) override { shown.emplace_back(text); }
  bool PromptFileName(std::string&, std::string_view, std::string_view) override { return false; }
};

TEST(CheckFileExists, AMissingFileIsToldThroughTheDialogServiceWhenOneIsInstalled) {
  std::vector<std::string> boxes;
  rtl::SetMessageSink([&](std::string_view text) { boxes.emplace_back(text); });
  const std::string expected = rtl::Utf8ToAnsi("Nie odnaleziono pliku \r\n\"/no/such/file\"");

  EXPECT_FALSE(bank::CheckFileExists("/no/such/file"));
  EXPECT_EQ(boxes, std::vector<std::string>{expected});

  auto* dialogs = rtl::New<TNotedDialogs>();
  bank::UserDialogs = dialogs;
  EXPECT_FALSE(bank::CheckFileExists("/no/such/file"));
  EXPECT_EQ(dialogs->shown, std::vector<std::string>{expected});
  EXPECT_EQ(boxes.size(), 1u);
  // Both globals are put back so that later tests see no dialog service and the default sink.
  bank::UserDialogs.reset();
  rtl::SetMessageSink(nullptr);
}

}  // namespace
