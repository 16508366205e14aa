// The payment exchange plug-in from end to end: the samples exported and
// imported through bankhost, the round trip through the bank, the packets
// and files that fail, and two imports by one loaded library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "SysString.h"
#include "e2e/Host.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePage.h"
#include "platform/DataPacket.h"

namespace {

using e2e::RunHost;

const std::string kSamples = BANK_SAMPLES;
const std::string kExpected = std::string(BANK_FIXTURES) + "/mcashlink/";

// The local time as the header's items write it.
std::string Stamp(std::time_t t, const char* pattern) {
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, pattern, &local);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "the text does not end with CR LF";
  return lines;
}

TEST(Mcashlink, ExportsPlnPaymentsAsElixirLines) {
  const e2e::TempDir dir;
  const auto run = RunHost({"export", "mcashlink", kSamples + "/payments-pln.xml", dir.File("elixir.txt")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "Dane zostały zapisane do pliku\n" + dir.File("elixir.txt") + "\n");
  EXPECT_EQ(e2e::ReadFile(dir.File("elixir.txt")), e2e::ReadFile(kExpected + "payments-pln.txt"));
}

// The whole MT100 file, byte for byte; the clock's digits of the header are
// checked against the time of the run.
TEST(Mcashlink, ExportsEurPaymentsAsMt100File) {
  const e2e::TempDir dir;
  const std::time_t before = std::time(nullptr);
  const auto run = RunHost({"export", "mcashlink", kSamples + "/payments-eur.xml", dir.File("mt100.txt")});
  // time() may read a coarse clock a few milliseconds behind the one the
  // plug-in reads: the second after counts too.
  const std::time_t after = std::time(nullptr) + 1;
  EXPECT_EQ(run.status, 0) << run.err;
  std::string file = e2e::ReadFile(dir.File("mt100.txt"));
  ASSERT_GT(file.size(), 40u);
  const std::string ref = file.substr(7, 12);
  const size_t item7 = file.find("\r\n:07:") + 6;
  const std::string hour = file.substr(item7, 8);
  bool seen = false;
  for (std::time_t t = before; t <= after; ++t) seen = seen || ref == Stamp(t, "%y%m%d%H%M%S");
  EXPECT_TRUE(seen) << ref;
  EXPECT_TRUE(hour == Stamp(before, "%y%m%d%H") || hour == Stamp(after, "%y%m%d%H")) << hour;
  file.replace(item7, 8, "yymmddhh");
  file.replace(7, 12, "yymmddhhnnss");
  EXPECT_EQ(file, e2e::ReadFile(kExpected + "payments-eur.txt"));
}

TEST(Mcashlink, ImportsElixirLinesFromTheBank) {
  const e2e::TempDir dir;
  const auto run = RunHost({"import", "mcashlink", kSamples + "/elixir-from-bank.txt", "-o", dir.File("packet.xml")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(e2e::ReadFile(dir.File("packet.xml")), e2e::ReadFile(kExpected + "elixir-from-bank.xml"));
}

// What the bank gets back into the host: each payment's date, amount,
// beneficiary account, sort code and title block, and the beneficiary block
// whose commas must not shift the fields after it.
TEST(Mcashlink, ExportedPaymentsComeBackFromTheBank) {
  const e2e::TempDir dir;
  ASSERT_EQ(RunHost({"export", "mcashlink", kSamples + "/payments-pln.xml", dir.File("out.txt")}).status, 0);
  std::string returned;
  for (const std::string& line : Lines(e2e::ReadFile(dir.File("out.txt")))) returned += line + R"(,"OK")" + "\r\n";
  e2e::WriteFile(dir.File("back.txt"), returned);
  const auto run = RunHost({"import", "mcashlink", dir.File("back.txt"), "-o", dir.File("packet.xml")});
  ASSERT_EQ(run.status, 0) << run.err;

  rtl::TClientDataSet ds;
  rtl::ReadDataPacket(ds, e2e::ReadFile(dir.File("packet.xml")));
  const std::vector<std::vector<std::string>> expected = {
      {"2024-02-15", "1234,56", "27114020040000300201355387", "11402004", "FV 12/2024 zaplata za uslugi  |||",
       "Jan Kowalski, ul. Polna 1, 00-001|Warszawa   ||"},
      {"2024-02-16", "89,9", "83102028920000510200456782", "10202892", "FV 345/2024 z 2024-02-01 za|dostawe materialow  ||",
       "Zaklad Slusarski Grzes Grzegorz|Zak,  ul. Zrodlana"},
      {"2024-02-16", "15000", "12124010371111001012345678", "12401037", "Czynsz za luty 2024  |||",
       "Spoldzielnia Mieszkaniowa Wrzos,|al.  Grunwaldzka "},
  };
  std::vector<std::vector<std::string>> records;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    records.push_back({ds.FieldByName("dataplatnosci").AsString(), ds.FieldByName("Kwota").AsString(),
                       ds.FieldByName("kontrahNrKonta").AsString(), ds.FieldByName("nrrozliczeniowy").AsString(),
                       ds.FieldByName("nrdokfin").AsString(), ds.FieldByName("HT_Uwagi").AsString()});
    EXPECT_EQ(ds.FieldByName("kontrahnazwa").AsString(),
              "Przedsiebiorstwo Uslugowe Swit Sp.|z  o.o.   |ul. Zolkiewskiego 12|00-950 Lodz");
  }
  EXPECT_EQ(records, expected);
}

// A packet that cannot be exported fails through GetLastFailure and leaves
// no file; the file messages reach the user.
TEST(Mcashlink, ExportFailuresAndFileMessages) {
  const e2e::TempDir dir;
  std::string withoutCurrency = e2e::ReadFile(kSamples + "/payments-pln.xml");
  const std::string field = R"(<FIELD attrname="WalutaStr" fieldtype="string" WIDTH="3"/>)";
  ASSERT_NE(withoutCurrency.find(field), std::string::npos);
  withoutCurrency.erase(withoutCurrency.find(field), field.size());
  for (size_t at; (at = withoutCurrency.find(R"( WalutaStr="PLN")")) != std::string::npos;) withoutCurrency.erase(at, 16);
  e2e::WriteFile(dir.File("no-currency.xml"), withoutCurrency);
  std::string withNul = e2e::ReadFile(kSamples + "/payments-pln.xml");
  const std::string title = R"(nrdokfin="Czynsz za luty 2024")";
  ASSERT_NE(withNul.find(title), std::string::npos);
  withNul.replace(withNul.find(title), title.size(), R"(nrdokfin="Czynsz&#0; za luty 2024")");
  e2e::WriteFile(dir.File("nul.xml"), withNul);
  e2e::WriteFile(dir.File("empty.xml"), "");
  e2e::WriteFile(dir.File("broken.xml"), "<DATAPACKET Version=\"2.0\"><METADATA>");
  const struct {
    std::string packet, failure;
  } failures[] = {
      {"no-currency.xml", "Field 'WalutaStr' not found"},
      {"empty.xml", "Invalid data packet: the packet is empty"},
      // Not cut at the NUL: the payment's title would reach the bank shortened.
      {"nul.xml", "Invalid data packet: a character reference to NUL at byte "},
      {"broken.xml", ""},
  };
  for (const auto& c : failures) {
    const auto run = RunHost({"export", "mcashlink", dir.File(c.packet), dir.File("out.txt")});
    EXPECT_EQ(run.status, 1) << c.packet;
    EXPECT_NE(run.err.find("bankhost: the plug-in reported a failure: " + c.failure), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt"))) << c.packet;
  }

  auto run = RunHost({"export", "mcashlink", kSamples + "/payments-eur.xml", ""});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "Nie zdefiniowano pliku do zapisu\n");
  run = RunHost({"export", "mcashlink", kSamples + "/payments-pln.xml", dir.File("no/such/dir/out.txt")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, e2e::kWriteFailure);
}

// A name with a character outside Windows-1250 cannot be reached: the export
// fails its saving step and the import does not find the file. Nothing is
// written, above all not "?????.txt", which the usual '?' would name.
TEST(Mcashlink, NamesOutsideTheCodePageReachNoFile) {
  const e2e::TempDir dir;
  e2e::WriteFile(dir.File("?????.txt"), "the user's own file");
  auto run = RunHost({"export", "mcashlink", kSamples + "/payments-pln.xml", dir.File("Отчёт.txt")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, e2e::kWriteFailure);
  EXPECT_FALSE(std::filesystem::exists(dir.File("Отчёт.txt")));
  EXPECT_EQ(e2e::ReadFile(dir.File("?????.txt")), "the user's own file");

  e2e::WriteFile(dir.File("Отчёт.txt"), e2e::ReadFile(kSamples + "/elixir-from-bank.txt"));
  run = RunHost({"import", "mcashlink", dir.File("Отчёт.txt"), "-o", dir.File("packet.xml")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "Nie odnaleziono pliku \n\"" + dir.File("?????.txt") + "\"\n");
  EXPECT_EQ(e2e::ReadFile(dir.File("packet.xml")), "");  // no packet came back
}

TEST(Mcashlink, ImportFailuresAndRefusedLines) {
  const e2e::TempDir dir;
  const std::string payment = R"(110,20240131,100,0,0,"A","1","2","3",0,"4","5","51","")";
  e2e::WriteFile(dir.File("big.txt"), payment + "\r\nrefused line\r\n" +
                                          R"(110,20240131,4294967296,0,0,"A","1","2","3",0,"4","5","51","")" + "\r\n");
  auto run = RunHost({"import", "mcashlink", dir.File("big.txt"), "-o", dir.File("packet.xml")});
  EXPECT_EQ(run.status, 1);
  // The refused lines read before the failure come back, without the heading.
  EXPECT_EQ(run.err,
            "Błędna struktura w lini 1 z 3\n"
            "bankhost: the plug-in reported a failure: '4294967296' is not a valid integer value\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("packet.xml")));

  e2e::WriteFile(dir.File("date.txt"), R"(110,20240230,100,0,0,"A","1","2","3",0,"4","5","51","")");
  run = RunHost({"import", "mcashlink", dir.File("date.txt")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "bankhost: the plug-in reported a failure: Invalid argument to date encode\n");

  e2e::WriteFile(dir.File("refused.txt"), payment + "\r\nrefused line\r\n\r\nanother one\r\n" + payment + "\r\n");
  run = RunHost({"import", "mcashlink", dir.File("refused.txt"), "-o", dir.File("packet.xml")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "Wystąpiły błędy:\nBłędna struktura w lini 1 z 5\nBłędna struktura w lini 3 z 5\n");
  rtl::TClientDataSet ds;
  rtl::ReadDataPacket(ds, e2e::ReadFile(dir.File("packet.xml")));
  EXPECT_EQ(ds.RecordCount(), 2);

  run = RunHost({"import", "mcashlink", dir.File("missing.txt")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "Nie odnaleziono pliku \n\"" + dir.File("missing.txt") + "\"\n");
  EXPECT_EQ(run.out, "");
}

// Every import has its own object: a header date read by one import does
// not reach the next one of the same loaded library.
TEST(Mcashlink, HeaderDateLivesForOneImport) {
  const e2e::TempDir dir;
  const std::string payment = R"(110,20240131,100,0,0,"A","1","2","3",0,"4","5","51","")";
  e2e::WriteFile(dir.File("with-header.txt"), "999,20071011\r\n" + payment + "\r\n");
  e2e::WriteFile(dir.File("without.txt"), payment + "\r\n");
  void* lib = dlopen(e2e::PluginPath("mcashlink").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  const auto read = reinterpret_cast<void (*)(BSTR, BSTR*, BSTR*)>(dlsym(lib, "ReadFromFile"));
  std::vector<std::string> dates;
  for (const std::string& file : {dir.File("with-header.txt"), dir.File("without.txt")}) {
    const std::u16string name = rtl::Utf8ToWide(file);
    BSTR fileName = SysAllocStringLen(name.data(), static_cast<uint32_t>(name.size()));
    BSTR packet = nullptr;
    BSTR errors = SysAllocStringLen(u"old", 3);
    read(fileName, &packet, &errors);
    EXPECT_EQ(errors, nullptr);
    ASSERT_NE(packet, nullptr);
    rtl::TClientDataSet ds;
    rtl::ReadDataPacket(ds, rtl::WideToAnsi(std::u16string_view(packet, SysStringLen(packet))));
    dates.push_back(ds.FieldByName("dataplatnosci").AsString());
    SysFreeString(fileName);
    SysFreeString(packet);
  }
  EXPECT_EQ(dates, (std::vector<std::string>{"2007-10-11", "2024-01-31"}));
  dlclose(lib);
}

}  // namespace
