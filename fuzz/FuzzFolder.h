// The folder of a fuzz target's own for the files its inputs make: in memory
// where the system has such a folder (every run writes a file), made on first
// use and removed when the process ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

inline std::filesystem::path& FolderPath() {
  static std::filesystem::path path;
  return path;
}

// A file of the folder; its name is ASCII, the same in 1250 and UTF-8.
inline std::string FileIn(std::string_view target, std::string_view leaf) {
  std::filesystem::path& folder = FolderPath();
  if (folder.empty()) {
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    folder = base / (std::string(target) + "." + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(FolderPath(), ignored);
    });
  }
  return (folder / leaf).string();
}

}  // namespace fuzz
