#include "platform/Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"

namespace {

class Files : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("files_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Name(std::string_view leaf) const { return rtl::Utf8ToAnsi(dir_.string()) + "/" + std::string(leaf); }
  std::filesystem::path dir_;
};

TEST_F(Files, BytesGoOutAndComeBackAsTheyAre) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  const std::string name = Name("all.bin");
  rtl::WriteFileBytes(name, bytes);
  EXPECT_TRUE(rtl::FileExists(name));
  EXPECT_EQ(rtl::ReadFileBytes(name), bytes);
  rtl::WriteFileBytes(name, "");
  EXPECT_EQ(rtl::ReadFileBytes(name), "");
}

TEST_F(Files, PolishNamesAreUtf8OnDisk) {
  const std::string name = Name(rtl::Utf8ToAnsi("wyciąg_źródło.sta"));
  rtl::WriteFileBytes(name, "x");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "wyciąg_źródło.sta"));
  EXPECT_TRUE(rtl::FileExists(name));
}

TEST_F(Files, MissingFilesFoldersAndEmptyNames) {
  EXPECT_FALSE(rtl::FileExists(Name("none")));
  EXPECT_FALSE(rtl::FileExists(rtl::Utf8ToAnsi(dir_.string())));  // a folder is not a file
  EXPECT_FALSE(rtl::FileExists(""));
  EXPECT_FALSE(rtl::FileExists(std::string("a\0b", 3)));
  try {
    rtl::ReadFileBytes(Name("none"));
    FAIL();
  } catch (const rtl::EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file " + Name("none"));
  }
  EXPECT_THROW(rtl::ReadFileBytes(rtl::Utf8ToAnsi(dir_.string())), rtl::EFOpenError);
  try {
    rtl::WriteFileBytes(Name("no/such/folder.txt"), "x");
    FAIL();
  } catch (const rtl::EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file " + Name("no/such/folder.txt"));
  }
  EXPECT_THROW(rtl::WriteFileBytes("", "x"), rtl::EFCreateError);
}

}  // namespace
