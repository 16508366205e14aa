// The POSIX back-end of the INI reader: where a bare INI name is looked up,
// and the profile rules applied to the file's text.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/IniFiles.h"

namespace rtl {
namespace {

// The bytes of a plain file; nothing for a missing, unreadable or special
// file. Opened without blocking, so that a FIFO in its place never waits for
// a writer.
std::optional<std::string> ReadPlainFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    bytes.emplace();
    char buffer[1 << 14];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got == 0) break;
      if (got < 0) {
        if (errno == EINTR) continue;
        bytes.reset();
        break;
      }
      bytes->append(buffer, static_cast<size_t>(got));
    }
  }
  ::close(fd);
  return bytes;
}

// The operating system's path of a 1250 name: a full path as it is, any
// other name inside the Windows directory. A NUL (a character that the
// host's name had and 1250 has not) names no file.
std::optional<std::string> ProfilePath(std::string_view fileName) {
  if (!Nameable(fileName)) return std::nullopt;
  std::string name = AnsiToUtf8(fileName);
  if (name.front() == '/') return name;
  const std::optional<std::string> directory = WindowsDirectory();
  if (!directory) return std::nullopt;
  return *directory + '/' + name;
}

// The file's text in 1250, by its byte-order mark.
std::string ProfileText(std::string bytes) {
  const std::string_view text = bytes;
  if (text.starts_with("\xEF\xBB\xBF")) return Utf8ToAnsi(text.substr(3));
  const bool little = text.starts_with("\xFF\xFE");
  if (little || text.starts_with("\xFE\xFF")) {
    std::u16string wide;
    wide.reserve(text.size() / 2);
    for (size_t i = 2; i + 1 < text.size(); i += 2) {
      const auto first = static_cast<unsigned char>(text[i]);
      const auto second = static_cast<unsigned char>(text[i + 1]);
      wide += static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
    }
    return WideToAnsi(wide);
  }
  return bytes;
}

// The blanks that the profile rules trim: white space and the end-of-file mark 26.
bool IsProfileBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1A'; }

std::string_view TrimProfile(std::string_view s) {
  while (!s.empty() && IsProfileBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsProfileBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A name or value of the file as the system keeps it: trimmed, then a C
// string, which a NUL ends.
std::string_view ProfileEntry(std::string_view s) {
  s = TrimProfile(s);
  return s.substr(0, s.find('\0'));
}

// The value of the first key Ident in the first section Section; nothing
// when either is missing or the key line has no "=".
std::optional<std::string_view> FindValue(std::string_view text, std::string_view Section, std::string_view Ident) {
  bool inSection = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = TrimProfile(text.substr(start, end - start));
    start = end + 1;
    if (line.empty()) continue;
    const size_t close = line.rfind(']');
    if (line.front() == '[' && close != std::string_view::npos) {
      // The first section of the name was searched through: a later one of the same name is not.
      if (inSection) return std::nullopt;
      inSection = SameText(ProfileEntry(line.substr(1, close - 1)), Section);
      continue;
    }
    if (!inSection) continue;
    const size_t equals = line.find('=');
    if (!SameText(ProfileEntry(line.substr(0, equals)), Ident)) continue;
    if (equals == std::string_view::npos) return std::nullopt;
    return ProfileEntry(line.substr(equals + 1));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WindowsDirectory() {
  const char* windir = std::getenv("WINDIR");
  if (windir != nullptr && *windir != '\0') return std::string(windir);
  // The library that holds this code: the plug-in, into which the platform layer is linked.
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&WindowsDirectory), &info) == 0 || info.dli_fname == nullptr)
    return std::nullopt;
  const std::string_view path = info.dli_fname;
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::nullopt;
  return std::string(path.substr(0, slash));
}

std::string TIniFile::ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) const {
  // The names asked for are C strings, trimmed as those of the file are; an
  // empty one would ask Windows for a list of names, which the Windows
  // back-end never does.
  const auto asked = [](std::string_view name) { return TrimProfile(name.substr(0, name.find('\0'))); };
  const std::string_view section = asked(Section);
  const std::string_view ident = asked(Ident);
  if (section.empty() || ident.empty()) return std::string(Default);
  const std::optional<std::string> path = ProfilePath(fileName_);
  if (!path) return std::string(Default);
  std::optional<std::string> bytes = ReadPlainFile(*path);
  if (!bytes) return std::string(Default);
  const std::string text = ProfileText(std::move(*bytes));
  std::optional<std::string_view> value = FindValue(text, section, ident);
  if (!value) return std::string(Default);
  std::string_view v = *value;
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

}  // namespace rtl
