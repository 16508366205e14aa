#include "platform/IniFiles.h"

#include "platform/Convert.h"

namespace rtl {

int32_t TIniFile::ReadInteger(std::string_view Section, std::string_view Ident, int32_t Default) const {
  // Read as text first, so that "2x", "0,5" or a number beyond 32 bits gives
  // the default rather than the digits in front.
  int32_t value = 0;
  return TryStrToInt(ReadString(Section, Ident, ""), value) ? value : Default;
}

}  // namespace rtl
