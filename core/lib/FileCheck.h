// The file checks of an import: it tells the user when the file is not
// there, and when it has not read all of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bank {

// True when the file exists. Otherwise the file-not-found text goes to the
// user-dialog service, or to the message box when none is installed (no
// deliverable installs one), and the result is false.
bool CheckFileExists(std::string_view FileName);

// The error text of an import whose file holds a NUL byte with bytes after
// it: what an import reads of a file ends at its first NUL, so the rest of
// the file is not read, and the user is told so. nul: the NUL's position in
// the file, counted from 1 (the first byte is byte 1).
std::string UnreadRestText(uint64_t nul);

}  // namespace bank
