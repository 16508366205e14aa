// The quoted-field order line: one line per payment whose amount is not
// zero, fourteen fields separated by single blanks, the text fields in
// double quotes, and the whole line in the output code page that the key
// "Polskie" of textorders.ini chooses:
//
//   "bank" "name zip city street " "bank account" 0 1234.50 " " " " "our account"
//   "title" "PLN" "symbol" "name name" "N" ""
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ClientDataSet.h"
#include "platform/Currency.h"
#include "textorders/C_ExportDoBanku.h"

namespace bank {

// The settings file, looked up in the Windows directory, and its key.
inline constexpr std::string_view kSettingsFile = "textorders.ini";
inline constexpr std::string_view kSettingsSection = "Konfiguracja";
inline constexpr std::string_view kOutputCodePageKey = "Polskie";

// Text without its control characters (below 32), double quotes,
// apostrophes and vertical bars.
std::string CleanField(std::string_view Text);

// Text as a quoted field of at most Width characters before cleaning, with
// its closing quote and one blank:
// - a text that is empty or only blanks and control characters becomes ".";
// - the first Width characters are kept, trailing blanks included, and then
//   cleaned (so a text with characters to delete ends up shorter);
// - above a Width of 35, a text of more than 34 characters gets "???" after
//   its 33rd character, and one of more than 68 another after its 67th.
std::string QuoteField(int Width, std::string_view Text);

// The magnitude of the amount to two decimals, halves away from zero, with a
// decimal point and nothing else, and one blank: 1234.5 gives "1234.50 ".
std::string FormatAmount(rtl::Currency Amount);

// The line of the current record before its code-page conversion. Reads
// WalutaStr, then the fields of the pieces in order; a missing one raises
// rtl::EDatabaseError.
std::string OrderLine(rtl::TClientDataSet& dataSet);

// The line in the output code page of the value of "Polskie": 0 plain ASCII
// letters, 1 Mazovia, 2 ISO 8859-2, 3 code page 852, any other value
// Windows-1250 as it is.
void ConvertToOutputCodePage(std::string& Line, int32_t Polskie);

// The value of "Polskie" now; 0 when the file, the section or the key is
// missing, or the value is not a whole number.
int32_t ReadOutputCodePage();

// The plug-in's writer.
class TExportDoBankutextorders : public TExportDoBankuTextFile {
 public:
  // Reads "Polskie" (on every call), then fills Lines with the line of every
  // record whose CPozostalo is not zero. A closed data set raises.
  void Build() override;
};

}  // namespace bank
