/*
 * Runs the bankhost binary as a child process and returns what it did, and gives the end-to-end
 * tests their file helpers. RunHost puts the binary's path in front of the arguments and hands
 * them to RunProgram. RunProgram sends standard output and standard error to files in a scratch
 * TempDir, or standard output to the file the HostSetup names. It can cap the child's address
 * space and file size, waits for it, then reads the captured files into the Outcome. Each TempDir
 * comes from mkdtemp and is removed with everything in it when the object is destroyed.
 */
#include "e2e/Host.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/Text.h"

extern char** environ;

namespace e2e {

std::string PluginPath(const std::string& name) { return std::string(BANK_PLUGIN_DIR) + "/" + name + ".so"; }

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "bankhost-e2e-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer itself, which is why the pattern is a writable
  // string.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  return rtl::ReplaceAll(text, from, to);
}

Outcome RunHost(const std::vector<std::string>& args, const HostSetup& setup) {
  std::vector<std::string> argv = {std::string(BANK_BIN_DIR) + "/bankhost"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, setup);
}

Outcome RunProgram(const std::vector<std::string>& args, const HostSetup& setup) {
  const TempDir scratch;
  // Output sent to a file the caller names, such as /dev/full, is never read back (see the end).
  const std::string outPath = setup.standardOutput.empty() ? scratch.File("stdout") : setup.standardOutput;
  const std::string errPath = scratch.File("stderr");
  const std::string& host = args.at(0);

  std::vector<char*> argv;
  // argv is built before fork so the child allocates nothing; the pointers stay valid because args
  // outlives the child's execve.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start " + host);
  if (pid == 0) {
    // The child: only calls that are safe after fork.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Any setup failure in the child, or a failed execve, shows up as status 127.
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    if (setup.addressSpace != 0) {
      struct rlimit limit {};
      limit.rlim_cur = limit.rlim_max = setup.addressSpace;
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    if (setup.fileSize != 0) {
      // A write beyond the limit then fails with an error instead of ending the process.
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit {};
      limit.rlim_cur = limit.rlim_max = setup.fileSize;
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    execve(host.c_str(), argv.data(), environ);
    _exit(127);
  }
  int status = 0;
  // Retries whenever waitpid fails, for example when a signal interrupts it.
  while (waitpid(pid, &status, 0) < 0) {
  }
  Outcome outcome;
  // A child killed by a signal is reported as 128 plus the signal number, the way shells report
  // it: SIGKILL (9) gives 137.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (setup.standardOutput.empty()) outcome.out = ReadFile(outPath);
  outcome.err = ReadFile(errPath);
  return outcome;
}

}  // namespace e2e
