// The INI file reader: read-only, with the rules of the Windows profile
// functions, which is where a plug-in's settings file used to be looked up.
//
// - A name without a full path is looked up in the Windows directory
//   (WindowsDirectory below); a full path is used as it is.
// - The file is read anew for every value; it is never written or locked.
// - Lines end at CR, LF or both; each is trimmed of blanks (white space and
//   the end-of-file mark 26). A section line starts with "[": its name is the
//   text up to the last "]" of the line, trimmed; a line with no "]" is a key
//   line. A key line is a name, "=" and a value, both trimmed; a line without
//   "=" is a key without a value, which gives the default.
// - A name or value ends at its first NUL, once trimmed: the system keeps
//   them as C strings.
// - Section and key names match without regard to letter case (Wine's
//   profile functions fold the ASCII letters only); the names asked for are
//   trimmed too, and an empty one gives the default. Only the first section
//   of a name is searched, and within it the first key of a name counts.
// - A value enclosed in a matching pair of double or single quotes loses them.
// - Text is Windows-1250; a file that starts with the byte-order mark of
//   UTF-8 or UTF-16 (either byte order) is read in that encoding.
// - A file that is absent, not a plain file or unreadable, a missing
//   section and a missing key all give the default.
//
// The lookup of the file and the reading of one value (ReadString and
// WindowsDirectory) are the back-end's part: on Windows the system's profile
// functions, elsewhere these rules built here. ReadInteger is built on
// ReadString on both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rtl {

class TIniFile {
 public:
  // FileName is a 1250 text; nothing is opened until a value is read.
  explicit TIniFile(std::string_view FileName) : fileName_(FileName) {}

  const std::string& FileName() const { return fileName_; }

  // The key's value, or Default.
  std::string ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) const;
  // The key's value as a decimal 32-bit whole number (a sign allowed), or
  // Default when the key is absent or its value is not such a number.
  int32_t ReadInteger(std::string_view Section, std::string_view Ident, int32_t Default) const;

 private:
  std::string fileName_;
};

// The Windows directory. On Windows the system's own, as a 1250 text. Elsewhere
// a stand-in, as the operating system spells it (UTF-8): the directory that
// the environment variable WINDIR names when it is set and not empty, else the
// directory of the library (or program) that holds this code. Nothing when
// neither can be found.
std::optional<std::string> WindowsDirectory();

}  // namespace rtl
