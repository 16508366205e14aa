// Files by 1250 name: the name is converted to UTF-8 at the operating-system
// call. Contents are bytes, read and written as they are.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

constexpr char PathDelim = '/';

// True for an existing file that is not a directory.
bool FileExists(std::string_view name);
// All bytes of a file; raises EFOpenError "Cannot open file %s".
std::string ReadFileBytes(std::string_view name);
// Creates or replaces a file with the bytes; raises EFCreateError "Cannot
// create file %s", or EWriteError when the bytes cannot all be written.
void WriteFileBytes(std::string_view name, std::string_view bytes);

}  // namespace rtl
