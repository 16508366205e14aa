// The Windows directory, where a bare INI name is looked up, for one test. On
// Windows it is the system's own: the files a test puts there are removed
// afterwards, and tests that put files there must not run at the same time.
// Elsewhere it is a new folder that WINDIR names for the life of the test.
#pragma once

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "platform/CodePage.h"
#include "platform/IniFiles.h"

namespace bank::test {

class ScopedWindowsDirectory {
 public:
  ScopedWindowsDirectory() {
#if defined(_WIN32)
    const std::string ansi = rtl::WindowsDirectory().value_or(".");
    const std::string utf8 = rtl::AnsiToUtf8(ansi);
    dir_ = std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    dir_ = std::filesystem::temp_directory_path() / ("windows_dir_" + std::to_string(::getpid()) + "_" +
                                                     std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
    windir_.emplace("WINDIR", dir_.string());
#endif
  }
  ScopedWindowsDirectory(const ScopedWindowsDirectory&) = delete;
  ScopedWindowsDirectory& operator=(const ScopedWindowsDirectory&) = delete;
  ~ScopedWindowsDirectory() {
    std::error_code ec;
#if defined(_WIN32)
    for (const std::string& leaf : written_) std::filesystem::remove(Path(leaf), ec);
#else
    windir_.reset();
    std::filesystem::remove_all(dir_, ec);
#endif
  }

  // Writes a file of the directory (a leaf may hold a subfolder).
  void Write(const std::string& leaf, const std::string& bytes) {
    std::filesystem::create_directories(Path(leaf).parent_path());
    std::ofstream(Path(leaf), std::ios::binary) << bytes;
    written_.push_back(leaf);
  }
  void Remove(const std::string& leaf) const {
    std::error_code ec;
    std::filesystem::remove(Path(leaf), ec);
  }
  std::filesystem::path Path(const std::string& leaf) const { return dir_ / leaf; }
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::vector<std::string> written_;
#if !defined(_WIN32)
  std::optional<ScopedEnv> windir_;
#endif
};

}  // namespace bank::test
