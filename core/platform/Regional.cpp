/*
 * Builds the Polish day and month names of the default regional settings, each written here in
 * UTF-8 and converted by Utf8ToAnsi, and keeps the single settings object that FormatSettings
 * returns; ResetFormatSettings overwrites it with a default-constructed one.
 */
#include "platform/Regional.h"

#include <string_view>

#include "platform/CodePage.h"

namespace rtl {
namespace {

// N comes from the array's type, so each caller's list fixes the result's size (7 or 12), and
// index i of the result is names[i].
template <size_t N>
std::array<std::string, N> InAnsi(const std::string_view (&names)[N]) {
  std::array<std::string, N> out;
  for (size_t i = 0; i < N; ++i) out[i] = Utf8ToAnsi(names[i]);
  return out;
}

}  // namespace

// The names a Polish Windows gives.
std::array<std::string, 7> PolishLongDayNames() {
  static constexpr std::string_view names[] = {"niedziela", "poniedziałek", "wtorek", "środa",
                                               "czwartek",  "piątek",       "sobota"};
  return InAnsi(names);
}

std::array<std::string, 7> PolishShortDayNames() {
  static constexpr std::string_view names[] = {"niedz.", "pon.", "wt.", "śr.", "czw.", "pt.", "sob."};
  return InAnsi(names);
}

std::array<std::string, 12> PolishLongMonthNames() {
  static constexpr std::string_view names[] = {"styczeń", "luty",     "marzec",    "kwiecień",
                                               "maj",     "czerwiec", "lipiec",    "sierpień",
                                               "wrzesień", "październik", "listopad", "grudzień"};
  return InAnsi(names);
}

std::array<std::string, 12> PolishShortMonthNames() {
  static constexpr std::string_view names[] = {"sty", "lut", "mar", "kwi", "maj", "cze",
                                               "lip", "sie", "wrz", "paź", "lis", "gru"};
  return InAnsi(names);
}

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

// Assigns over the object instead of replacing it, so references that callers already hold stay
// valid and see the defaults.
void ResetFormatSettings() { FormatSettings() = TFormatSettings{}; }

}  // namespace rtl
