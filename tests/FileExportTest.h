// What the tests of a format class's export share: a fresh folder for the
// files it writes, the messages it shows (1250 bytes, in order), the
// regional settings put back, and the texts of the base's file messages.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/MessageSink.h"
#include "platform/Regional.h"

namespace bank::test {

class FileExportTest : public testing::Test {
 protected:
  void SetUp() override {
    rtl::ResetFormatSettings();
    const std::string suite = testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    dir_ = std::filesystem::temp_directory_path() / (suite + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    previousSink_ = rtl::SetMessageSink([this](std::string_view text) { messages.emplace_back(text); });
  }
  void TearDown() override {
    rtl::SetMessageSink(previousSink_);
    rtl::ResetFormatSettings();
    std::filesystem::remove_all(dir_);
  }

  // A file of the test's folder.
  std::string Name(const std::string& leaf) const { return (dir_ / leaf).string(); }

  static std::string Saved(const std::string& name) {
    return rtl::Utf8ToAnsi("Dane zostały zapisane do pliku\r") + name;
  }
  static std::string WriteFailure() {
    return rtl::Utf8ToAnsi("Wystąpił problem z zapisem do pliku - sprawdź przyczyny w systemie Parvesta WIKI.");
  }
  static constexpr std::string_view kNoName = "Nie zdefiniowano pliku do zapisu";

  // A format class whose saving is the base's alone: for an empty name, a
  // missing folder and a name taken by a folder, SaveToFile of an object
  // loaded with the packet shows exactly the one message and raises nothing.
  template <class Format>
  void ExpectTheBasesSavingFailures(const std::u16string& packet) {
    std::filesystem::create_directories(dir_ / "folder");
    const struct {
      std::string name;
      std::string message;
    } cases[] = {
        {"", std::string(kNoName)},
        {Name("no/such/folder/out.txt"), WriteFailure()},
        {Name("folder"), WriteFailure()},
    };
    for (const auto& c : cases) {
      messages.clear();
      Format format;
      format.LoadFromXML(packet);
      EXPECT_NO_THROW(format.SaveToFile(c.name)) << c.name;
      EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "no"));
  }

  std::vector<std::string> messages;
  std::filesystem::path dir_;

 private:
  rtl::MessageSink previousSink_;
};

}  // namespace bank::test
