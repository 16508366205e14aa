// Files by 1250 name: the name is converted at the operating-system call (to
// UTF-8 on POSIX, to UTF-16 on Windows). Contents are bytes, read and written
// as they are.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rtl {

#if defined(_WIN32)
constexpr char PathDelim = '\\';
// A folder part ends at the last of these: a drive ("C:") counts as a folder.
constexpr std::string_view PathDelimiters = "\\:";
#else
constexpr char PathDelim = '/';
constexpr std::string_view PathDelimiters = "/";
#endif

// The 1250 name of a file that the host names in a wide string. A character
// that 1250 cannot show makes a name that reaches no file: it becomes NUL,
// which every function here refuses, where the usual '?' in its place would
// name another file.
std::string FileNameFromWide(std::u16string_view name);
// True for a name that can name a file: not empty, no NUL inside.
bool Nameable(std::string_view name);
// A name as messages show it: a NUL shown as '?'.
std::string DisplayFileName(std::string_view name);

// True for an existing file that is not a directory.
bool FileExists(std::string_view name);
// All bytes of a file; raises EFOpenError "Cannot open file %s".
std::string ReadFileBytes(std::string_view name);
// The same bytes handed to piece one piece after another, in their order,
// without the whole file in memory; size gets the file's size first, as the
// system tells it. Raises as ReadFileBytes does.
void ReadFilePieces(std::string_view name, const std::function<void(size_t size)>& size,
                    const std::function<void(std::string_view bytes)>& piece);
// Creates or replaces a file with the bytes; raises EFCreateError "Cannot
// create file %s", or EWriteError when the bytes cannot all be written. The
// bytes go to a new file in the same folder, which replaces the named one
// only once all of them are written: a write that fails leaves the old file
// as it was and no new file behind. A device or pipe is written directly.
void WriteFileBytes(std::string_view name, std::string_view bytes);

}  // namespace rtl
