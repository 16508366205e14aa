#include "formats/ElixirLine.h"

#include <array>
#include <charconv>
#include <cmath>

#include "formats/AmountField.h"
#include "formats/StatementText.h"
#include "lib/DataSetGuards.h"
#include "lib/Rounding.h"
#include "platform/Convert.h"
#include "platform/DateTime.h"
#include "platform/Text.h"

namespace bank {
namespace {

// The payment exchange's builder has the switch, off or on; the statement
// reader's has none and so never reads the bank country.
enum class ForeignSwitch { Absent, Off, On };

// The bank's limits, in characters; every piece keeps its left part.
constexpr size_t kDateLength = 8;
constexpr size_t kAmountLength = 15;
constexpr size_t kSortCodeLength = 8;
constexpr size_t kAccountLength = 34;
constexpr size_t kBlockPartLength = 35;
constexpr size_t kExtensionLength = 200;

std::string_view Cut(std::string_view piece, size_t length) { return piece.substr(0, length); }

// The amount in whole grosze, without sign, as plain decimal digits. From
// 10^15 grosze on the digits do not fit the field, and from about 1.8E306
// the grosze are no number at all: the line is refused then.
std::string GroszeText(double amount) {
  const double grosze = std::fabs(RoundToPlaces(0, amount * 100));
  CheckAmountFinite("amount in grosze", grosze);
  char digits[400];  // a double has at most 309 integer digits
  const auto result = std::to_chars(digits, digits + sizeof digits, grosze, std::chars_format::fixed, 0);
  const std::string_view text(digits, static_cast<size_t>(result.ptr - digits));
  CheckAmountFits(text, kAmountLength);
  return std::string(text);
}

// The beneficiary as one text: name, street, postal code and city joined,
// double blanks halved, wrapped into lines.
WrappedText JoinedBeneficiary(rtl::TClientDataSet& dataSet) {
  std::string joined = FieldText(dataSet, "kontrahnazwa");
  joined += ", ";
  joined += FieldText(dataSet, "kontrahulica");
  joined += ", ";
  joined += FieldText(dataSet, "kontrahZipCode");
  joined += ' ';
  joined += FieldText(dataSet, "kontrahNazwaMIasta");
  joined = rtl::ReplaceAll(rtl::RemoveChar(joined, '"'), "  ", " ");
  joined += "    ";
  return WrapBlock(joined);
}

// The beneficiary kept apart: the name's own first two lines, the street,
// then postal code and city.
WrappedText SeparateBeneficiary(rtl::TClientDataSet& dataSet) {
  rtl::TStringList nameLines;
  nameLines.SetText(rtl::RemoveChar(FieldText(dataSet, "kontrahnazwa"), '"'));
  WrappedText block;
  for (int i = 0; i < nameLines.Count() && i < 2; ++i) block[i] = std::move(nameLines[i]);
  block[2] = rtl::RemoveChar(FieldText(dataSet, "kontrahulica"), '"');
  std::string place = FieldText(dataSet, "kontrahZipCode");
  place += ' ';
  place += FieldText(dataSet, "kontrahNazwaMIasta");
  block[3] = rtl::RemoveChar(place, '"');
  return block;
}

void AppendQuoted(std::string& line, std::string_view text) {
  line += '"';
  line.append(text);
  line += '"';
}

void AppendBlock(std::string& line, const WrappedText& block) {
  line += '"';
  for (size_t i = 0; i < block.size(); ++i) {
    if (i > 0) line += '|';
    line.append(Cut(block[i], kBlockPartLength));
  }
  line += '"';
}

std::string BuildLine(rtl::TClientDataSet& dataSet, ForeignSwitch foreign, bool keepNameLines) {
  // One statement per field read: the order of the reads decides which
  // missing field is reported first.
  const rtl::TDateTime date = dataSet.FieldByName("dataplatnosci").AsDateTime();
  const double amount = dataSet.FieldByName("CPozostalo").AsFloat();
  const std::string orderingSortCode = BankSortCode(FieldText(dataSet, "NaszeKonto"));
  const std::string orderingAccount = rtl::RemoveChar(FieldText(dataSet, "NaszeKonto"), ' ');
  const std::string beneficiaryAccount = rtl::RemoveChar(FieldText(dataSet, "kontrahNrKonta"), ' ');
  const WrappedText ordering = [&] {
    WrappedText block = WrapBlock(rtl::RemoveChar(FieldText(dataSet, "NaszaNazwa"), '"'));
    block[2] = FieldText(dataSet, "NaszAdres");
    block[3] = FieldText(dataSet, "NaszZipCode");
    block[3] += ' ';
    block[3] += FieldText(dataSet, "NaszeMiasto");
    return block;
  }();
  const WrappedText title = [&] {
    std::string text = FieldText(dataSet, "nrdokfin");
    text += ' ';
    WrappedText block = WrapBlock(rtl::RemoveChar(text, '"'));
    for (std::string& part : block) part = rtl::ReplaceAll(part, "  ", " ");
    return block;
  }();
  const WrappedText beneficiary = keepNameLines ? SeparateBeneficiary(dataSet) : JoinedBeneficiary(dataSet);
  const std::string beneficiarySortCode = BankSortCode(FieldText(dataSet, "kontrahbankkonto"));

  std::string bankCountry;
  if (foreign != ForeignSwitch::Absent) {
    bankCountry = FieldText(dataSet, "ISOKrajBanku");
    if (bankCountry.empty()) bankCountry = "PL";
  }
  std::string extension;
  if (foreign == ForeignSwitch::On) {
    const std::string currency = FieldText(dataSet, "WalutaStr");
    const std::string bic = FieldText(dataSet, "SWIFTKlienta");
    extension = ",\"REF:";
    extension += rtl::FormatDateTime("yyyymmddhhnnss", rtl::Now());
    extension += "|WAL:";
    extension += currency;
    extension += ";  KURSBRE:T;";
    extension += bankCountry;
    extension += '|';
    extension += bankCountry;
    extension += "/S";
    extension += bic;
    extension += '|';
    extension += bankCountry;
    extension += '"';
    if (extension.size() > kExtensionLength) extension.resize(kExtensionLength);
  }

  std::string line;
  line.reserve(512 + extension.size());
  line.append(foreign == ForeignSwitch::On ? kElixirForeignPaymentCode : kElixirPaymentCode);
  line += ',';
  line.append(Cut(rtl::FormatDateTime("yyyymmdd", date), kDateLength));
  line += ',';
  line.append(GroszeText(amount));
  line += ',';
  line.append(Cut(orderingSortCode, kSortCodeLength));
  line += ",0,";
  AppendQuoted(line, Cut(orderingAccount, kAccountLength));
  line += ',';
  AppendQuoted(line, Cut(beneficiaryAccount, kAccountLength));
  line += ',';
  AppendBlock(line, ordering);
  line += ',';
  AppendBlock(line, beneficiary);
  line += ",0,";
  line.append(Cut(beneficiarySortCode, kSortCodeLength));
  line += ',';
  AppendBlock(line, title);
  line += R"(,"","","51")";
  line += extension;
  return FoldPolishLetters(line);
}

}  // namespace

WrappedText WrapBlock(std::string_view Text) {
  rtl::TStringList lines;
  WrapWordsSpaced(Text, 34, lines);
  WrappedText block;
  for (int i = 0; i < lines.Count() && i < 4; ++i) block[i] = std::move(lines[i]);
  return block;
}

void WrapWordsSpaced(std::string_view Text, int Width, rtl::TStringList& Lines) {
  std::string spaced;
  spaced.reserve(Text.size() + 1);
  spaced.append(Text);
  spaced += ' ';
  WrapWords(spaced, Width, Lines);
}

std::string BuildElixirLine(rtl::TClientDataSet& dataSet, bool foreignCurrency, bool keepNameLines) {
  return BuildLine(dataSet, foreignCurrency ? ForeignSwitch::On : ForeignSwitch::Off, keepNameLines);
}

std::string BuildStatementElixirLine(rtl::TClientDataSet& dataSet, bool keepNameLines) {
  return BuildLine(dataSet, ForeignSwitch::Absent, keepNameLines);
}

}  // namespace bank
