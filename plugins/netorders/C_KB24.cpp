#include "netorders/C_KB24.h"

#include "lib/DataSetGuards.h"
#include "platform/Convert.h"
#include "platform/Text.h"

namespace bank::netorders {

namespace {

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
  rec.OrderingAccount = rtl::RemoveChar(FieldText(dataSet, "NaszeKonto"), ' ');
  rec.Account = rtl::RemoveChar(FieldText(dataSet, "kontrahbankkonto"), ' ');
  rec.Name = rtl::RemoveChar(FieldText(dataSet, "kontrahnazwa"), '"');
  std::string address = FieldText(dataSet, "kontrahulica");
  address += ", ";
  address += FieldText(dataSet, "kontrahZipcode");
  address += ' ';
  address += FieldText(dataSet, "kontrahNazwaMiasta");
  rec.Address = address;
  rec.Title = FieldText(dataSet, "nrdokfin");
  // The bank's decimal point, whatever the regional separator.
  rec.Amount = rtl::ReplaceAll(rtl::FormatFloat("##0.00", amount), ",", ".");
  rec.Currency = "PLN";
  return rec.Line();
}

}  // namespace bank::netorders
