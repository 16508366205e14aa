#include "lib/JStrUtils.h"

#include "platform/Convert.h"
#include "platform/Text.h"

namespace bank {
namespace {

// TextAfterChar keeps at most this many characters: the short-string length
// that the text helpers were written for, and that callers rely on.
constexpr size_t kShortTextLength = 255;

// Letters that an amount text may carry before or between its digits (a
// currency code, a debit or credit mark). Q, V and lower case from e on end
// the amount like any other character.
bool IsSkippedAmountLetter(char c) {
  return (c >= 'A' && c <= 'P') || (c >= 'R' && c <= 'U') || (c >= 'W' && c <= 'Z') || (c >= 'a' && c <= 'd');
}

bool IsCollectedAmountChar(char c) { return (c >= '0' && c <= '9') || c == ',' || c == '.' || c == ' '; }

}  // namespace

bool AllCharsIn(std::string_view s, std::string_view chars) {
  const CharSet set(chars);
  for (char c : s)
    if (!set.Contains(c)) return false;
  return true;
}

std::string DeleteChars(std::string_view s, const CharSet& chars) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (!chars.Contains(c)) out += c;
  return out;
}

std::string TextBeforeChar(std::string_view s, char c) {
  const size_t at = s.find(c);
  return std::string(at == std::string_view::npos ? s : s.substr(0, at));
}

std::string TextAfterChar(std::string_view s, char c) {
  const size_t at = s.find(c);
  if (at == std::string_view::npos) return {};
  return std::string(s.substr(at + 1, kShortTextLength));
}

std::string TextBetween(std::string_view s, char a, char b) { return TextBeforeChar(TextAfterChar(s, a), b); }

std::string ReplaceEvery(std::string_view s, std::string_view old, std::string_view with) {
  return rtl::ReplaceAll(s, old, with);
}

std::string JoinNonEmpty(std::string_view a, std::string_view b, std::string_view sep) {
  std::string out;
  out.reserve(a.size() + sep.size() + b.size());
  out.append(a);
  AppendNonEmpty(out, b, sep);
  return out;
}

void AppendNonEmpty(std::string& a, std::string_view b, std::string_view sep) {
  if (b.empty()) return;
  if (!a.empty()) a.append(sep);
  a.append(b);
}

std::string FillChars(char Ch, int N) { return N < 1 ? std::string() : std::string(static_cast<size_t>(N), Ch); }

std::string PadRight(char Ch, std::string_view S, int N) {
  std::string out(S);
  if (N > 0 && S.size() < static_cast<size_t>(N)) out += FillChars(Ch, N - static_cast<int>(S.size()));
  return out;
}

std::string FitRight(std::string_view S, int N, char Ch) {
  if (N < 0 || S.size() > static_cast<size_t>(N)) return std::string(rtl::Copy(S, 1, N));
  return PadRight(Ch, S, N);
}

namespace {

// The amount of an amount text. Where the text holds none, raises the
// conversion error when asked to, else answers false.
bool ReadAmountText(std::string_view s, bool raise, rtl::Currency& amount) {
  std::string text;
  for (char c : s) {
    if (IsSkippedAmountLetter(c)) continue;
    if (!IsCollectedAmountChar(c)) break;
    if (c == ' ') continue;
    text += c == '.' ? ',' : c;
  }
  auto readInteger = [raise](std::string_view digits, int32_t& value) {
    if (!raise) return rtl::TryStrToInt(digits, value);
    value = rtl::StrToInt(digits);
    return true;
  };

  // Without a comma the whole part is empty, and reading it raises the
  // conversion error.
  const std::string_view collected(text);
  const size_t comma = collected.find(',');
  int32_t integer = 0;
  if (!readInteger(comma == std::string_view::npos ? std::string_view{} : collected.substr(0, comma), integer))
    return false;

  // Statement files write a whole amount as "100,": that is 100.00, not a
  // line to lose.
  const std::string_view fractionText = collected.substr(comma + 1, 2);
  int32_t fraction = 0;
  if (!fractionText.empty() && !readInteger(fractionText, fraction)) return false;
  // One digit after the comma is tenths: 12,5 is 12.50 while 12,05 stays 12.05.
  if (fraction < 10 && !fractionText.empty() && rtl::Contains(text, "," + rtl::IntToStr(fraction))) fraction *= 10;

  amount = rtl::Currency::FromRaw(int64_t{integer} * rtl::Currency::kScale + int64_t{fraction} * 100);
  return true;
}

}  // namespace

rtl::Currency AmountTextToCurrency(std::string_view s) {
  rtl::Currency amount;
  ReadAmountText(s, true, amount);
  return amount;
}

bool TryAmountTextToCurrency(std::string_view s, rtl::Currency& amount) { return ReadAmountText(s, false, amount); }

}  // namespace bank
