// The cases of every host (HostCases.cpp) run through the Linux host tool,
// and through the 32-bit Windows test host under Wine when the Windows build
// is named (BANK_WINDOWS_BIN, the folder of bankhost.exe and the DLLs, and
// BANK_WINE, the program that runs it; the Windows build's tests name both):
// each host must give what the case says, and the Windows host the very same
// bytes as the Linux one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ScopedWindowsDirectory.h"
#include "e2e/Host.h"
#include "e2e/HostCases.h"
#include "platform/Text.h"

namespace {

using e2e::HostCase;

struct HostUnderTest {
  std::vector<std::string> program;                      // the host and what runs it
  std::function<std::string(const std::string&)> name;   // a path as this host is given it
  std::function<std::filesystem::path()> windowsDirectory;
};

// What a case gave: the host's names of its files replaced by {in} and {out}.
struct Result {
  int status = 0;
  std::string out, err;
  std::vector<std::optional<std::string>> files;  // nothing for a file that was not written
};

std::optional<std::string> ReadIfThere(const std::string& path) {
  if (!std::filesystem::exists(path)) return std::nullopt;
  return e2e::ReadFile(path);
}

// The clock's digits in the header of an MT100 file, as its fixture holds them.
std::string MaskClock(std::string file) {
  const size_t item7 = file.find("\r\n:07:");
  if (file.size() < 19 || item7 == std::string::npos || item7 + 14 > file.size()) return file;
  file.replace(item7 + 6, 8, "yymmddhh");
  file.replace(7, 12, "yymmddhhnnss");
  return file;
}

Result RunCase(const HostCase& c, const HostUnderTest& host) {
  const e2e::TempDir dir;
  const bool own = c.input.find('/') == std::string::npos;
  const std::string input = c.input.empty() ? "" : own ? dir.File(c.input) : std::string(BANK_SOURCE_DIR) + "/" + c.input;
  if (c.inputText) e2e::WriteFile(input, *c.inputText);
  const std::string output = c.files.empty() ? "" : dir.File(c.files.front().first);

  const std::filesystem::path settings = host.windowsDirectory() / "textorders.ini";
  std::filesystem::remove(settings);
  if (c.settings) e2e::WriteFile(settings.string(), *c.settings);

  std::vector<std::string> argv = host.program;
  argv.push_back(c.command);
  argv.push_back(c.plugin);
  if (c.command == "import") argv.insert(argv.end(), {host.name(input), "-o", host.name(output)});
  if (c.command == "export") argv.insert(argv.end(), {host.name(input), host.name(output)});
  const e2e::Outcome run = e2e::RunProgram(argv);
  std::filesystem::remove(settings);

  Result result{run.status, run.out, run.err, {}};
  for (const auto& [placeholder, path] : {std::pair{"{out}", output}, std::pair{"{in}", input}})
    if (!path.empty()) result.err = rtl::ReplaceAll(result.err, host.name(path), placeholder);
  for (const auto& file : c.files) {
    std::optional<std::string> bytes = ReadIfThere(dir.File(file.first));
    if (bytes && file.second.find("payments-eur") != std::string::npos) bytes = MaskClock(*bytes);
    result.files.push_back(bytes);
  }
  return result;
}

void ExpectAsTheCaseSays(const HostCase& c, const Result& result) {
  SCOPED_TRACE(e2e::CaseName(c));
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.err, c.messages);
  EXPECT_EQ(result.out, c.standardOutput);
  for (size_t i = 0; i < c.files.size(); ++i) {
    const std::string& fixture = c.files[i].second;
    if (fixture == "-") {
      EXPECT_FALSE(result.files[i].has_value()) << c.files[i].first << " was written";
    } else {
      ASSERT_TRUE(result.files[i].has_value()) << c.files[i].first << " was not written";
      EXPECT_EQ(*result.files[i], fixture.empty() ? "" : e2e::ReadFile(std::string(BANK_FIXTURES) + "/" + fixture))
          << c.files[i].first;
    }
  }
}

HostUnderTest LinuxHost(const bank::test::ScopedWindowsDirectory& windows) {
  return {{std::string(BANK_BIN_DIR) + "/bankhost"}, [](const std::string& path) { return path; },
          [&windows] { return windows.path(); }};
}

// The Windows host sees the file system through Wine's drive Z:, the root.
std::optional<HostUnderTest> WindowsHost() {
  const char* bin = std::getenv("BANK_WINDOWS_BIN");
  const char* wine = std::getenv("BANK_WINE");
  if (bin == nullptr || wine == nullptr) return std::nullopt;
  const char* prefix = std::getenv("WINEPREFIX");
  const std::filesystem::path windows =
      std::filesystem::path(prefix ? prefix : std::string(BANK_SOURCE_DIR) + "/build/windows/wine") / "drive_c/windows";
  return HostUnderTest{{wine, std::string(bin) + "/bankhost.exe"},
                       [](const std::string& path) { return "Z:" + rtl::ReplaceAll(path, "/", "\\"); },
                       [windows] { return windows; }};
}

TEST(HostCases, TheLinuxHost) {
  const bank::test::ScopedWindowsDirectory windows;
  const HostUnderTest linux = LinuxHost(windows);
  for (const HostCase& c : e2e::HostCases()) ExpectAsTheCaseSays(c, RunCase(c, linux));
}

TEST(HostCases, TheWindowsHostUnderWineGivesTheSameBytes) {
  const std::optional<HostUnderTest> windows = WindowsHost();
  if (!windows) GTEST_SKIP() << "no Windows build named (BANK_WINDOWS_BIN, BANK_WINE)";
  const bank::test::ScopedWindowsDirectory linuxWindows;
  const HostUnderTest linux = LinuxHost(linuxWindows);
  for (const HostCase& c : e2e::HostCases()) {
    const Result fromWindows = RunCase(c, *windows);
    ExpectAsTheCaseSays(c, fromWindows);
    const Result fromLinux = RunCase(c, linux);
    SCOPED_TRACE(e2e::CaseName(c) + ": the Windows host against the Linux one");
    EXPECT_EQ(fromWindows.status, fromLinux.status);
    EXPECT_EQ(fromWindows.err, fromLinux.err);
    EXPECT_EQ(fromWindows.out, fromLinux.out);
    EXPECT_EQ(fromWindows.files, fromLinux.files);
  }
}

}  // namespace
