// Throughput of the XML data packet both ways: a transfer data set of 10,000
// and of 100,000 records written with GetDataSetXML and read back with
// SetDataSetXML. Equal MB/s at both sizes means the roads grow linearly.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "framework/D_DLLBankImportExportPersist.h"
#include "lib/JCDS_XMLUtils.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"

namespace {

using Clock = std::chrono::steady_clock;

// Appends count records whose values cycle: names and cities by i % 3, the counterparty symbol by
// i % 5000, and the date over 366 days from 2024-01-01, so i = 365 falls on December 31. For i =
// 1001, CPozostalo is 1235.56, Kwota is -1235.56, CRozliczone is 0.01 and kontrSymbol is K1001.
void Fill(rtl::TClientDataSet& ds, int count) {
  // Converting the texts once here keeps the conversion out of the per-record loop.
  const std::string names[] = {rtl::Utf8ToAnsi("Przedsiębiorstwo Handlowo-Usługowe \"Żółw\" Sp. z o.o."),
                               rtl::Utf8ToAnsi("Zakład Ślusarski Łukasz Wójcik"),
                               rtl::Utf8ToAnsi("Spółdzielnia Mleczarska w Łańcucie")};
  const std::string cities[] = {rtl::Utf8ToAnsi("Łódź"), rtl::Utf8ToAnsi("Kraków"), rtl::Utf8ToAnsi("Gdańsk")};
  const std::string street = rtl::Utf8ToAnsi("ul. Świętokrzyska 12 m. 4");
  const std::string ourName = rtl::Utf8ToAnsi("Biuro Rachunkowe \"Księgowość & Płace\"");
  const std::string ourBank = rtl::Utf8ToAnsi("Bank Spółdzielczy w Żyrardowie");
  const std::string title = rtl::Utf8ToAnsi("Zapłata za fakturę ");
  for (int i = 0; i < count; ++i) {
    ds.Append();
    ds.FieldByName("CPozostalo").SetAsFloat(1234.56 + i % 1000);
    ds.FieldByName("nrdokfin").SetAsString(title + "FV/" + rtl::IntToStr(i) + "/2024");
    ds.FieldByName("NaszeKonto").SetAsString("PL61109010140000071219812874");
    ds.FieldByName("CRozliczone").SetAsFloat(0.01 * (i % 500));
    ds.FieldByName("kontrSymbol").SetAsString("K" + rtl::IntToStr(i % 5000));
    ds.FieldByName("kontrahnazwa").SetAsString(names[i % 3]);
    ds.FieldByName("kontrahNazwaMiasta").SetAsString(cities[i % 3]);
    ds.FieldByName("kontrahulica").SetAsString(street);
    ds.FieldByName("kontrahbanknazwa").SetAsString(ourBank);
    ds.FieldByName("kontrahbankkonto").SetAsString("27114020040000300201355387");
    ds.FieldByName("kontrahNrKonta").SetAsString("27114020040000300201355387");
    ds.FieldByName("kontrahNIP").SetAsString("526-10-40-828");
    ds.FieldByName("kontrahZipcode").SetAsString("90-001");
    ds.FieldByName("NaszaNazwa").SetAsString(ourName);
    ds.FieldByName("NaszAdres").SetAsString(street);
    ds.FieldByName("NaszZipCode").SetAsString("00-950");
    ds.FieldByName("NaszeMiasto").SetAsString("Warszawa");
    // 2024 has 366 days, so i % 366 covers the whole year once per cycle.
    ds.FieldByName("dataplatnosci").SetAsDateTime(rtl::EncodeDate(2024, 1, 1) + i % 366);
    ds.FieldByName("NaszBank").SetAsString(ourBank);
    ds.FieldByName("kontrGUID").SetAsString("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    // Kwota is the negated CPozostalo of the same record.
    ds.FieldByName("Kwota").SetAsFloat(-(1234.56 + i % 1000));
    ds.FieldByName("kontrIDN").SetAsInteger(i);
    ds.FieldByName("nrrozliczeniowy").SetAsString("11402004");
    ds.FieldByName("info").SetAsString(title + rtl::IntToStr(i));
    ds.FieldByName("HT_Uwagi").SetAsString("2024-01-31");
    ds.Post();
  }
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The field names that Fill sets must exist among the module's CdsImportExport definitions, which
// CreateDataSet turns into an empty data set before any Append.
void Run(int count) {
  bank::TDDLLBankImportExportPersist module;
  module.CdsImportExport.CreateDataSet();
  Fill(module.CdsImportExport, count);

  // The best of three runs, so that a busy machine disturbs the figures less.
  std::string xml;
  // The 1e9 start values let the first run's times win the min.
  double write = 1e9, read = 1e9;
  for (int run = 0; run < 3; ++run) {
    auto start = Clock::now();
    // The write time is the serialization of the filled data set alone.
    xml = bank::GetDataSetXML(module.CdsImportExport);
    write = std::min(write, Seconds(start));

    // A fresh empty data set is made each run before the clock starts, so the read time covers
    // only SetDataSetXML.
    rtl::TClientDataSet copy;
    start = Clock::now();
    bank::SetDataSetXML(copy, xml);
    read = std::min(read, Seconds(start));
    // A short read is reported, but the run goes on.
    if (copy.RecordCount() != count) std::printf("read %d records of %d!\n", copy.RecordCount(), count);
  }

  // The size comes from the last run's packet, and the rates use the best times of the three.
  const double mb = static_cast<double>(xml.size()) / 1e6;
  std::printf("%7d records, %7.1f MB packet: write %7.1f MB/s %9.0f records/s | read %7.1f MB/s %9.0f records/s\n",
              count, mb, mb / write, count / write, mb / read, count / read);
}

}  // namespace

// Two sizes, so the two rate lines can be compared.
int main() {
  Run(10000);
  Run(100000);
}
