// The Windows back-end of the INI reader: the system's profile functions,
// which look a bare name up in the Windows directory themselves.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>

#include "platform/Files.h"
#include "platform/IniFiles.h"
#include "platform/windows/Wide.h"

namespace rtl {

std::optional<std::string> WindowsDirectory() {
  wchar_t buffer[MAX_PATH + 1];
  const UINT length = ::GetWindowsDirectoryW(buffer, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return std::nullopt;
  return windows::FromWide(std::wstring_view(buffer, length));
}

std::string TIniFile::ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) const {
  // An empty section or key name would ask for the list of names instead of a value.
  if (!Nameable(fileName_) || Section.empty() || Ident.empty()) return std::string(Default);
  const std::wstring file = windows::ToWide(fileName_);
  const std::wstring section = windows::ToWide(Section);
  const std::wstring key = windows::ToWide(Ident);
  const std::wstring fallback = windows::ToWide(Default);
  std::vector<wchar_t> buffer(256);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD got = ::GetPrivateProfileStringW(section.c_str(), key.c_str(), fallback.c_str(), buffer.data(), size,
                                                 file.c_str());
    // A value that fills the buffer may have been cut: read it again into a larger one.
    if (got + 1 < size || size >= (1u << 24)) return windows::FromWide(std::wstring_view(buffer.data(), got));
    buffer.resize(buffer.size() * 4);
  }
}

}  // namespace rtl
