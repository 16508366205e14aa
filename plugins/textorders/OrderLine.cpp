/*
 * Turns each payment record into one quoted-field order line. OrderLine reads the record's fields
 * in output order, wrapping text fields with QuoteField and the amount with FormatAmount.
 * ConvertToOutputCodePage then recodes the finished line. Build walks the data set from its first
 * record, skips records whose remaining amount is zero, and reads the code page once before making
 * any line.
 */
#include "textorders/OrderLine.h"

#include <cmath>

#include "formats/StatementText.h"
#include "lib/DataSetGuards.h"
#include "lib/JPolish.h"
#include "lib/JStrUtils.h"
#include "platform/IniFiles.h"
#include "platform/Text.h"

namespace bank {
namespace {

// The characters that a quoted field cannot hold.
constexpr CharSet kFieldBreakers = [] {
  CharSet set("\"'|");
  for (int c = 0; c < 32; ++c) set.Include(static_cast<char>(c));
  return set;
}();

// Where the bank's text fields break their long texts, and the mark they leave.
constexpr int kMarkedWidth = 35;
constexpr size_t kFirstMark = 33;
// Indexes in the text as it stands after the first mark went in: 70 is the 67 original characters
// plus the three of the first mark.
constexpr size_t kSecondMark = 70;
constexpr std::string_view kMark = "???";

}  // namespace

std::string CleanField(std::string_view Text) { return DeleteChars(Text, kFieldBreakers); }

std::string QuoteField(int Width, std::string_view Text) {
  size_t kept = Text.size();
  while (kept > 0 && static_cast<unsigned char>(Text[kept - 1]) <= ' ') --kept;
  // Trailing blanks and control characters only decide this emptiness test; the text cut below
  // still keeps them.
  if (kept == 0) Text = ".";
  std::string text = CleanField(rtl::Copy(Text, 1, Width));
  if (Width > kMarkedWidth) {
    if (text.size() > kFirstMark + 1) text.insert(kFirstMark, kMark);
    if (text.size() > kSecondMark + 1) text.insert(kSecondMark, kMark);
  }
  std::string field;
  field.reserve(text.size() + 3);
  field += '"';
  field += text;
  field += "\" ";
  return field;
}

std::string FormatAmount(rtl::Currency Amount) {
  // Whole hundredths of the magnitude, computed on the exact fixed-point value.
  const uint64_t magnitude = Amount.raw < 0 ? 0 - static_cast<uint64_t>(Amount.raw) : static_cast<uint64_t>(Amount.raw);
  // Adding 50 rounds halves upward on the magnitude: raw 150 gives 2 hundredths, raw 149 gives 1.
  const uint64_t hundredths = (magnitude + 50) / 100;
  const auto cents = static_cast<unsigned>(hundredths % 100);
  std::string text = std::to_string(hundredths / 100);
  text += '.';
  text += static_cast<char>('0' + cents / 10);
  text += static_cast<char>('0' + cents % 10);
  text += ' ';
  return text;
}

std::string OrderLine(rtl::TClientDataSet& dataSet) {
  std::string currency = FieldText(dataSet, "WalutaStr");
  if (currency.empty()) currency = "PLN";
  // Piece by piece, in the order the fields are read: the first missing one is reported.
  std::string line = QuoteField(35, FieldText(dataSet, "kontrahbanknazwa"));
  // QuoteField's cleaning strips these hand-added quotes again but keeps the blank before the
  // closing one, so the address field ends in a blank.
  std::string address = "\"";
  address += FieldText(dataSet, "kontrahnazwa");
  address += ' ';
  address += FieldText(dataSet, "kontrahZIPCode");
  address += ' ';
  address += FieldText(dataSet, "kontrahNazwaMiasta");
  address += ' ';
  address += FieldText(dataSet, "kontrahulica");
  address += "\" ";
  line += QuoteField(102, address);
  line += QuoteField(35, FieldText(dataSet, "kontrahbankkonto"));
  line += "0 ";
  line += FormatAmount(dataSet.FieldByName("CPozostalo").AsCurrency());
  line += "\" \" \" \" ";
  line += QuoteField(35, FieldText(dataSet, "NaszeKonto"));
  line += QuoteField(105, FieldText(dataSet, "nrdokfin"));
  line += QuoteField(3, currency);
  line += QuoteField(35, FieldText(dataSet, "KontrSymbol"));
  std::string name = FieldText(dataSet, "kontrahnazwa");
  name += ' ';
  name += FieldText(dataSet, "kontrahnazwa");
  line += QuoteField(102, name);
  line += "\"N\" \"\"";
  return line;
}

void ConvertToOutputCodePage(std::string& Line, int32_t Polskie) {
  switch (Polskie) {
    case 0:
      Line = FoldPolishLetters(Line);
      return;
    case 1:
      WinToMaz(Line);
      return;
    case 2:
      // Codes 2 and 3 reach their page by way of Mazovia, which the line is converted to first.
      WinToMaz(Line);
      MazToIso(Line);
      return;
    case 3:
      WinToMaz(Line);
      MazToLat(Line);
      return;
    default:
      return;
  }
}

int32_t ReadOutputCodePage() {
  return rtl::TIniFile(kSettingsFile).ReadInteger(kSettingsSection, kOutputCodePageKey, 0);
}

void TExportDoBankutextorders::Build() {
  const int32_t polskie = ReadOutputCodePage();
  TExportDoBankuTextFile::Build();
  // The base Build does nothing; clearing makes a second Build replace the lines rather than
  // append to them.
  Lines.Clear();
  rtl::TClientDataSet& dataSet = Data();
  dataSet.First();
  while (!dataSet.Eof()) {
    if (std::fabs(dataSet.FieldByName("CPozostalo").AsFloat()) > 0) {
      std::string line = OrderLine(dataSet);
      ConvertToOutputCodePage(line, polskie);
      Lines.Add(std::move(line));
    }
    dataSet.Next();
  }
}

}  // namespace bank
