// What the back-ends of the file calls share: the names, and a whole file
// written through a pending one.
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace rtl {

std::string FileNameFromWide(std::u16string_view name) {
  std::string out(name.size(), '\0');
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = WideCharToAnsi(name[i]);
    out[i] = (c == '?' && name[i] != u'?') ? '\0' : c;
  }
  return out;
}

std::string DisplayFileName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c == '\0') c = '?';
  return out;
}

bool Nameable(std::string_view name) { return !name.empty() && name.find('\0') == std::string_view::npos; }

void WriteFileBytes(std::string_view name, std::string_view bytes) {
  TPendingFile file(name);
  file.Write(bytes);
  file.Commit();
}

}  // namespace rtl
