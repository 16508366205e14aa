#include "eurotransfer/C_Sepa.h"

#include "formats/AmountField.h"
#include "formats/StatementText.h"
#include "lib/DataSetGuards.h"
#include "lib/JStrUtils.h"
#include "platform/Convert.h"
#include "platform/StringList.h"
#include "platform/Text.h"

namespace bank {

namespace {

constexpr int kAmountLength = 35;  // the bank's amount field, zero-filled on the left
constexpr int64_t kTextPart = 35;  // the bank's length of a name and a title
constexpr int kAddressWidth = 32;  // the width of an address line

// The amount with four integer digits at least and the regional decimal
// separator, zero-filled to the field. A text longer than the field would
// lose its leading digits and reach the bank as another amount: such an
// amount is refused instead.
std::string AmountField(double amount) {
  const std::string text = rtl::FormatFloat("0000.00", amount);
  CheckAmountFits(text, kAmountLength);
  return FitLeft(text, kAmountLength, '0');
}

// A field after the first: nothing is quoted or escaped, a ";" in a value included.
void AddField(std::string& line, std::string_view value) {
  line += ';';
  line.append(value);
}

}  // namespace

std::string AmpersandToAnd(std::string_view Text) { return FoldPolishLetters(rtl::ReplaceAll(Text, "&", "and")); }

std::string PadLeft(char Ch, std::string_view S, int N) {
  if (N > 0 && S.size() < static_cast<size_t>(N)) return FillChars(Ch, N - static_cast<int>(S.size())).append(S);
  return std::string(S);
}

std::string FitLeft(std::string_view S, int N, char Ch) {
  if (N < 0) return std::string();
  if (S.size() > static_cast<size_t>(N)) return std::string(S.substr(S.size() - static_cast<size_t>(N)));
  return PadLeft(Ch, S, N);
}

namespace eurotransfer {

void TDEFCOM::DataSetToList(rtl::TClientDataSet& dataSet) {
  dataSet.First();
  while (!dataSet.Eof()) {
    Lines.Add(BuildSepaLine(dataSet));
    dataSet.Next();
  }
}

std::string TDEFCOM::BuildSepaLine(rtl::TClientDataSet& dataSet) const {
  // Each field is looked up once, in the order the bank's layout has always
  // read them, so that a packet without one of them names the same field.
  const rtl::TDateTime date = dataSet.FieldByName("dataplatnosci").AsDateTime();
  const double amount = dataSet.FieldByName("CPozostalo").AsFloat();
  const std::string ourAccount = FieldText(dataSet, "NaszeKonto");
  // Written nowhere, but a packet must carry it.
  dataSet.FieldByName("kontrahNrKonta");
  const std::string title = FieldText(dataSet, "nrdokfin");
  std::string address = FieldText(dataSet, "kontrahulica");
  address += ' ';
  address += FieldText(dataSet, "kontrahzipcode");
  address += ' ';
  address += FieldText(dataSet, "kontrahNazwaMiasta");
  // The blanks end the wrap with the city's last word kept.
  address += "    ";
  const std::string bic = FieldText(dataSet, "SWIFTKlienta");
  const std::string country = FieldText(dataSet, "ISOKraju");
  const std::string name = FieldText(dataSet, "kontrahnazwa");
  const std::string account = FieldText(dataSet, "kontrahbankkonto");

  // Two empty entries after the wrap: a one-line address has an empty second
  // line, and lines after the second are written nowhere.
  rtl::TStringList addressLines;
  WrapWords(address, kAddressWidth, addressLines);
  addressLines.Add("");
  addressLines.Add("");

  std::string line = AmountField(amount);
  AddField(line, rtl::RemoveChar(ourAccount, ' '));
  AddField(line, bic);
  AddField(line, country);
  AddField(line, AmpersandToAnd(rtl::Copy(name, 1, kTextPart)));
  AddField(line, addressLines[0]);
  AddField(line, addressLines[1]);
  AddField(line, rtl::RemoveChar(account, ' '));
  AddField(line, rtl::FormatDateTime("yyyy-mm-dd", date));
  AddField(line, rtl::Copy(title, 1, kTextPart));
  return FoldPolishLetters(line);
}

}  // namespace eurotransfer

}  // namespace bank
