// Texts on their way to and from the Windows calls: the 1250 texts of the
// system as the UTF-16 that the wide ("W") functions take, converted with the
// system's own table, so that no setting of the machine changes a name or a
// message on the way.
#pragma once

#include <string>
#include <string_view>

#include "platform/CodePage.h"

namespace rtl::windows {

inline std::wstring ToWide(std::string_view ansi) {
  const std::u16string wide = AnsiToWide(ansi);
  return std::wstring(wide.begin(), wide.end());
}

inline std::string FromWide(std::wstring_view wide) {
  return WideToAnsi(std::u16string(wide.begin(), wide.end()));
}

}  // namespace rtl::windows
