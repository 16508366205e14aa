// An export to a file that its user may not write: another user's file of
// mode 444 in a folder where everyone may make and rename files. Putting a
// new file in its place would get round its permissions, so every export road
// fails as a write to the file itself fails, and the file stays as it is.
// The tests run as root, who may write any file: the export runs in a child
// process that becomes the user nobody first.
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "SysString.h"
#include "e2e/Host.h"
#include "platform/CodePage.h"

namespace {

constexpr uid_t kNobody = 65534;

struct Exported {
  int status = -1;
  std::string messages;  // what the plug-in showed, in UTF-8
  std::string failure;   // what GetLastFailure told, in UTF-8
};

BSTR Sys(const std::u16string& text) { return SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size())); }

// WriteToFile of the plug-in in a child process that runs as nobody (when the
// test runs as root): the messages it showed and the failure it reported.
Exported ExportAsAnotherUser(const std::string& plugin, const std::string& packet, const std::string& file) {
  void* lib = dlopen(e2e::PluginPath(plugin).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    ADD_FAILURE() << dlerror();
    return {};
  }
  const auto writeToFile = reinterpret_cast<void (*)(BSTR, BSTR)>(dlsym(lib, "WriteToFile"));
  const auto getLastFailure = reinterpret_cast<void (*)(BSTR*)>(dlsym(lib, "GetLastFailure"));
  BSTR packetText = Sys(rtl::AnsiToWide(e2e::ReadFile(packet)));
  BSTR fileName = Sys(rtl::Utf8ToWide(file));
  // The child's findings go to files of root's own folder, opened before it changes user.
  const e2e::TempDir scratch;
  const std::string messages = scratch.File("messages");
  const std::string failure = scratch.File("failure");

  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int out = open(failure.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || out < 0 || dup2(err, 2) < 0) _exit(127);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(126);
    writeToFile(packetText, fileName);
    BSTR message = nullptr;
    getLastFailure(&message);
    const std::string text = rtl::WideToUtf8(std::u16string_view(message, SysStringLen(message)));
    if (write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(125);
    _exit(0);
  }
  Exported exported;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) exported.status = WEXITSTATUS(status);
  SysFreeString(packetText);
  SysFreeString(fileName);
  dlclose(lib);
  exported.messages = e2e::ReadFile(messages);
  exported.failure = e2e::ReadFile(failure);
  return exported;
}

TEST(ReadOnlyTarget, EveryExportRoadFailsAndLeavesTheFileAsItWas) {
  const std::string samples = BANK_SAMPLES;
  const struct {
    std::string plugin, packet, messages;
    bool failure;  // textorders' writing is unguarded: its creation error leaves the export
  } roads[] = {
      {"mcashlink", "payments-pln.xml", e2e::kWriteFailure, false},
      {"mazorders", "orders-mazovia.xml", e2e::kWriteFailure, false},
      {"eurotransfer", "payments-eurotransfer.xml", e2e::kWriteFailure, false},
      {"netorders", "payments-netorders.xml", e2e::kWriteFailure, false},
      {"textorders", "payments-textorders.xml", "", true},
  };
  for (const auto& road : roads) {
    const e2e::TempDir dir;
    // Anyone may make files in the folder and rename them over others: no sticky bit.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const std::string target = dir.File("bank.txt");
    e2e::WriteFile(target, "the bank's old file");
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);

    const Exported run = ExportAsAnotherUser(road.plugin, samples + "/" + road.packet, target);
    EXPECT_EQ(run.status, 0) << road.plugin;
    EXPECT_EQ(run.messages, road.messages) << road.plugin;
    EXPECT_EQ(run.failure, road.failure ? "Cannot create file " + target : "") << road.plugin;
    EXPECT_EQ(e2e::ReadFile(target), "the bank's old file") << road.plugin;
    EXPECT_EQ(std::filesystem::status(target).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                  std::filesystem::perms::others_read)
        << road.plugin;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << road.plugin << ": a file was left beside the target";
  }
}

}  // namespace
