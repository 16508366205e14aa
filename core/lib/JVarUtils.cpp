/*
 * Writes Variants as text that does not depend on the region: numbers use a dot and carry the tag
 * "C" for floating-point or currency values and "D" for dates. Reads such text back through
 * DotNumber. VariantToFloat instead reads regional notation and falls back on the Variant's date
 * conversion.
 */
#include "lib/JVarUtils.h"

#include "platform/Convert.h"
#include "platform/Regional.h"
#include "platform/Text.h"

namespace bank {
namespace {

// The number before a tag: optional sign, digits, ".", optional exponent.
double DotNumber(std::string_view text) {
  double value = 0;
  // A text that is not a number gives 0, not an error.
  if (!rtl::TryStrToFloat(text, value, '.')) return 0;
  return value;
}

}  // namespace

std::string FloatToDotText(double X) {
  std::string text = rtl::FloatToStr(X);
  // FloatToStr uses the regional separator; only a comma needs turning into a dot.
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}

std::string VariantToTaggedText(const rtl::Variant& V) {
  switch (V.VarType()) {
    case rtl::varEmpty:
    case rtl::varNull:
      return {};
    case rtl::varSmallint:
    case rtl::varInteger:
    case rtl::varByte:
    case rtl::varWord:
    case rtl::varLongWord:
    case rtl::varInt64:
      // Values beyond 32 bits keep their whole decimal value.
      return rtl::IntToStr(V.ToInt64());
    case rtl::varSingle:
    case rtl::varDouble:
    case rtl::varCurrency:
      return FloatToDotText(V.ToDouble()) + "C";
    case rtl::varDate:
      return FloatToDotText(V.ToDouble()) + "D";
    default:
      return V.ToString();
  }
}

rtl::Variant TaggedTextToVariant(const rtl::Variant& V) {
  const std::string S = V.ToString();
  if (S.empty()) return V;
  // Pos is 1-based, so it equals the size only when the first "C" is the last character: "1.5C"
  // gives 1.5.
  if (rtl::Pos("C", S) == S.size()) return rtl::Variant::FromDouble(DotNumber(rtl::Copy(S, 1, S.size() - 1)));
  if (rtl::Pos("D", S) == S.size()) return rtl::Variant::FromDate(DotNumber(rtl::Copy(S, 1, S.size() - 1)));
  return V;
}

rtl::Variant VariantToFloat(const rtl::Variant& V) {
  const uint16_t K = V.VarType() & rtl::varTypeMask;
  if (K == rtl::varDate || K == rtl::varSingle || K == rtl::varDouble || K == rtl::varCurrency)
    return rtl::Variant::FromDouble(V.ToDouble());
  const rtl::TFormatSettings& settings = rtl::FormatSettings();
  // With a blank for thousands and a comma for decimals, "1 234,5" becomes "1234.5".
  std::string S = rtl::RemoveChar(V.ToString(), settings.ThousandSeparator);
  for (char& c : S)
    if (c == settings.DecimalSeparator) c = '.';
  double value = 0;
  if (!rtl::TryStrToFloat(S, value, '.')) value = V.ToDateTime();
  return rtl::Variant::FromDouble(value);
}

}  // namespace bank
