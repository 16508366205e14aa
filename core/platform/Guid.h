// GUIDs: interface identifiers written as constants in their registry text
// form, and new GUIDs from the system's generator, which tests can replace.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rtl {

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  std::array<uint8_t, 8> D4{};

  friend constexpr bool operator==(const TGUID&, const TGUID&) = default;
};

namespace guid_detail {

// A bad text cannot reach the program: in a constant expression the throw
// stops the build.
constexpr uint32_t HexDigits(std::string_view text, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    uint32_t digit = 0;
    if (c >= '0' && c <= '9')
      digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<uint32_t>(c - 'a' + 10);
    else
      throw "not a hexadecimal digit";
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace guid_detail

// The 38-character registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", for
// constants; any other text does not compile.
consteval TGUID GuidFromText(std::string_view text) {
  if (text.size() != 38 || text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-' ||
      text[37] != '}')
    throw "not a GUID in registry form";
  TGUID guid;
  guid.D1 = guid_detail::HexDigits(text, 1, 8);
  guid.D2 = static_cast<uint16_t>(guid_detail::HexDigits(text, 10, 4));
  guid.D3 = static_cast<uint16_t>(guid_detail::HexDigits(text, 15, 4));
  guid.D4[0] = static_cast<uint8_t>(guid_detail::HexDigits(text, 20, 2));
  guid.D4[1] = static_cast<uint8_t>(guid_detail::HexDigits(text, 22, 2));
  for (size_t i = 0; i < 6; ++i) guid.D4[2 + i] = static_cast<uint8_t>(guid_detail::HexDigits(text, 25 + 2 * i, 2));
  return guid;
}

// The registry form with upper-case digits.
std::string GuidToString(const TGUID& guid);

// A new GUID from the installed generator, or the system's; false when the
// generator fails, and guid is then left as it was.
bool CreateGuid(TGUID& guid);
using GuidGenerator = std::function<bool(TGUID&)>;
// Installs a generator; an empty one restores the system's. Returns the one it replaces.
GuidGenerator SetGuidGenerator(GuidGenerator generator);

}  // namespace rtl
