#include "netorders/C_KB24.h"

#include "platform/Convert.h"
#include "platform/Text.h"

namespace bank::netorders {

namespace {

std::string TextOf(rtl::TClientDataSet& dataSet, std::string_view field) {
  return dataSet.FieldByName(field).AsString();
}

}  // namespace

std::string TKB24Rec::Line() const {
  std::string line(OrderingAccount.Text());
  for (std::string_view field :
       {Title.Text(), std::string_view(Amount), Currency.Text(), Name.Text(), Address.Text(), Account.Text()}) {
    line += ';';
    line += field;
  }
  return line;
}

TMultiCash::TMultiCash() {
  KeepNameLines = true;
  RecordSeparator.clear();
}

void TMultiCash::DataSetToList(rtl::TClientDataSet& dataSet) {
  dataSet.First();
  Lines.Clear();
  while (!dataSet.Eof()) {
    Lines.Add(BuildSevenFieldLine(dataSet));
    dataSet.Next();
  }
}

bool TMultiCash::ImportLine(std::string_view /*Line*/, rtl::TClientDataSet& /*dataSet*/) { return false; }

std::string TMultiCash::BuildSevenFieldLine(rtl::TClientDataSet& dataSet) const {
  // Each field is looked up in the order the bank's layout has always read
  // them, so that a packet without one of them names the same field. The
  // line holds no date, but a packet must carry it.
  dataSet.FieldByName("dataplatnosci");
  const double amount = dataSet.FieldByName("CPozostalo").AsFloat();
  TKB24Rec rec;
  rec.OrderingAccount = rtl::RemoveChar(TextOf(dataSet, "NaszeKonto"), ' ');
  rec.Account = rtl::RemoveChar(TextOf(dataSet, "kontrahbankkonto"), ' ');
  rec.Name = rtl::RemoveChar(TextOf(dataSet, "kontrahnazwa"), '"');
  std::string address = TextOf(dataSet, "kontrahulica");
  address += ", ";
  address += TextOf(dataSet, "kontrahZipcode");
  address += ' ';
  address += TextOf(dataSet, "kontrahNazwaMiasta");
  rec.Address = address;
  rec.Title = TextOf(dataSet, "nrdokfin");
  // The bank's decimal point, whatever the regional separator.
  rec.Amount = rtl::ReplaceAll(rtl::FormatFloat("##0.00", amount), ",", ".");
  rec.Currency = "PLN";
  return rec.Line();
}

}  // namespace bank::netorders
