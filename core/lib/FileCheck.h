// The file check of an import: tells the user when the file is not there.
#pragma once

#include <string_view>

namespace bank {

// True when the file exists. Otherwise the file-not-found text goes to the
// user-dialog service, or to the message box when none is installed (no
// deliverable installs one), and the result is false.
bool CheckFileExists(std::string_view FileName);

}  // namespace bank
