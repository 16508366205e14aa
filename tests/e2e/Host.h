// Running bankhost and loading plug-ins the way a host does, for the end-to-end tests.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct Outcome {
  int status = -1;
  std::string out;  // standard output, as bytes
  std::string err;  // standard error, as bytes
};

// How bankhost is started, where a test needs more than the defaults.
struct HostSetup {
  std::string standardOutput;  // a file or device to write to; empty: collected in Outcome::out
  size_t addressSpace = 0;     // a limit of the process's memory in bytes; 0: none
  // A limit of the size of every file the process writes, in bytes: a write
  // beyond it fails as on a full disk. 0: none.
  size_t fileSize = 0;
};

// Runs bin/bankhost with the arguments and collects what it prints.
Outcome RunHost(const std::vector<std::string>& args, const HostSetup& setup = {});
// Runs a program (argv[0], a path) with the arguments after it.
Outcome RunProgram(const std::vector<std::string>& argv, const HostSetup& setup = {});

std::string PluginPath(const std::string& name);

// A fresh, empty folder for one test, removed when it goes.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& leaf) const { return path_ + "/" + leaf; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// The text with every from replaced by to, from left to right: a sample
// packet with a field renamed or a value changed.
std::string Replaced(std::string text, const std::string& from, const std::string& to);

// What bankhost prints for the write-failure message box.
inline const std::string kWriteFailure =
    "Wystąpił problem z zapisem do pliku - sprawdź przyczyny w systemie Parvesta WIKI.\n";

inline const std::vector<std::string> kPlugins = {"stmtimport", "mcashlink", "mazorders",
                                                  "eurotransfer", "netorders", "textorders"};

}  // namespace e2e
