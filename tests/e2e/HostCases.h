// The end-to-end cases that every host of the plug-ins runs: the Linux host
// tool, and the 32-bit Windows test host under Wine, whose results must be
// the same bytes. One line per case; a deliverable's cases go with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct HostCase {
  std::string plugin{};
  std::string command{};   // info, about, import or export
  std::string input{};     // the file the command reads, from the top of the repository; or see inputText
  // When set, the input is a file of this text in the case's own folder,
  // named by input (which then need not exist in the repository).
  std::optional<std::string> inputText{};
  std::optional<std::string> settings{};  // textorders.ini in the Windows directory; nothing: none
  int status = 0;
  // Standard error in UTF-8: {in} and {out} stand for the input and output
  // names as the host was given them.
  std::string messages{};
  // The files the command writes, by name in the case's folder, with the
  // fixture (under tests/fixtures) each must equal; the first is the output
  // named on the command line (an import's packet). A fixture "-" means the
  // file must not exist.
  std::vector<std::pair<std::string, std::string>> files{};
  std::string standardOutput{};  // for info: what it prints
};

const std::vector<HostCase>& HostCases();

// A case's name for messages: plug-in, command and input.
std::string CaseName(const HostCase& c);

}  // namespace e2e
