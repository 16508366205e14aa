#include "platform/IniFiles.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>

#include "ProfileCases.h"
#include "ScopedEnv.h"
#include "ScopedWindowsDirectory.h"
#include "platform/CodePage.h"

namespace {

// The rules hold for the profile functions of Windows, which the Windows
// build calls, and for the reader built here for other systems alike.
class IniFiles : public testing::Test {
 protected:
  void Write(const std::string& leaf, const std::string& bytes) { windows_.Write(leaf, bytes); }
  std::string Ansi(const std::filesystem::path& path) const {
    const std::u8string utf8 = path.u8string();
    return rtl::Utf8ToAnsi(std::string(utf8.begin(), utf8.end()));
  }

  bank::test::ScopedWindowsDirectory windows_;
};

// The key Polskie of section Konfiguracja, with 7 as the default.
TEST_F(IniFiles, ProfileRules) {
  const struct {
    const char* file;
    int32_t value;
  } cases[] = {
      {"[Konfiguracja]\r\nPolskie=2\r\n", 2},
      {"[konfiguracja]\nPOLSKIE=3", 3},                      // names without regard to case
      {"  [KONFIGURACJA]  \n\t polskie \t=\t 1 \t\n", 1},    // blanks around names and value
      {"[Konfiguracja]\rPolskie=-1\r", -1},                  // CR alone ends a line
      {"[Konfiguracja]\nPolskie=+4", 4},
      {"[Konfiguracja] ; comment\nPolskie=5", 5},
      {"[Konfiguracja]\nPolskie=\"2\"", 2},                  // a pair of quotes goes
      {"[Konfiguracja]\nPolskie='3'", 3},
      {"[Konfiguracja]\nPolskie=\"2'", 7},
      {"[Konfiguracja]\nPolskie=2x", 7},                     // not a whole number
      {"[Konfiguracja]\nPolskie=0,5", 7},
      {"[Konfiguracja]\nPolskie=2 ; comment", 7},
      {"[Konfiguracja]\nPolskie=0x2", 7},
      {"[Konfiguracja]\nPolskie=2147483648", 7},
      {"[Konfiguracja]\nPolskie=", 7},
      {"[Konfiguracja]\nPolskie", 7},                        // a key without a value
      {"[Konfiguracja]\nPolskie=1\nPolskie=2", 1},           // the first key counts
      {"[Konfiguracja]\nInny=1\n[Konfiguracja]\nPolskie=2", 7},  // only the first section
      {"[Inna]\nPolskie=2\n[Konfiguracja]\nInny=1", 7},
      {"Polskie=2\n[Konfiguracja]", 7},                      // before any section
      {"[Konfiguracja\nPolskie=2", 7},                       // no section line: still before any
      {"", 7},
      {"\xEF\xBB\xBF[Konfiguracja]\r\nPolskie=3\r\n", 3},   // UTF-8 with its mark
      {"\xFF\xFE[\0K\0o\0n\0f\0i\0g\0u\0r\0a\0c\0j\0a\0]\0\n\0P\0o\0l\0s\0k\0i\0e\0=\0" "1\0", 1},
  };
  for (const auto& c : cases) {
    // The UTF-16 case holds NUL bytes: it runs to its last character.
    const std::string bytes = c.file[0] == '\xFF' ? std::string(c.file, 50) : std::string(c.file);
    Write("textorders.ini", bytes);
    EXPECT_EQ(rtl::TIniFile("textorders.ini").ReadInteger("Konfiguracja", "Polskie", 7), c.value) << c.file;
  }
}

// Where the profile rules of Windows differ from other INI rules.
TEST_F(IniFiles, WhereBlanksBracketsRepeatsAndNulsStand) {
  for (const bank::test::ProfileCase& c : bank::test::ProfileCases()) {
    Write("textorders.ini", c.file);
    EXPECT_EQ(rtl::TIniFile("textorders.ini").ReadInteger("Konfiguracja", "Polskie", 7), c.polskie.value_or(7))
        << c.file;
  }
  // The names asked for are trimmed as well.
  Write("textorders.ini", "[Konfiguracja]\r\nPolskie=2\r\n");
  EXPECT_EQ(rtl::TIniFile("textorders.ini").ReadInteger(" Konfiguracja\t", " Polskie ", 7), 2);
}

// Values as the system gives them: trimmed, a pair of quotes taken off,
// nothing else.
TEST_F(IniFiles, Values) {
  const struct {
    const char* line;
    const char* value;
  } cases[] = {
      {"Klucz=\" 2 \"", " 2 "}, {"Klucz = \t'2' ", "2"},  {"Klucz=\"2'", "\"2'"},  {"Klucz=\"", "\""},
      {"Klucz=\"\"", ""},       {"Klucz=2 ; uwaga", "2 ; uwaga"}, {"Klucz=2=3", "2=3"}, {"Klucz=", ""},
  };
  for (const auto& c : cases) {
    Write("a.ini", std::string("[Sekcja]\r\n") + c.line + "\r\n");
    EXPECT_EQ(rtl::TIniFile("a.ini").ReadString("Sekcja", "Klucz", "-"), c.value) << c.line;
  }
}

TEST_F(IniFiles, StringsAndPolishNames) {
  Write("a.ini", rtl::Utf8ToAnsi("[Sekcja ŁÓDŹ]\nKlucz Ż = wartość z blankiem \n"));
  const rtl::TIniFile ini("a.ini");
#if defined(_WIN32)
  // Wine's profile functions fold the case of ASCII letters in names only.
  EXPECT_EQ(ini.ReadString(rtl::Utf8ToAnsi("sekcja ŁÓDŹ"), rtl::Utf8ToAnsi("klucz Ż"), "-"),
            rtl::Utf8ToAnsi("wartość z blankiem"));
#else
  EXPECT_EQ(ini.ReadString(rtl::Utf8ToAnsi("sekcja łódź"), rtl::Utf8ToAnsi("klucz ż"), "-"),
            rtl::Utf8ToAnsi("wartość z blankiem"));
#endif
  EXPECT_EQ(ini.ReadString("Sekcja", "Klucz", "-"), "-");
}

// A bare name is looked up in the Windows directory, a full path as it is;
// whatever cannot be read gives the default.
TEST_F(IniFiles, WhereTheFileIsLookedUp) {
  const std::string settings = "[Konfiguracja]\nPolskie=3\n";
  Write("textorders.ini", settings);
  Write("elsewhere/textorders.ini", "[Konfiguracja]\nPolskie=1\n");
  const auto read = [](const std::string& name) { return rtl::TIniFile(name).ReadInteger("Konfiguracja", "Polskie", 7); };

  EXPECT_EQ(std::filesystem::equivalent(std::filesystem::path(rtl::AnsiToUtf8(rtl::WindowsDirectory().value_or(""))),
                                        windows_.path()),
            true);
  EXPECT_EQ(read("textorders.ini"), 3);
  EXPECT_EQ(read(Ansi(windows_.Path("elsewhere/textorders.ini"))), 1);
  EXPECT_EQ(read("missing.ini"), 7);
  EXPECT_EQ(read(""), 7);
  EXPECT_EQ(read(std::string("text\0rders.ini", 14)), 7);  // a name that reaches no file
}

#if !defined(_WIN32)
TEST_F(IniFiles, NamesInFoldersOfTheStandIn) {
  const std::string settings = "[Konfiguracja]\nPolskie=3\n";
  Write("textorders.ini", settings);
  Write("sub/other.ini", settings);
  std::filesystem::create_directories(windows_.Path("folder.ini"));
  // A FIFO does not block.
  ASSERT_EQ(::mkfifo(windows_.Path("fifo.ini").c_str(), 0600), 0);
  const auto read = [](const std::string& name) { return rtl::TIniFile(name).ReadInteger("Konfiguracja", "Polskie", 7); };
  EXPECT_EQ(read("TEXTORDERS.INI"), 7);  // the file system tells the case of names
  EXPECT_EQ(read("sub/other.ini"), 3);
  EXPECT_EQ(read("folder.ini"), 7);
  EXPECT_EQ(read("fifo.ini"), 7);
}

// Without WINDIR the directory is that of the binary that holds the reader:
// here the test program, in a plug-in the plug-in's library.
TEST(IniFilesStandIn, WithoutWindirTheBinarysOwnDirectory) {
  for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
    const bank::test::ScopedEnv windir("WINDIR", unset ? std::optional<std::string>(unset) : std::nullopt);
    const std::optional<std::string> found = rtl::WindowsDirectory();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(std::filesystem::canonical(*found), std::filesystem::canonical("/proc/self/exe").parent_path());
  }
}
#else
// The system's Windows directory, whatever WINDIR says.
TEST_F(IniFiles, TheSystemsWindowsDirectory) {
  const bank::test::ScopedEnv windir("WINDIR", "C:\\elsewhere");
  Write("textorders.ini", "[Konfiguracja]\nPolskie=2\n");
  EXPECT_EQ(rtl::TIniFile("textorders.ini").ReadInteger("Konfiguracja", "Polskie", 7), 2);
  EXPECT_EQ(rtl::TIniFile("TEXTORDERS.INI").ReadInteger("Konfiguracja", "Polskie", 7), 2);
}
#endif

}  // namespace
