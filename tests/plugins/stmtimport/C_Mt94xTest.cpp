/*
 * Tests the MT940 reader by writing statement bytes to a temporary file, importing them with
 * ImportFromFile and reading the resulting packet back as one field map per record. Statement and
 * ClosedStatement build the text with CRLF line ends. Mt940Test::Import writes the file and
 * ImportFile runs a reader configured as the plug-in configures it, turning an rtl::Exception into
 * the failure text. Rows parses the packet only when no failure ended the import. SetUp installs a
 * message sink and clears StatementNo before every test, and TearDown restores the previous sink,
 * so each test starts without a sink or statement number left by an earlier one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/D_DLLBankImportExportPersist.h"
#include "lib/JCDS_XMLUtils.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/MessageSink.h"
#include "stmtimport/C_Mt94x.h"

namespace bank {
namespace {

using Fields = std::map<std::string, std::string>;

// Expected Polish texts are written in UTF-8 here, while the reader's errors and fields are
// compared as ANSI text, so expected texts pass through this conversion first.
std::string A(std::string_view utf8) { return rtl::Utf8ToAnsi(utf8); }

// Statement lines joined with the file's line ends.
std::string Statement(std::initializer_list<std::string_view> lines) {
  // Every line gets "\r\n", the last one too, so the text ends with a line end; an empty list
  // gives an empty string.
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// The usual statement around some entries: header with number and opening
// balance, and the closing balance of 31 January 2010 behind them.
std::string ClosedStatement(std::initializer_list<std::string_view> entries, std::string_view number = "00012/001") {
  // Example: ClosedStatement({e}) gives six lines: :20:, :25:, :28C: with the number, the opening
  // balance :60F: of 2010-01-01, e, and the closing balance :62F: of 2010-01-31.
  std::string text = Statement({":20:ST1", ":25:/PL61109010140000071219812874"});
  text += ":28C:" + std::string(number) + "\r\n";
  text += Statement({":60F:C100101PLN1,00"});
  for (std::string_view line : entries) {
    text += line;
    text += "\r\n";
  }
  return text + Statement({":62F:C100131PLN1,00"});
}

struct Imported {
  std::vector<Fields> rows;  // the non-null fields of each record, as text
  // Record refusals are gathered here even when a failure ends the import, because ImportFile
  // converts the errors whether or not it caught an exception.
  std::string errors;        // 1250
  std::string failure;       // the message of an exception that ended the import
  // Starts as the value passed to Import, "untouched" by default, and is what ImportFromFile
  // writes into; a test that sees "untouched" afterwards knows no packet was written.
  rtl::WideString xml;
};

class Mt940Test : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the directory name keeps test processes running side by side from writing
    // the same statement file.
    dir_ = std::filesystem::temp_directory_path() / ("mt940_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // The previous sink is kept so that TearDown can put it back; messages collects every text the
    // code under test reports.
    previousSink_ = rtl::SetMessageSink([this](std::string_view text) { messages.emplace_back(text); });
    StatementNo.clear();
  }
  void TearDown() override {
    // The sink is restored first, and the directory with the statement file is then removed.
    rtl::SetMessageSink(previousSink_);
    std::filesystem::remove_all(dir_);
  }

  // Imports the bytes as the plug-in's ReadFromFile does.
  Imported Import(const std::string& bytes, int32_t mode = 1, rtl::WideString xml = u"untouched") {
    // Every call rewrites the same statement.sta, so the second import in a test reads only the
    // second text.
    const std::string file = (dir_ / "statement.sta").string();
    rtl::WriteFileBytes(file, bytes);
    return ImportFile(file, mode, std::move(xml));
  }

  // RecordSeparator ":61:" splits the file into record texts at each statement line, as the
  // plug-in does; mode sets AccountLookupMode, 1 by default.
  Imported ImportFile(const std::string& file, int32_t mode = 1, rtl::WideString xml = u"untouched") {
    TMT940 reader;
    reader.RecordSeparator = ":61:";
    reader.AccountLookupMode = mode;
    Imported result;
    rtl::WideString errors;
    result.xml = std::move(xml);
    try {
      // Only rtl::Exception is caught: its message becomes failure, and any other exception leaves
      // the test.
      reader.ImportFromFile(file, result.xml, errors);
    } catch (const rtl::Exception& e) {
      result.failure = e.Message();
    }
    result.errors = rtl::WideToAnsi(errors);
    // After a failure xml still holds the value passed in, not a packet, so Rows is not asked to
    // parse it.
    if (result.failure.empty()) result.rows = Rows(rtl::WideToAnsi(result.xml));
    return result;
  }

  // Loads the packet into a fresh dataset and walks it from First to Eof. Only non-null fields are
  // kept, so a null field is simply absent and tests check it with count(name) == 0.
  static std::vector<Fields> Rows(const std::string& packet) {
    rtl::TClientDataSet dataSet;
    ApplyDataSetXML(dataSet, packet);
    std::vector<Fields> rows;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
      Fields row;
      for (int i = 0; i < dataSet.FieldCount(); ++i)
        if (!dataSet.Fields(i).IsNull()) row[dataSet.Fields(i).FieldName()] = dataSet.Fields(i).AsString();
      rows.push_back(std::move(row));
    }
    return rows;
  }

  std::vector<std::string> messages;

 private:
  std::filesystem::path dir_;
  rtl::MessageSink previousSink_;
};

// Every expected field must be in the row with this text; an empty expected
// text means the field is null.
void ExpectFields(const Fields& row, const Fields& expected, const std::string& what) {
  // A missing field compares as an empty string, so {"HT_Uwagi", ""} passes when the record has
  // HT_Uwagi null.
  for (const auto& [name, text] : expected) {
    const auto it = row.find(name);
    EXPECT_EQ(it == row.end() ? std::string() : it->second, text) << what << ": " << name;
  }
}

// ---- which texts become records -------------------------------------------

TEST_F(Mt940Test, RecordTextsWithAnInformationTextBecomeRecords) {
  // ImportLine is called directly, outside an import, with an empty whole text. The record texts
  // have the form ImportLine receives during an import, with "  (x)" between the former lines.
  TMT940 reader;
  reader.RecordSeparator = ":61:";
  TDDLLBankImportExportPersist module;
  module.CdsImportExport.CreateDataSet();
  // A header text is accepted with :28C: but adds no record; a text with "::" after ":86" or with
  // no ":86" at all is refused.
  const struct {
    const char* line;
    bool accepted;
    int records;
  } cases[] = {
      {"1001040104DN1,00NTRF  (x):86:PRZELEW  (x)", true, 1},
      {"1001040104DN1,00NTRF  (x):86::PRZELEW  (x)", false, 0},  // "::" refuses it
      {"1001040104DN1,00NTRF  (x)", false, 0},                   // no ":86"
      {":20:X  (x):25:/PL1  (x):28C:1/1 CYC  (x)", true, 0},     // a header: accepted, no record
      {":20:X  (x):25:/PL1  (x)", false, 0},
  };
  for (const auto& c : cases) {
    // Counting before and after each call shows how many records that one text added. The state
    // check shows that even a refused text does not leave the dataset in insert mode with a
    // half-filled record.
    const int before = module.CdsImportExport.RecordCount();
    EXPECT_EQ(reader.ImportLine(c.line, module.CdsImportExport, ""), c.accepted) << c.line;
    EXPECT_NE(module.CdsImportExport.State(), rtl::TDataSetState::dsInsert) << c.line;
    EXPECT_EQ(module.CdsImportExport.RecordCount() - before, c.records) << c.line;
  }
}

TEST_F(Mt940Test, RefusedRecordTextsAreReportedByIndex) {
  // The file splits into four record texts: the header before the first ":61:" is text 0, and the
  // entries are texts 1 to 3. The "::" entry is therefore reported as "lini 2 z 4", and the other
  // two entries still become records.
  const Imported result = Import(ClosedStatement({
      ":61:1001040104DN1,00NTRFNONREF",
      ":86:020^20A^",
      ":61:1001040104DN2,00NTRFNONREF",
      ":86::BROKEN",
      ":61:1001040104DN3,00NTRFNONREF",
      ":86:020^20C^",
  }));
  ASSERT_EQ(result.failure, "");
  ASSERT_EQ(result.rows.size(), 2u);
  EXPECT_EQ(result.rows[0].at("Kwota"), "-1");
  EXPECT_EQ(result.rows[1].at("Kwota"), "-3");
  // Each reported line is preceded by "\r" under the heading; the gathered errors carry no heading
  // when a failure ends the import, as in AFailureKeepsTheErrorLinesGatheredBeforeIt.
  EXPECT_EQ(result.errors, A("Wystąpiły błędy:\rBłędna struktura w lini 2 z 4"));
}

TEST_F(Mt940Test, AFileWithoutStatementLinesGivesNoRecordAndNoError) {
  // A header with no statement lines and a completely empty file both give no failure, no record
  // and an empty error text.
  for (const std::string& text :
       {Statement({":20:ST1", ":25:/PL1", ":28C:1/1", ":60F:C100101PLN1,00"}), std::string()}) {
    const Imported result = Import(text);
    EXPECT_EQ(result.failure, "");
    EXPECT_TRUE(result.rows.empty());
    EXPECT_EQ(result.errors, "");
  }
}

// ---- the statement date and the date states -------------------------------

TEST_F(Mt940Test, TheFirstClosingBalanceDatesEveryRecord) {
  const std::string entries = Statement({
      ":61:1001040104DN100,00NTRFNONREF",
      ":86:020^20A^",
      ":61:1001150115CN250,50NTRFNONREF",
      ":86:020^20B^",
  });
  const std::string header = Statement({":20:ST1", ":25:/PL1", ":28C:00012/001", ":60F:C100101PLN1,00"});
  // Date precedence: the first closing balance dates every record (the second :62F: of 2010-02-28
  // is ignored). Without any :62F:, the opening balance 2010-01-01 serves. Without either balance,
  // each entry's own value date is used, 2010-01-04 and 2010-01-15.
  const struct {
    std::string text;
    const char* first;
    const char* second;
  } cases[] = {
      {header + entries + Statement({":62F:C100131PLN1,00", ":62F:C100228PLN1,00"}), "2010-01-31", "2010-01-31"},
      {header + entries, "2010-01-01", "2010-01-01"},                              // the opening balance serves
      {Statement({":20:ST1", ":25:/PL1"}) + entries, "2010-01-04", "2010-01-15"},  // each entry's own
  };
  for (const auto& c : cases) {
    const Imported result = Import(c.text);
    ASSERT_EQ(result.failure, "");
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.rows[0].at("dataplatnosci"), c.first);
    EXPECT_EQ(result.rows[1].at("dataplatnosci"), c.second);
    EXPECT_EQ(result.rows[0].at("Kwota"), "-100");
    // "250,50" comes back as "250,5": the packet text has a decimal comma and no trailing zeros.
    EXPECT_EQ(result.rows[1].at("Kwota"), "250,5");
  }
}

TEST_F(Mt940Test, WithoutBalancesTheEntryGivesTheDate) {
  const struct {
    const char* entry;
    const char* date;
    const char* remarks;
    const char* amount;
  } cases[] = {
      {":61:1001050105CN100,00NTRFNONREF", "2010-01-05", "2010-01-05", "100"},  // mark and N after the entry date
      {":61:1001050107C100,00NTRFNONREF", "2010-01-07", "", "100"},             // the entry date
      {":61:100105D100,00NTRFNONREF", "2010-01-05", "", "-100"},                // the value date alone
      {":61:100115D99,99NTRF", "2010-01-15", "", "-99,99"},  // the window starts at the day's second digit
  };
  for (const auto& c : cases) {
    // There is no :28C: and no balance here, so HT_Uwagi is null unless the entry's layout puts
    // its date there, as the first case with "CN" after the entry date does.
    const Imported result = Import(Statement({":20:ST1", ":25:/PL1", c.entry, ":86:020^20TYTUL^"}));
    ASSERT_EQ(result.failure, "") << c.entry;
    ASSERT_EQ(result.rows.size(), 1u) << c.entry;
    ExpectFields(result.rows[0], {{"dataplatnosci", c.date}, {"HT_Uwagi", c.remarks}, {"Kwota", c.amount}}, c.entry);
  }
}

TEST_F(Mt940Test, DatesThatAreNoDatesEndTheImport) {
  // A balance or entry date that cannot be read raises an exception. Letters where digits are
  // expected, as in "10AB01", give the integer message. Month 13 or day 32, as in "101301" or
  // "1013320132", give the date-encode message. The exception ends the import before any packet is
  // written.
  const struct {
    std::string text;
    const char* failure;
  } cases[] = {
      {Statement({":20:ST1", ":60F:C10AB01PLN1,00", ":61:1001040104DN1,00NTRF", ":86:X"}),
       "'AB' is not a valid integer value"},
      {Statement({":20:ST1", ":61:1001040104DN1,00NTRF", ":86:X", ":62F:C101301PLN1,00"}),
       "Invalid argument to date encode"},
      {Statement({":20:ST1", ":61:1013320132DN1,00NTRF", ":86:X"}), "Invalid argument to date encode"},
      {Statement({":20:ST1", ":61:10AB05D100,00NTRF", ":86:X"}), "'AB' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    const Imported result = Import(c.text);
    EXPECT_EQ(result.failure, c.failure) << c.text;
    EXPECT_EQ(result.xml, u"untouched") << c.text;
  }
}

TEST_F(Mt940Test, AFailureKeepsTheErrorLinesGatheredBeforeIt) {
  // The first entry is refused as text 1 of 3. The second entry's "IPH: XXABC;" then raises,
  // because the identifier is read as an integer. The refusal line survives without the "Wystąpiły
  // błędy:" heading.
  const Imported result = Import(Statement({
      ":20:ST1",
      ":61:1001040104DN1,00NTRF",
      ":86::BROKEN",
      ":61:1001040104DN1,00NTRF",
      ":86:IPH: XXABC;",
  }));
  EXPECT_EQ(result.failure, "'ABC' is not a valid integer value");
  EXPECT_EQ(result.errors, A("Błędna struktura w lini 1 z 3"));
  EXPECT_EQ(result.xml, u"untouched");
}

// ---- the statement number -------------------------------------------------

TEST_F(Mt940Test, TheFirstStatementNumberOfAnImportIsEveryRecordsRemark) {
  // A second statement in the same file: its number stands in a record text
  // after the first one was found.
  const std::string text = Statement({
      ":20:ST1",
      ":25:/PL1",
      ":28C:00012/001",
      ":60F:C100101PLN1,00",
      ":61:1001040104DN1,00NTRF",
      ":86:020^20A^",
      ":62F:C100131PLN1,00",
      ":20:ST2",
      ":25:/PL1",
      ":28C:00013/001",
      ":60F:C100131PLN1,00",
      ":61:1002040204DN2,00NTRF",
      ":86:020^20B^",
      ":62F:C100228PLN1,00",
  });
  // One import of both statements: the number stored is 00012/001, followed by two spaces, and
  // both records carry it.
  const Imported first = Import(text);
  ASSERT_EQ(first.rows.size(), 2u);
  EXPECT_EQ(first.rows[0].at("HT_Uwagi"), "00012/001  ");
  EXPECT_EQ(first.rows[1].at("HT_Uwagi"), "00012/001  ");

  // The next import of the loaded library starts without a number.
  const Imported next = Import(ClosedStatement({":61:1001040104DN1,00NTRF", ":86:020^20A^"}, "00099/001"));
  ASSERT_EQ(next.rows.size(), 1u);
  EXPECT_EQ(next.rows[0].at("HT_Uwagi"), "00099/001  ");
  // With no :28C: the remark is null, which shows that "00099/001" from the previous import in
  // this test was not kept.
  const Imported without =
      Import(Statement({":20:ST1", ":61:1001040104DN1,00NTRF", ":86:020^20A^", ":62F:C100131PLN1,00"}));
  ASSERT_EQ(without.rows.size(), 1u);
  EXPECT_EQ(without.rows[0].count("HT_Uwagi"), 0u);
}

TEST_F(Mt940Test, AShortStatementNumberTagIsCutAtTheLineEnd) {
  // The short ":28:" tag is read as well; its number ends at the line end and gets the same two
  // trailing spaces.
  const Imported result =
      Import(Statement({":20:ST1", ":28:00045", ":60F:C100101PLN1,00", ":61:1001040104D1,00NTRF", ":86:020^20A^"}));
  ASSERT_EQ(result.rows.size(), 1u);
  EXPECT_EQ(result.rows[0].at("HT_Uwagi"), "00045  ");
}

// ---- the amount ------------------------------------------------------------

TEST_F(Mt940Test, AmountsAndTheirSigns) {
  // D and RC amounts become negative, C and RD positive. A funds-code letter after the mark, such
  // as X in "DX", is skipped. Whole amounts lose ",00", so "100,00" is "-100".
  const struct {
    const char* entry;
    const char* amount;
  } cases[] = {
      {":61:1001040104DN100,00NTRFNONREF", "-100"},
      {":61:1001040104CN250,50NTRFNONREF", "250,5"},
      {":61:1001040104DN100,NTRFNONREF", "-100"},  // a whole amount written with its comma only
      {":61:1001040104CN7,5NTRFNONREF", "7,5"},
      // The type or reference holds C or D and N, and the window misses the
      // amount: the entry's own layout gives it.
      {":61:1001040104C250,00NMSCNONREF//X", "250"},
      {":61:1001040104D150,00NMSCNONREF//X", "-150"},
      {":61:100104C300,00NTRFREFDN123", "300"},
      {":61:1001040104RC50,00NMSCNONREF//X", "-50"},  // a reversed credit is a debit
      {":61:1001040104RD50,00NMSCNONREF//X", "50"},
      {":61:1001040104DX75,25NMSCNONREF//X", "-75,25"},  // a funds-code letter
      {":61:1001040104RC50,00NMSCNONREF", "-50"},
      // Entries of real statements that the window reads wrong: the amount
      // zero-padded to 15 digits behind a funds code, a funds code D after the
      // mark C, "DN" in a reference, an amount without decimals, reversals.
      {":61:2402280228DR000000002843,84N645NONREF", "-2843,84"},
      {":61:240228CD000000002843,84NTRF", "2843,84"},
      {":61:1001050107C250,00NTRF//DN5,/X", "250"},
      {":61:1105240524D9,N192NONREF", "-9"},
      {":61:1409010902DR000000000001,62NTRF", "-1,62"},
      {":61:0709040904RCR204,88NRTINONREF", "-204,88"},
      {":61:1001021024D58439940742565,NTRF", "-58439940742565"},
      {":61:100104D12345678901,99NMSCNONREF", "-12345678901,99"},
      {":61:100104D12345678901234,NMSCNONREF//X", "-12345678901234"},  // SWIFT's 15 characters
  };
  for (const auto& c : cases) {
    // The information text has a title (^20) and a name (^32), so each case also checks that
    // reading continues correctly after the amount.
    const Imported result = Import(ClosedStatement({c.entry, ":86:020^20TYTUL^32NAZWA^"}));
    ASSERT_EQ(result.failure, "") << c.entry;
    ASSERT_EQ(result.rows.size(), 1u) << c.entry;
    // The parse goes on after the amount: title and name are there.
    ExpectFields(result.rows[0], {{"Kwota", c.amount}, {"nrdokfin", " TYTUL"}, {"kontrahnazwa", " NAZWA "}}, c.entry);
    EXPECT_EQ(result.errors, "") << c.entry;
  }
  // The packet holds the double nearest to the amount, not one a unit off.
  const Imported large = Import(ClosedStatement({":61:1001021024D58439940742565,NTRF", ":86:020^20A^"}));
  // A 14-digit whole amount must appear in the packet attribute exactly as written.
  EXPECT_NE(rtl::WideToAnsi(large.xml).find(R"(Kwota="-58439940742565")"), std::string::npos);
}

TEST_F(Mt940Test, AnEntryWithoutAReadableAmountIsRefused) {
  // Refused layouts: truncated entries, no digit before the comma, no amount, no mark, 16 whole
  // digits, 15 whole digits plus the comma, which is more than SWIFT's 15 characters, and five
  // decimals.
  for (const char* entry : {":61:", ":61:10", ":61:1001040104",  // truncated entries
                            ":61:1001040104C,50NMSCNONREF", ":61:1001040104CNONREF", ":61:1001040104X,00NMSC",
                            ":61:1001040104C1234567890123456,00NMSC", ":61:1001040104C123456789012345,NMSCNONREF//X",
                            ":61:1001040104C1,00001NMSCNONREF//X"}) {
    const Imported result =
        Import(ClosedStatement({":61:1001040104DN1,00NTRF", ":86:020^20A^", entry, ":86:020^20B^"}));
    ASSERT_EQ(result.failure, "") << entry;
    ASSERT_EQ(result.rows.size(), 1u) << entry;  // nothing half-filled reaches the packet
    EXPECT_EQ(result.rows[0].at("Kwota"), "-1") << entry;
    EXPECT_EQ(result.errors, A("Wystąpiły błędy:\rBłędna struktura w lini 2 z 3")) << entry;
  }
}

// ---- the counterparty identifier ------------------------------------------

TEST_F(Mt940Test, TheCounterpartyIdentifier) {
  const struct {
    // kontrIDN is "0" when the text has no "IPH:" identifier, and also when no ';' falls within
    // the 20 characters after "XX".
    const char* info;
    const char* identifier;
  } cases[] = {
      {":86:IPH: XX12300000000;", "123"},         {":86:IPH: XX123400000000;", "-1234"},
      {":86:IPH: XX00001234;", "1234"},           {":86:PRZELEW", "0"},
      {":86:IPH: XX123456789012345678901;", "0"},  // no ';' within the 20 characters
  };
  for (const auto& c : cases) {
    // Here the information text is the last one in the file, so the closing balance follows it in
    // the same record text.
    const Imported result = Import(ClosedStatement({":61:1001040104DN1,00NTRF", c.info}));
    ASSERT_EQ(result.failure, "") << c.info;
    ASSERT_EQ(result.rows.size(), 1u) << c.info;
    EXPECT_EQ(result.rows[0].at("kontrIDN"), c.identifier) << c.info;
  }
}

// ---- accounts, titles and names -------------------------------------------

TEST_F(Mt940Test, CounterpartyTitleAndNameFromTheInformationText) {
  const struct {
    const char* what;
    // Each case gives the information text's lines and only the fields to check; an empty expected
    // text means the field must be null.
    std::vector<std::string_view> info;
    Fields expected;
  } cases[] = {
      {"sub-fields with ^",
       {":86:020^00PRZELEW^20FAKTURA 15/09^21ZA USLUGI^32JAN KOWALSKI^33UL. POLNA 1^38PL61109010140000071219812874"},
       {{"kontrahNrKonta", "61109010140000071219812874"},
        {"nrdokfin", " FAKTURA 15/09 ZA USLUGI"},
        {"info", " FAKTURA 15/09 ZA USLUGI"},
        {"kontrahnazwa", " JAN KOWALSKI UL. POLNA 1 "}}},
      {"sub-fields with ~",
       {":86:020~00PRZELEW~20FAKTURA 15/09~21ZA USLUGI~32JAN KOWALSKI~33UL. POLNA 1~38PL61109010140000071219812874"},
       {{"kontrahNrKonta", "61109010140000071219812874"},
        {"nrdokfin", " FAKTURA 15/09 ZA USLUGI"},
        {"kontrahnazwa", " JAN KOWALSKI UL. POLNA 1 "}}},
      {"a name part counts only with a separator behind it",
       {":86:020^00PRZELEW^20FAKTURA 15/09^21ZA USLUGI^32JAN KOWALSKI^33UL. POLNA 1"},
       {{"kontrahNrKonta", "020^00PRZELEW^20FAKTURA150"}, {"kontrahnazwa", " JAN KOWALSKI "}}},
      {"sub-fields over several lines, account 31",
       {":86:020^00PRZELEW^20FV 1/2010^21CZESC 1^22ZALICZKA^", "^32FIRMA^3112102010260000040200024000^"},
       {{"kontrahNrKonta", "12102010260000040200024000"},
        {"nrdokfin", " FV 1/2010 CZESC 1 ZALICZKA "},
        {"kontrahnazwa", " FIRMA "}}},
      // The '~' sub-fields are not read; the free-form title takes the one line.
      {"a ^ anywhere wins over ~",
       {":86:020~20TYTUL~32NAZWA~^"},
       {{"nrdokfin", ":86:020~20TYTUL~32NAZWA~^  "},
        {"kontrahnazwa", ""},
        {"kontrahNrKonta", "020~20TYTUL~32NAZWA~^"}}},
      {"free-text title and account",
       {":86:PRZELEW; RACH.: 12 1020 1026 0000 0402 0002 4000; TYTUL: Zaplata za fakture; NADAWCA X"},
       {{"kontrahNrKonta", "12102010260000040200024000"}, {"nrdokfin", " Zaplata za fakture"}}},
      {"an identifier's account gives way to the free-text account",
       {":86:IPH: XX00001234; RACH.: 27 1140 2004 0000 3002 0135 5387; TYTUL: X"},
       {{"kontrIDN", "1234"}, {"kontrahNrKonta", "27114020040000300201355387"}}},
      {"a card payment",
       {":86:152^00TRANSAKCJA KARTA CARD NO.: 4556 XXXX 1234^20ZAKUPY^32SKLEP^"},
       {{"kontrahNrKonta", "???"},
        {"nrdokfin", " ZAKUPY;KARTA"},
        {"info", A(" ZAKUPY;TRANSAKCJA KARTĄ")},
        {"kontrahnazwa", " SKLEP "}}},
      {"the transfer fee", {":86:824^00OPLATA"}, {{"nrdokfin", A(" OPŁATA ZA PRZELEW ELIXIR")}}},
      {"the bank charge", {":86:204^20PROWIZJA^"}, {{"nrdokfin", " PROWIZJA |prowizja banku"}}},
      {"a tax refund", {":86:341 ZWROT PODATKU; X"}, {{"nrdokfin", "ZWROT PODATKU"}}},
      {"/PY/ title",
       {":86:/PY/FAKTURA 12/2010/BI/123/"},
       {{"nrdokfin", "FAKTURA 12/2010"}, {"HT_Uwagi", "2010-01-31"}}},
      {"/BI/ account and /BN/ name",
       {":86:/BI/12 1020-1026 0000 0402 0002 4000/BN/KOWALSKI JAN SPOLKA/"},
       {{"kontrahNrKonta", "12102010260000040200024000"}, {"kontrahnazwa", "KOWALSKI JAN SPOLKA"}}},
      {"short /BI/ and /BN/ give way to /AB3/ and /BO/",
       {":86:/BI/123/AB3/PL 61-1090/BN/ABC/BO/NAZWA ODBIORCY DLUGA ZBYT BARDZO"},
       {{"kontrahNrKonta", "PL611090"}, {"kontrahnazwa", "NAZWA ODBIORCY DLUGA ZBYT"}}},
  };
  for (const auto& c : cases) {
    std::string text =
        Statement({":20:ST1", ":25:/PL1", ":28C:00012/001", ":60F:C100101PLN1,00", ":61:1001040104DN1,00NTRF"});
    // Information lines are added one after another with CRLF, so several lines make up one record
    // text.
    for (std::string_view line : c.info) text += std::string(line) + "\r\n";
    // Another entry behind it keeps the closing balance out of this record text.
    text += Statement({":61:1001040104DN2,00NTRF", ":86:020^20B^", ":62F:C100131PLN1,00"});
    const Imported result = Import(text);
    ASSERT_EQ(result.failure, "") << c.what;
    ASSERT_EQ(result.rows.size(), 2u) << c.what;
    ExpectFields(result.rows[0], c.expected, c.what);
  }
}

TEST_F(Mt940Test, EntriesThatCarryTheirEntryDateTakeTitleAndAccountFromMarkers) {
  // No :28C: here, and the layout "0105CN" (entry date, then mark and N) puts the entry date
  // 2010-01-05 into HT_Uwagi. The account and title are read from "FROM ACC.:" and "TITLE:".
  const Imported result = Import(Statement({
      ":20:ST1",
      ":61:1001050105CN100,00NTRF",
      ":86:FROM ACC.: 12345678901234567890123456; TITLE: ABONAMENT; X",
  }));
  ASSERT_EQ(result.rows.size(), 1u);
  ExpectFields(
      result.rows[0],
      {{"kontrahNrKonta", "12345678901234567890123456"}, {"nrdokfin", " ABONAMENT"}, {"HT_Uwagi", "2010-01-05"}},
      "state 4");
}

TEST_F(Mt940Test, LookupModeZeroReadsTheLowerCaseMarkerWhenTheUpperCaseOneGivesNothing) {
  const Imported result = Import(ClosedStatement({
                                     ":61:1001040104DN1,00NTRF",
                                     ":86:przelew z rachunku rach.: 12 1020 1026 0000 0402 0002 4000; tyt.: czynsz",
                                     ":61:1001040104DN2,00NTRF",
                                     ":86:020^20B^",
                                 }),
                                 0);
  ASSERT_EQ(result.rows.size(), 2u);
  ExpectFields(result.rows[0], {{"kontrahNrKonta", "12102010260000040200024000"}, {"nrdokfin", " czynsz  "}}, "mode 0");
}

TEST_F(Mt940Test, FreeFormInformationTextsTakeTheirTitleFromTheSixthLineOn) {
  // BANK_FIXTURES is joined to a file name as a path prefix; the expected texts below are what the
  // fixture's two records must give.
  const Imported result = ImportFile(std::string(BANK_FIXTURES) + "/stmtimport/seven-lines.sta");
  ASSERT_EQ(result.failure, "");
  ASSERT_EQ(result.rows.size(), 2u);
  // Longer than 40: the 40 characters that end two before its end.
  ExpectFields(result.rows[0], {{"nrdokfin", "TEKSTU OPISU   SIODMA LINIA TEKSTU OPISU"}, {"HT_Uwagi", "00013/001  "}},
               "long");
  ExpectFields(result.rows[1], {{"nrdokfin", " SZOSTA   SIODMA  "}, {"kontrahNrKonta", "LINE1LINE2LINE3LINE4"}},
               "short");
}

TEST_F(Mt940Test, RecordTextsAreReadAsCodePage852) {
  // The expected texts go through A, so the 852 bytes of the fixture must come out as the same
  // ANSI text.
  const Imported result = ImportFile(std::string(BANK_FIXTURES) + "/stmtimport/polish-852.sta");
  ASSERT_EQ(result.rows.size(), 1u);
  ExpectFields(result.rows[0],
               {{"nrdokfin", A(" ZAPŁATA ZA ŻÓŁTĄ ŁÓDŹ")},
                {"kontrahnazwa", A(" ŚWIĘTOKRZYSKA SPÓŁKA Ń ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż ")},
                {"Kwota", "1234,56"}},
               "852");
}

// ---- the reader's other operations -----------------------------------------

TEST_F(Mt940Test, TheSubfieldSeparatorIsTheFirstOfFourCharactersInThatOrder) {
  // The cases show ^ preferred over ~, < over >, and ~ over >; a text with none of the four gives
  // an empty separator, even one that contains "zqwvX".
  const TMT940 reader;
  const struct {
    const char* text;
    const char* separator;
  } cases[] = {{"a~b^c", "^"}, {"a>b<c", "<"}, {"x>y~", "~"}, {"x>y", ">"}, {"zqwvX20", ""}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(reader.DetectSubfieldSeparator(c.text), c.separator) << c.text;
}

TEST_F(Mt940Test, WithoutASeparatorNoSubfieldIsRead) {
  // Without a separator no sub-field is read: no ^32 part can be found, so the name stays null.
  const Imported result = Import(ClosedStatement({":61:1001040104DN1,00NTRF", ":86:020zqwvX20TYTULzqwvX32NAZWAzqwvX"}));
  ASSERT_EQ(result.rows.size(), 1u);
  EXPECT_EQ(result.rows[0].count("kontrahnazwa"), 0u);
}

TEST_F(Mt940Test, OutsideAnImportEachCallReadsItsOwnWholeText) {
  TMT940 reader;
  reader.RecordSeparator = ":61:";
  TDDLLBankImportExportPersist module;
  module.CdsImportExport.CreateDataSet();
  const std::string line = "1001040104DN1,00NTRF  (x):86:X  (x)";
  // Each call is given its own whole text; the first two hold closing balances of 2010-01-31 and
  // 2010-02-28, and "nothing" holds none.
  for (const char* whole : {":62F:C100131PLN", ":62F:C100228PLN", "nothing"}) {
    ASSERT_TRUE(reader.ImportLine(line, module.CdsImportExport, whole));
  }
  module.CdsImportExport.First();
  EXPECT_EQ(module.CdsImportExport.FieldByName("dataplatnosci").AsString(), "2010-01-31");
  module.CdsImportExport.Next();
  EXPECT_EQ(module.CdsImportExport.FieldByName("dataplatnosci").AsString(), "2010-02-28");
  // The third call found no date in "nothing", so its record keeps the 2010-02-28 that the reader
  // took in the second call.
  module.CdsImportExport.Next();  // the date stays with the reader
  EXPECT_EQ(module.CdsImportExport.FieldByName("dataplatnosci").AsString(), "2010-02-28");
}

TEST_F(Mt940Test, ConstructionAndTheExportLoop) {
  TMT940 reader;
  // A freshly built reader has no record separator and no statement date; the import below is run
  // by Import's own reader.
  EXPECT_TRUE(reader.KeepNameLines);
  EXPECT_EQ(reader.RecordSeparator, "");
  EXPECT_EQ(reader.StatementDate, 0);

  const Imported result = Import(ClosedStatement({
      ":61:1001040104DN1,00NTRF",
      ":86:020^20A^32NAZWA A^",
      ":61:1001040104DN2,00NTRF",
      ":86:020^20B^32NAZWA B^",
  }));
  ASSERT_EQ(result.rows.size(), 2u);
  // No ISOKrajBanku in the packet: the reader's line builder does not need it.
  reader.LoadFromXML(result.xml);
  ASSERT_EQ(reader.Lines.Count(), 2);
  for (const std::string& line : reader.Lines) EXPECT_EQ(line.rfind("110,20100131,", 0), 0u) << line;
}

}  // namespace
}  // namespace bank
