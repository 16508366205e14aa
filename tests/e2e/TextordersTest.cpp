// The quoted-field plug-in from end to end: the sample payments exported in
// each code page that textorders.ini can choose, the sample statement
// imported, the failures, and the exports called on one loaded library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "SysString.h"
#include "e2e/Host.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePage.h"
#include "platform/DataPacket.h"

namespace {

using e2e::RunHost;

const std::string kSamples = BANK_SAMPLES;
// kExpected ends with a slash, so fixture names are appended directly.
const std::string kExpected = std::string(BANK_FIXTURES) + "/textorders/";

// A folder that stands for the Windows directory, where the plug-in looks for textorders.ini.
class WindowsDirectory {
 public:
  // dir_ is declared before windir_, so the folder exists before WINDIR points at it and is
  // destroyed only after windir_ has gone.
  WindowsDirectory() : windir_("WINDIR", dir_.path()) {}
  void Settings(const std::string& text) const { e2e::WriteFile(dir_.File("textorders.ini"), text); }
  std::string File(const std::string& leaf) const { return dir_.File(leaf); }

 private:
  e2e::TempDir dir_;
  bank::test::ScopedEnv windir_;
};

BSTR Sys(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size())); }
// The UTF-8 overload converts to UTF-16 first, so non-ASCII paths keep their characters.
BSTR Sys(const std::string& utf8) { return Sys(rtl::Utf8ToWide(utf8)); }

// Text turns a result back into single-byte text to compare it with files read from disk.
std::string Text(BSTR value) { return rtl::WideToAnsi(std::u16string_view(value, SysStringLen(value))); }

// The lowercase case shows that section and key match regardless of case, that spaces around '='
// and bare LF line ends are accepted, and that it still gives its own output. A value that is not
// a number gives the same output as no file or 0.
TEST(Textorders, ExportsTheSamplePaymentsInTheCodePageOfTheSettings) {
  const struct {
    const char* settings;  // nullptr: no file
    const char* expected;
  } cases[] = {
      {nullptr, "payments-polskie-0.txt"},
      {"[Konfiguracja]\r\nPolskie=0\r\n", "payments-polskie-0.txt"},
      {"[Konfiguracja]\r\nPolskie=1\r\n", "payments-polskie-1.txt"},
      {"[Konfiguracja]\r\nPolskie=2\r\n", "payments-polskie-2.txt"},
      {"[konfiguracja]\npolskie = 3\n", "payments-polskie-3.txt"},
      {"[Konfiguracja]\r\nPolskie=9\r\n", "payments-polskie-9.txt"},
      {"[Konfiguracja]\r\nPolskie=dwa\r\n", "payments-polskie-0.txt"},
  };
  const WindowsDirectory windows;
  for (const auto& c : cases) {
    // The ini is removed before each case so a previous case's settings cannot apply to the first
    // case, which has none.
    std::filesystem::remove(windows.File("textorders.ini"));
    if (c.settings) windows.Settings(c.settings);
    const auto run = RunHost({"export", "textorders", kSamples + "/payments-textorders.xml", windows.File("out.txt")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Zapisałem\n");
    EXPECT_EQ(e2e::ReadFile(windows.File("out.txt")), e2e::ReadFile(kExpected + c.expected)) << c.expected;
  }
}

// Without WINDIR the settings file is looked up beside the plug-in library.
TEST(Textorders, WithoutWindirTheSettingsLieBesideTheLibrary) {
  const e2e::TempDir dir;
  // The library is copied next to its own ini, and RunHost is given the copy's path instead of a
  // plug-in name, so only the lookup beside the library can find Polskie=2.
  std::filesystem::copy_file(e2e::PluginPath("textorders"), dir.File("textorders.so"));
  e2e::WriteFile(dir.File("textorders.ini"), "[Konfiguracja]\r\nPolskie=2\r\n");
  // std::nullopt leaves WINDIR unset for this scope.
  const bank::test::ScopedEnv windir("WINDIR", std::nullopt);
  const auto run = RunHost({"export", dir.File("textorders.so"), kSamples + "/payments-textorders.xml", dir.File("out.txt")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(e2e::ReadFile(dir.File("out.txt")), e2e::ReadFile(kExpected + "payments-polskie-2.txt"));
}

TEST(Textorders, ImportsTheSampleStatement) {
  const e2e::TempDir dir;
  const auto run = RunHost({"import", "textorders", kSamples + "/statement-tagged.txt", "-o", dir.File("packet.xml")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(e2e::ReadFile(dir.File("packet.xml")), e2e::ReadFile(kExpected + "statement-tagged.xml"));
}

TEST(Textorders, FailuresReachTheHostAndWriteNothing) {
  const WindowsDirectory windows;
  e2e::WriteFile(windows.File("empty.xml"), "");
  // The second line's amount has a letter O in place of a zero. The failure quotes '10O', so the
  // comma is dropped before parsing, and the bad amount fails the whole import instead of being
  // refused as a line.
  e2e::WriteFile(windows.File("bad-amount.txt"), "#OPERACJA# \"1,00\" \"a\" \"\" \"X\"\r\n#OPERACJA# \"1,0O\" \"b\" \"\" \"X\"\r\n");
  const struct {
    std::vector<std::string> args;
    std::string failure;
  } cases[] = {
      {{"export", "textorders", windows.File("empty.xml"), windows.File("out.txt")},
       "Invalid data packet: the packet is empty"},
      {{"export", "textorders", kSamples + "/payments-textorders.xml", windows.File("no/such/dir/out.txt")},
       "Cannot create file " + windows.File("no/such/dir/out.txt")},
      {{"export", "textorders", kSamples + "/payments-textorders.xml", ""}, "Cannot create file "},
      {{"import", "textorders", windows.File("missing.txt"), "-o", windows.File("out.txt")},
       "Cannot open file " + windows.File("missing.txt")},
      {{"import", "textorders", windows.File("bad-amount.txt"), "-o", windows.File("out.txt")},
       "'10O' is not a valid floating point value"},
  };
  for (const auto& c : cases) {
    const auto run = RunHost(c.args);
    EXPECT_EQ(run.status, 1) << c.failure;
    EXPECT_EQ(run.err, "bankhost: the plug-in reported a failure: " + c.failure + "\n");
    // Every case that writes names out.txt, either as the export target or through -o, so its
    // absence shows that no failure left a partial file.
    EXPECT_FALSE(std::filesystem::exists(windows.File("out.txt"))) << c.failure;
  }
}

// A name with a character outside Windows-1250 reaches no file, above all
// not the one that '?' in its place would name.
TEST(Textorders, NamesOutsideTheCodePageReachNoFile) {
  const WindowsDirectory windows;
  e2e::WriteFile(windows.File("?????.txt"), "the user's own file");
  auto run = RunHost({"export", "textorders", kSamples + "/payments-textorders.xml", windows.File("Отчёт.txt")});
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(std::filesystem::exists(windows.File("Отчёт.txt")));
  EXPECT_EQ(e2e::ReadFile(windows.File("?????.txt")), "the user's own file");
  e2e::WriteFile(windows.File("Отчёт.txt"), e2e::ReadFile(kSamples + "/statement-tagged.txt"));
  run = RunHost({"import", "textorders", windows.File("Отчёт.txt")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "bankhost: the plug-in reported a failure: Cannot open file " + windows.File("?????.txt") + "\n");
}

// The exports of one loaded library, called as a host calls them: each call
// has a data module of its own, Flag changes nothing, and a failed import
// leaves the host's variable as it was.
TEST(Textorders, ExportsOfOneLoadedLibrary) {
  const WindowsDirectory windows;
  void* lib = dlopen(e2e::PluginPath("textorders").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  const auto import = reinterpret_cast<void (*)(BSTR, uint8_t, BSTR*)>(dlsym(lib, "DLL_ImportFromFile"));
  const auto write = reinterpret_cast<void (*)(BSTR, BSTR)>(dlsym(lib, "WriteToFile"));
  const auto lastFailure = reinterpret_cast<void (*)(BSTR*)>(dlsym(lib, "GetLastFailure"));
  // failed frees the failure text and reports only whether any was set; a null message means the
  // last call succeeded.
  const auto failed = [&] {
    BSTR message = nullptr;
    lastFailure(&message);
    SysFreeString(message);
    return message != nullptr;
  };

  BSTR statement = Sys(kSamples + "/statement-tagged.txt");
  std::vector<std::string> packets;
  // Flag values 0, 1 and 2 must give the same packet. Each round also exports to the same out.txt,
  // so the file compared below comes from the last round.
  for (const uint8_t flag : {0, 1, 2}) {
    // Starting from "old" shows that a successful import replaces the host's string.
    BSTR packet = Sys("old");
    import(statement, flag, &packet);
    EXPECT_FALSE(failed());
    packets.push_back(Text(packet));
    SysFreeString(packet);
    BSTR xml = Sys(rtl::AnsiToWide(e2e::ReadFile(kSamples + "/payments-textorders.xml")));
    BSTR out = Sys(windows.File("out.txt"));
    write(xml, out);
    EXPECT_FALSE(failed());
    EXPECT_EQ(Text(xml), e2e::ReadFile(kSamples + "/payments-textorders.xml"));  // the host's strings stay
    SysFreeString(xml);
    SysFreeString(out);
  }
  EXPECT_EQ(packets[0], e2e::ReadFile(kExpected + "statement-tagged.xml"));
  EXPECT_EQ(packets[1], packets[0]);
  EXPECT_EQ(packets[2], packets[0]);
  // No ini was written into this WINDIR folder, so the export uses the same code page as
  // Polskie=0.
  EXPECT_EQ(e2e::ReadFile(windows.File("out.txt")), e2e::ReadFile(kExpected + "payments-polskie-0.txt"));

  BSTR missing = Sys(windows.File("missing.txt"));
  BSTR packet = Sys("old");
  import(missing, 0, &packet);
  EXPECT_TRUE(failed());
  // After the failed import the host's variable still reads "old", so a failure does not overwrite
  // it.
  EXPECT_EQ(Text(packet), "old");
  import(statement, 0, nullptr);
  // A null result pointer is reported as a failure instead of being written through.
  EXPECT_TRUE(failed());
  SysFreeString(packet);
  SysFreeString(missing);
  SysFreeString(statement);
  dlclose(lib);
}

}  // namespace
