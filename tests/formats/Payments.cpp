/*
 * Builds the test payments and the host's data packets for the format tests. Payment::Domestic
 * gives the typical payment, and Payment::Foreign changes it into a payment to a German bank.
 * ForeignMessage is the MT100 text that Payment::Foreign is expected to produce.
 * DefinePacketFields must run before AppendPayment, because it declares the fields and then
 * creates the data set; AppendPayment fills only the fields that exist. PacketOf chains the two
 * and serializes the result.
 */
#include "formats/Payments.h"

#include "framework/D_DLLBankImportExportPersist.h"
#include "platform/CodePage.h"
#include "platform/DataPacket.h"

namespace bank::test {

// Only the texts are set here; the amount 1234.56 and the date 2024-01-31 come from the struct's
// defaults. The bank country and the client BIC are not set, so those packet fields stay null.
Payment Payment::Domestic() {
  Payment p;
  p.texts = {
      {"NaszeKonto", "PL61 1090 1014 0000 0712 1981 2874"},
      {"kontrahNrKonta", "27 1140 2004 0000 3002 0135 5387"},
      {"kontrahbankkonto", "27 1140 2004 0000 3002 0135 5387"},
      {"NaszaNazwa", "FIRMA ABC"},
      {"NaszAdres", "ul. Długa 5"},
      {"NaszZipCode", "00-950"},
      {"NaszeMiasto", "Warszawa"},
      {"nrdokfin", "FV 12/2007"},
      {"kontrahnazwa", "Jan Kowalski"},
      {"kontrahulica", "ul. Polna 1"},
      {"kontrahZipcode", "00-001"},
      {"kontrahNazwaMiasta", "Warszawa"},
      {"WalutaStr", "PLN"},
  };
  return p;
}

Payment Payment::Foreign() {
  // This starts from the domestic payment and replaces the counterparty, title and foreign fields;
  // the ordering party's fields stay the same.
  Payment p = Domestic();
  p.texts["kontrahnazwa"] = "Müller GmbH";
  p.texts["kontrahulica"] = "Hauptstraße 1";
  p.texts["kontrahZipcode"] = "50667";
  p.texts["kontrahNazwaMiasta"] = "Köln";
  p.texts["kontrahNrKonta"] = "";
  p.texts["kontrahbankkonto"] = "DE89 3704 0044 0532 0130 00";
  p.texts["nrdokfin"] = "Faktura 1/2024";
  p.texts["WalutaStr"] = "EUR";
  p.texts["swift"] = "WBKPPLPP";
  p.texts["ISOKrajBanku"] = "DE";
  p.texts["ISOKraju"] = "DE";
  p.texts["SWIFTKlienta"] = "COBADEFFXXX";
  p.texts["OplatyKosztow"] = "SHA";
  return p;
}

std::string ForeignMessage() {
  // The expected message contains ü, ß and ö, so it is converted to ANSI to match the builder's
  // output.
  return rtl::Utf8ToAnsi(
      "{1:F0110901014xxxx0001000001}{2:I100WBKPPLPPxxxxN1}{4:\r\n"
      ":20:REFERENCJE\r\n"
      ":32A:240131EUR1234,56\r\n"
      ":50:FIRMA ABC ul. Dluga 5 00-950\r\n"
      "Warszawa   \r\n"
      ":52D:61109010140000071219812874\r\n"
      "61109010140000071219812874\r\n"
      "EUR1234,56\r\n"
      "A60            DE DE\r\n"
      ":57A:COBADEFFXXX\r\n"
      ":59:/DE89370400440532013000\r\n"
      "Müller GmbH Hauptstraße 1 Köln   \r\n"
      ":70:Faktura 1/2024   \r\n"
      ":71A:SHA\r\n"
      ":72:00 00 00 00\r\n"
      "\r\n"
      "-}$");
}

void DefinePacketFields(rtl::TClientDataSet& dataSet, const std::vector<std::string>& without) {
  // Names are compared without regard to case, so a caller's spelling in without still matches the
  // module's field name.
  auto leftOut = [&](std::string_view name) {
    for (const std::string& w : without)
      if (rtl::SameText(w, name)) return true;
    return false;
  };
  // The transfer fields are copied from the import/export module's CdsImportExport definitions.
  // nrdokfin is declared with 250 characters in place of the module's size.
  const TDDLLBankImportExportPersist module;
  for (const rtl::TFieldDef& def : module.CdsImportExport.FieldDefs())
    if (!leftOut(def.Name)) dataSet.FieldDefs().Add(def.Name, def.DataType, def.Name == "nrdokfin" ? 250 : def.Size);
  // These fields are not among the module's definitions; each is added as a 200-character string
  // unless it is left out.
  for (const char* name : {"WalutaStr", "ISOKrajBanku", "ISOKraju", "SWIFTKlienta", "swift", "OplatyKosztow"})
    if (!leftOut(name)) dataSet.FieldDefs().Add(name, rtl::TFieldType::ftString, 200);
  // The data set is created only after all field definitions have been added.
  dataSet.CreateDataSet();
}

void AppendPayment(rtl::TClientDataSet& dataSet, const Payment& payment) {
  dataSet.Append();
  if (rtl::TField* f = dataSet.FindField("CPozostalo")) f->SetAsFloat(payment.amount);
  // A payment without a date leaves the field null, which the builders read as day zero.
  if (rtl::TField* f = dataSet.FindField("dataplatnosci"); f && payment.date) f->SetAsDateTime(*payment.date);
  for (const auto& [name, value] : payment.texts)
    if (rtl::TField* f = dataSet.FindField(name)) f->SetAsString(rtl::Utf8ToAnsi(value));
  // After Post, the appended record is the current one, which is the record the line builders
  // read.
  dataSet.Post();
}

std::string PacketOf(const std::vector<Payment>& payments, const std::vector<std::string>& without) {
  rtl::TClientDataSet dataSet;
  DefinePacketFields(dataSet, without);
  for (const Payment& p : payments) AppendPayment(dataSet, p);
  return rtl::WriteDataPacket(dataSet);
}

}  // namespace bank::test
