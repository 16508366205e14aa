#include "platform/Files.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <process.h>
#endif

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
  std::string Dir() const { return Utf8(dir_); }
  std::string Name(std::string_view leaf) const { return rtl::Utf8ToAnsi(Dir()) + rtl::PathDelim + std::string(leaf); }
  static std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  }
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
  EXPECT_TRUE(std::filesystem::exists(dir_ / std::filesystem::path(u8"wyciąg_źródło.sta")));
  EXPECT_TRUE(rtl::FileExists(name));
}

TEST_F(Files, MissingFilesFoldersAndEmptyNames) {
  EXPECT_FALSE(rtl::FileExists(Name("none")));
  EXPECT_FALSE(rtl::FileExists(rtl::Utf8ToAnsi(Dir())));  // a folder is not a file
  EXPECT_FALSE(rtl::FileExists(""));
  EXPECT_FALSE(rtl::FileExists(std::string("a\0b", 3)));
  try {
    rtl::ReadFileBytes(Name("none"));
    FAIL();
  } catch (const rtl::EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file " + Name("none"));
  }
  EXPECT_THROW(rtl::ReadFileBytes(rtl::Utf8ToAnsi(Dir())), rtl::EFOpenError);
  try {
    rtl::WriteFileBytes(Name("no") + rtl::PathDelim + "folder.txt", "x");
    FAIL();
  } catch (const rtl::EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file " + Name("no") + rtl::PathDelim + "folder.txt");
  }
  EXPECT_THROW(rtl::WriteFileBytes("", "x"), rtl::EFCreateError);
}

// What the folder holds besides the named files: nothing may stay behind.
std::vector<std::string> Leftovers(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  return names;
}

// A pending file puts its bytes in place only on Commit: dropped before it,
// it leaves the target as it was and nothing beside it.
TEST_F(Files, APendingFileReplacesItsTargetOnlyWhenCommitted) {
  const std::string name = Name("target.txt");
  rtl::WriteFileBytes(name, "old");
  {
    rtl::TPendingFile file(name);
    file.Write("new");
    file.Finish();
  }
  EXPECT_EQ(rtl::ReadFileBytes(name), "old");
  EXPECT_EQ(Leftovers(dir_), std::vector<std::string>{"target.txt"});
  rtl::TPendingFile file(name);
  file.Write("ne");
  file.Write("w");
  file.Commit();
  EXPECT_EQ(rtl::ReadFileBytes(name), "new");
  EXPECT_EQ(Leftovers(dir_), std::vector<std::string>{"target.txt"});
}

// A revertible commit keeps the file it replaced until the pending file goes:
// Revert puts it back, or removes a target that was not there before, and
// without Revert the kept file goes with the pending file.
TEST_F(Files, ARevertedCommitLeavesTheTargetAsItWas) {
  const std::string name = Name("target.txt");
  for (const bool existed : {true, false}) {
    if (existed) {
      rtl::WriteFileBytes(name, "old");
    } else {
      std::filesystem::remove(dir_ / "target.txt");
    }
    {
      rtl::TPendingFile file(name);
      file.Write("new");
      file.CommitRevertibly();
      EXPECT_EQ(rtl::ReadFileBytes(name), "new");
      file.Revert();
    }
    if (existed) {
      EXPECT_EQ(rtl::ReadFileBytes(name), "old");
      EXPECT_EQ(Leftovers(dir_), std::vector<std::string>{"target.txt"});
    } else {
      EXPECT_FALSE(rtl::FileExists(name));
      EXPECT_TRUE(Leftovers(dir_).empty());
    }
  }
  rtl::WriteFileBytes(name, "old");
  {
    rtl::TPendingFile file(name);
    file.Write("new");
    file.CommitRevertibly();
  }
  EXPECT_EQ(rtl::ReadFileBytes(name), "new");
  EXPECT_EQ(Leftovers(dir_), std::vector<std::string>{"target.txt"});
}

TEST_F(Files, NamesWithCharactersOutside1250ReachNoFile) {
  // "Отчёт.txt" would be "?????.txt" with the usual '?': another file
  // (where a name may hold '?').
  const std::string name = rtl::FileNameFromWide(rtl::Utf8ToWide(Dir() + rtl::PathDelim + "Отчёт.txt"));
  const std::string question = Name("?????.txt");
#if !defined(_WIN32)
  rtl::WriteFileBytes(question, "old");
#endif
  EXPECT_FALSE(rtl::FileExists(name));
  EXPECT_THROW(rtl::ReadFileBytes(name), rtl::EFOpenError);
  try {
    rtl::WriteFileBytes(name, "new");
    FAIL();
  } catch (const rtl::EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file " + question);  // shown as the system shows it
  }
#if !defined(_WIN32)
  EXPECT_EQ(rtl::ReadFileBytes(question), "old");
  EXPECT_EQ(Leftovers(dir_), std::vector<std::string>{"?????.txt"});
#else
  EXPECT_TRUE(Leftovers(dir_).empty());
#endif
  // Polish letters and a real '?' convert exactly.
  EXPECT_EQ(rtl::FileNameFromWide(u"wyciąg?.sta"), rtl::Utf8ToAnsi("wyciąg?.sta"));
}

#if !defined(_WIN32)
TEST_F(Files, AReplacedFileKeepsItsPermissions) {
  const std::string name = Name("out.txt");
  rtl::WriteFileBytes(name, "one");
  std::filesystem::permissions(dir_ / "out.txt", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  rtl::WriteFileBytes(name, "two");
  EXPECT_EQ(rtl::ReadFileBytes(name), "two");
  EXPECT_EQ(std::filesystem::status(dir_ / "out.txt").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(Leftovers(dir_), std::vector<std::string>{"out.txt"});
}

// A symbolic link is written through, as opening it for writing would go:
// along a chain of links to the file at its end, which is made when it is not
// there yet; the links stay links. A loop of links reaches no file.
TEST_F(Files, LinksAreWrittenThrough) {
  namespace fs = std::filesystem;
  rtl::WriteFileBytes(Name("target.txt"), "old");
  fs::create_symlink(dir_ / "target.txt", dir_ / "link.txt");
  fs::create_symlink("link.txt", dir_ / "chain.txt");
  fs::create_directory(dir_ / "sub");
  // A relative link is read from its own folder.
  fs::create_symlink("../made.txt", dir_ / "sub" / "dangling.txt");
  const struct {
    std::string name, target;
  } cases[] = {{"link.txt", "target.txt"}, {"chain.txt", "target.txt"}, {"sub/dangling.txt", "made.txt"}};
  for (const auto& c : cases) {
    rtl::WriteFileBytes(Name(c.name), "through " + c.name);
    EXPECT_TRUE(fs::is_symlink(dir_ / c.name)) << c.name;
    EXPECT_EQ(fs::is_regular_file(dir_ / c.target) ? rtl::ReadFileBytes(Name(c.target)) : "no file", "through " + c.name);
  }
  fs::create_symlink("loop-b", dir_ / "loop-a");
  fs::create_symlink("loop-a", dir_ / "loop-b");
  try {
    rtl::WriteFileBytes(Name("loop-a"), "x");
    ADD_FAILURE() << "a loop was written";
  } catch (const rtl::EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file " + Name("loop-a"));
  }
  EXPECT_TRUE(fs::is_symlink(dir_ / "loop-a"));
  std::vector<std::string> names = Leftovers(dir_);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"chain.txt", "link.txt", "loop-a", "loop-b", "made.txt", "sub", "target.txt"}));
}

TEST_F(Files, DevicesAreWrittenDirectly) {
  EXPECT_NO_THROW(rtl::WriteFileBytes("/dev/null", "bytes"));
  EXPECT_THROW(rtl::WriteFileBytes("/dev/full", "bytes"), rtl::EWriteError);
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// A pipe is written directly too: a revertible commit keeps nothing, and
// Revert leaves the pipe where it is.
TEST_F(Files, RevertLeavesAPipeWrittenDirectly) {
  const std::string name = Name("pipe");
  ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
  const int reader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK);  // so that opening it to write does not wait
  ASSERT_GE(reader, 0);
  {
    rtl::TPendingFile file(name);
    file.Write("bytes");
    file.CommitRevertibly();
    file.Revert();
  }
  ::close(reader);
  EXPECT_TRUE(std::filesystem::is_fifo(dir_ / "pipe"));
  EXPECT_EQ(Leftovers(dir_), std::vector<std::string>{"pipe"});
}
#else
TEST_F(Files, TheNullDeviceIsWrittenDirectly) {
  EXPECT_NO_THROW(rtl::WriteFileBytes("NUL", "bytes"));
  EXPECT_TRUE(Leftovers(dir_).empty());
}

// A drive or a folder ends at the last backslash or colon.
TEST_F(Files, NamesEndingInADriveOrFolderDelimiterAreNoFiles) {
  EXPECT_THROW(rtl::WriteFileBytes("C:", "x"), rtl::EFCreateError);
  EXPECT_THROW(rtl::WriteFileBytes(Name(""), "x"), rtl::EFCreateError);
  EXPECT_TRUE(Leftovers(dir_).empty());
}
#endif

TEST_F(Files, FoldersAndNamesEndingInADelimiterAreNoFiles) {
  EXPECT_THROW(rtl::WriteFileBytes(rtl::Utf8ToAnsi(Dir()), "x"), rtl::EFCreateError);
  EXPECT_THROW(rtl::WriteFileBytes(rtl::Utf8ToAnsi(Dir()) + "/", "x"), rtl::EFCreateError);
  EXPECT_TRUE(Leftovers(dir_).empty());
}

#if !defined(_WIN32)
// A write that stops halfway (here the file size limit, as a full disk
// would) leaves the old file whole and no partial file behind.
TEST_F(Files, AFailedWriteLeavesTheOldFileAsItWas) {
  const std::string name = Name("payments.txt");
  rtl::WriteFileBytes(name, "the old payments");
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  try {
    rtl::WriteFileBytes(name, std::string(100000, 'x'));
  } catch (const rtl::EWriteError& e) {
    failed = true;
    EXPECT_EQ(e.Message(), "Stream write error");
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(failed);
  EXPECT_EQ(rtl::ReadFileBytes(name), "the old payments");
  EXPECT_EQ(Leftovers(dir_), std::vector<std::string>{"payments.txt"});
}
#endif

}  // namespace
