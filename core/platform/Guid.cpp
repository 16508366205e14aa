/*
 * Formats GUIDs as 38-character registry text with upper-case digits, and makes new GUIDs from
 * either a test-installed generator or system::NewGuid. CreateGuid and SetGuidGenerator share one
 * function-local generator, which is empty until one is installed.
 */
#include "platform/Guid.h"

#include "platform/SystemCalls.h"

namespace rtl {
namespace {

GuidGenerator& InstalledGenerator() {
  static GuidGenerator generator;
  return generator;
}

void AppendHex(std::string& text, uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Writes the most significant digit first: 0x2A with two digits gives '2' and then 'A'.
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
}

}  // namespace

std::string GuidToString(const TGUID& guid) {
  std::string text;
  // 38 characters are 32 hex digits, four hyphens and two braces.
  text.reserve(38);
  text += '{';
  AppendHex(text, guid.D1, 8);
  text += '-';
  AppendHex(text, guid.D2, 4);
  text += '-';
  AppendHex(text, guid.D3, 4);
  text += '-';
  // The first two D4 bytes form the fourth group, and the remaining six form the fifth.
  AppendHex(text, guid.D4[0], 2);
  AppendHex(text, guid.D4[1], 2);
  text += '-';
  for (size_t i = 2; i < 8; ++i) AppendHex(text, guid.D4[i], 2);
  text += '}';
  return text;
}

bool CreateGuid(TGUID& guid) {
  const GuidGenerator& generator = InstalledGenerator();
  // The result is built in a local, so a failing generator leaves the caller's guid untouched.
  TGUID made;
  if (!(generator ? generator(made) : system::NewGuid(made))) return false;
  guid = made;
  return true;
}

GuidGenerator SetGuidGenerator(GuidGenerator generator) {
  GuidGenerator previous = std::move(InstalledGenerator());
  InstalledGenerator() = std::move(generator);
  return previous;
}

}  // namespace rtl
