/*
 * Creates a GUID through the platform and formats it, optionally without braces and hyphens; also
 * tests a Variant for a value.
 */
#include "lib/JSysUtils.h"

#include "lib/JStrUtils.h"
#include "platform/Guid.h"

namespace bank {

std::string NewGuidText(bool StripSeparators) {
  rtl::TGUID guid;
  if (!rtl::CreateGuid(guid)) return {};
  std::string text = rtl::GuidToString(guid);
  if (StripSeparators) text = DeleteChars(text, CharSet("{}-"));
  return text;
}

bool VarHasValue(const rtl::Variant& Value) { return !Value.IsNull() && !Value.IsEmpty(); }

}  // namespace bank
