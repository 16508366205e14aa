// The statement import from end to end: the samples through bankhost, and the
// plug-in loaded once and used for several imports, as the host keeps it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "SysString.h"
#include "e2e/Host.h"
#include "platform/CodePage.h"

namespace {

using e2e::RunHost;

// The records of a packet, one <ROW .../> per line.
std::string RowsOf(const std::string& packet) {
  // RowsOf returns a diagnostic string instead of failing when ROWDATA is absent, so the EXPECT_EQ
  // that uses it prints the whole packet.
  const size_t begin = packet.find("<ROWDATA>");
  const size_t end = packet.find("</ROWDATA>");
  if (begin == std::string::npos || end == std::string::npos) return "no ROWDATA in: " + packet;
  std::string rows;
  // Each row runs from '<ROW ' up to and including its '/>', and rows that start at or past
  // </ROWDATA> are left out. Searching again from at + 1 moves past the current row's start;
  // '<ROWDATA>' itself never matches, since no space follows ROW there.
  for (size_t at = packet.find("<ROW ", begin); at != std::string::npos && at < end; at = packet.find("<ROW ", at + 1))
    rows += packet.substr(at, packet.find("/>", at) + 2 - at) + "\n";
  return rows;
}

// Each sample's rows are compared whole and in order, so an extra, missing or reordered attribute
// fails the case.
TEST(StmtImport, TheSamplesGiveTheirRecords) {
  const struct {
    const char* sample;
    const char* rows;  // UTF-8 here; the packet holds 1250
  } cases[] = {
      {"statement-closing-balance.sta",
       R"(<ROW RowState="4" nrdokfin=" FAKTURA VAT 01/2010 ZA DOSTAWĘ MATERIAŁÓW " kontrahnazwa=" HURTOWNIA STALI SP. Z O.O. UL. PRZEMYSŁOWA 7, WARSZAWA " kontrahNrKonta="27114020040000300201355387" dataplatnosci="20100131" Kwota="-1250" kontrIDN="0" info=" FAKTURA VAT 01/2010 ZA DOSTAWĘ MATERIAŁÓW " HT_Uwagi="00012/001  "/>
<ROW RowState="4" nrdokfin=" ZAPŁATA ZA FV 15/2010" kontrahnazwa=" BIURO RACHUNKOWE ANNA NOWAK, KRAKÓW " kontrahNrKonta="12102010260000040200024000" dataplatnosci="20100131" Kwota="3400.5" kontrIDN="0" info=" ZAPŁATA ZA FV 15/2010" HT_Uwagi="00012/001  "/>
)"},
      {"statement-subfields.sta",
       R"(<ROW RowState="4" nrdokfin=" OPŁATA MIESIĘCZNA LUTY 2010 " kontrahnazwa=" BANK " kontrahNrKonta="10501445000000000000000000" dataplatnosci="20100205" Kwota="-150" kontrIDN="0" info=" OPŁATA MIESIĘCZNA LUTY 2010 " HT_Uwagi="00036/001  "/>
<ROW RowState="4" nrdokfin=" FV 2010/02/17 CZĘŚĆ 1 Z 2 ZALICZKA " kontrahnazwa=" PRZEDSIĘBIORSTWO USŁUGOWE ŁÓDŹ, UL. KOŚCIUSZKI 12 " kontrahNrKonta="61109010140000071219812874" dataplatnosci="20100205" Kwota="2500" kontrIDN="0" info=" FV 2010/02/17 CZĘŚĆ 1 Z 2 ZALICZKA " HT_Uwagi="00036/001  "/>
)"},
      {"statement-free-text.sta",
       R"(<ROW RowState="4" nrdokfin=" CZYNSZ ZA 03/2010" kontrahNrKonta="12102010260000040200024000" dataplatnosci="20100308" Kwota="-420" kontrIDN="0" info=" CZYNSZ ZA 03/2010" HT_Uwagi="00045/001  "/>
<ROW RowState="4" nrdokfin=" ZAPŁATA ZA FAKTURĘ 7/2010" kontrahNrKonta="27114020040000300201355387" dataplatnosci="20100308" Kwota="1800" kontrIDN="0" info=" ZAPŁATA ZA FAKTURĘ 7/2010" HT_Uwagi="2010-03-08"/>
)"},
      {"statement-card-payment.sta",
       R"(<ROW RowState="4" nrdokfin=" ZAKUPY SPOŻYWCZE;KARTA" kontrahnazwa=" SKLEP SPOŻYWCZY WARSZAWA " kontrahNrKonta="???" dataplatnosci="20100412" Kwota="-89.9" kontrIDN="0" info=" ZAKUPY SPOŻYWCZE;TRANSAKCJA KARTĄ" HT_Uwagi="00071/001  "/>
)"},
  };
  for (const auto& c : cases) {
    const auto run = RunHost({"import", "stmtimport", std::string(BANK_SAMPLES) + "/" + c.sample});
    EXPECT_EQ(run.status, 0) << c.sample << run.err;
    EXPECT_EQ(run.err, "") << c.sample;
    // The expected rows are converted from UTF-8 to the single-byte code page before comparing,
    // because run.out carries the packet's own bytes.
    EXPECT_EQ(RowsOf(run.out), rtl::Utf8ToAnsi(c.rows)) << c.sample;
  }
}

TEST(StmtImport, RefusedStatementLinesAndFailuresReachTheHost) {
  const e2e::TempDir dir;
  const std::string refused = dir.File("refused.sta");
  // The first :61: entry is a debit of 1,00 and comes out as Kwota -1, while the second has no
  // digits before its decimal comma and is refused. The host still exits 0 and reports the refusal
  // only as text.
  e2e::WriteFile(refused, ":20:X\r\n:61:1001040104DN1,00NTRF\r\n:86:A\r\n:61:1001040104C,00NMSCNONREF//X\r\n:86:B\r\n");
  auto run = RunHost({"import", "stmtimport", refused});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "Wystąpiły błędy:\nBłędna struktura w lini 2 z 3\n");
  EXPECT_NE(run.out.find("Kwota=\"-1\""), std::string::npos);

  const std::string broken = dir.File("broken.sta");
  // A value date the plug-in cannot encode throws instead of being refused, so the whole import
  // fails: status 1, the failure in the host's prefix, and nothing on run.out.
  e2e::WriteFile(broken, ":20:X\r\n:61:1013320132DN1,00NTRF\r\n:86:A\r\n");
  run = RunHost({"import", "stmtimport", broken});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "bankhost: the plug-in reported a failure: Invalid argument to date encode\n");
  EXPECT_EQ(run.out, "");

  run = RunHost({"import", "stmtimport", dir.File("missing.sta")});
  EXPECT_EQ(run.status, 0);
  // The check is on the prefix only, because the message goes on with the file's path.
  EXPECT_EQ(run.err.rfind("Nie odnaleziono pliku", 0), 0u) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST(StmtImport, EveryImportOfTheLoadedLibraryStartsWithoutAStatementNumber) {
  const e2e::TempDir dir;
  // The library is loaded once and ReadFromFile is called on it repeatedly, so any statement
  // number left over from the first import would show in the second.
  void* handle = dlopen(e2e::PluginPath("stmtimport").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  const auto readFromFile = reinterpret_cast<void (*)(BSTR, BSTR*, BSTR*)>(dlsym(handle, "ReadFromFile"));
  ASSERT_NE(readFromFile, nullptr);
  for (const char* number : {"00012/001", "00013/001"}) {
    // The same file name is rewritten each round, so only the :28C: number differs between the two
    // imports.
    const std::string file = dir.File(std::string("statement.sta"));
    e2e::WriteFile(file, std::string(":20:X\r\n:28C:") + number +
                             "\r\n:60F:C100101PLN1,00\r\n:61:1001040104D1,00NTRF\r\n:86:A\r\n");
    const std::u16string name = rtl::Utf8ToWide(file);
    BSTR fileName = SysAllocStringLen(name.data(), static_cast<uint32_t>(name.size()));
    BSTR packet = nullptr;
    BSTR errors = nullptr;
    readFromFile(fileName, &packet, &errors);
    ASSERT_NE(packet, nullptr);
    // The packet is turned back into single bytes so that find can compare it with the ASCII
    // statement number.
    const std::string text = rtl::WideToAnsi(std::u16string_view(packet, SysStringLen(packet)));
    // Each packet must carry its own :28C: number, padded with two spaces, in HT_Uwagi. With
    // "00012/001" first, a leftover would make the second round fail on "00013/001".
    EXPECT_NE(text.find(std::string("HT_Uwagi=\"") + number + "  \""), std::string::npos) << text;
    // errors stays null when no line is refused, so the plug-in allocates an error string only
    // when there is something to report.
    EXPECT_EQ(errors, nullptr);
    SysFreeString(fileName);
    SysFreeString(packet);
    SysFreeString(errors);
  }
  dlclose(handle);
}

}  // namespace
