// TMultiCash's import: which lines are payments, headers, passed over or
// refused; the fields a payment line fills; the quote-aware split; the
// conversion errors that end an import; and the statement-chunk reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "formats/Payments.h"
#include "framework/D_DLLBankImportExportPersist.h"
#include "mcashlink/C_multi.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/DataPacket.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/MessageSink.h"
#include "platform/Regional.h"

namespace bank {
namespace {

using Strings = std::vector<std::string>;

// A payment line as the bank returns it: the exported line and one more field.
const std::string kBankLine = std::string(test::kDomesticLine) + R"(,"ELX0001")";

// What a payment line leaves in a record, in the fields it fills.
struct Imported {
  std::string date, amount, account, name, remarks, sortCode, title;
  bool operator==(const Imported&) const = default;
};

void PrintTo(const Imported& r, std::ostream* os) {
  *os << testing::PrintToString(Strings{r.date, r.amount, r.account, r.name, r.remarks, r.sortCode, r.title});
}

const Imported kBankRecord = {"2024-01-31",
                              "1234,56",
                              "27114020040000300201355387",
                              "FIRMA ABC   ||ul. Dluga 5|00-950 Warszawa",
                              "Jan Kowalski, ul. Polna 1, 00-001|Warszawa   ||",
                              "11402004",
                              "FV 12/2007  |||"};

// The records of the data set; every field a payment line does not fill
// must be null, and kontrIDN 0.
std::vector<Imported> Records(rtl::TClientDataSet& ds) {
  static const std::set<std::string> filled = {"dataplatnosci", "Kwota", "kontrIDN", "kontrahNrKonta", "kontrahnazwa",
                                               "HT_Uwagi", "nrrozliczeniowy", "nrdokfin"};
  std::vector<Imported> records;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    for (int i = 0; i < ds.FieldCount(); ++i) {
      const rtl::TField& field = ds.Fields(i);
      if (!filled.count(field.FieldName())) {
        EXPECT_TRUE(field.IsNull()) << field.FieldName();
      }
    }
    EXPECT_EQ(ds.FieldByName("kontrIDN").AsString(), "0");
    records.push_back({ds.FieldByName("DataPlatnosci").AsString(), rtl::CurrToStr(ds.FieldByName("Kwota").AsCurrency()),
                       ds.FieldByName("kontrahNrKonta").AsString(), ds.FieldByName("kontrahnazwa").AsString(),
                       ds.FieldByName("HT_Uwagi").AsString(), ds.FieldByName("nrrozliczeniowy").AsString(),
                       ds.FieldByName("nrdokfin").AsString()});
  }
  return records;
}

class ElixirImport : public testing::Test {
 protected:
  void SetUp() override {
    rtl::ResetFormatSettings();
    module_.CdsImportExport.CreateDataSet();
  }
  void TearDown() override { rtl::ResetFormatSettings(); }

  bool Line(std::string_view line) { return format_.ImportElixirLine(line, module_.CdsImportExport); }
  // The conversion error that the line raises.
  std::string Failure(std::string_view line) {
    try {
      Line(line);
    } catch (const rtl::EConvertError& e) {
      return e.Message();
    }
    return "(nothing raised)";
  }
  std::vector<Imported> Records() { return bank::Records(module_.CdsImportExport); }

  TMultiCash format_;
  TDDLLBankImportExportPersist module_;
};

TEST_F(ElixirImport, WhichLinesArePayments) {
  const std::string exported(test::kDomesticLine);
  const struct {
    std::string line;
    bool accepted;
    size_t records;
  } cases[] = {
      {kBankLine, true, 1},
      // As written for the bank the line ends with "51" and holds no 51 marker.
      {exported, false, 0},
      {exported + ",", true, 1},
      // The 54 marker from position 2 on makes a payment line, "110," or not.
      {std::string(R"(110,20240131,100,0,0,"","","","",0,"","","","","54",)"), true, 1},
      {std::string(R"("54",1,2,3,4,5)"), false, 0},
      // The 51 marker needs "110," at position 1 or nowhere.
      {"x" + kBankLine, false, 0},
      {"", true, 0},
      {"1234", true, 0},
      {"12345", false, 0},
      {"    ", true, 0},
      {"Ala ma kota", false, 0},
  };
  for (const auto& c : cases) {
    TMultiCash format;
    TDDLLBankImportExportPersist module;
    module.CdsImportExport.CreateDataSet();
    EXPECT_EQ(format.ImportElixirLine(c.line, module.CdsImportExport), c.accepted) << c.line;
    EXPECT_EQ(module.CdsImportExport.RecordCount(), static_cast<int>(c.records)) << c.line;
  }
}

TEST_F(ElixirImport, PaymentLineFillsTheMappedFields) {
  EXPECT_TRUE(Line(kBankLine));
  EXPECT_EQ(Records(), std::vector<Imported>{kBankRecord});
  // Appended at the end, one record per line.
  EXPECT_TRUE(Line(kBankLine));
  EXPECT_EQ(Records(), (std::vector<Imported>{kBankRecord, kBankRecord}));
}

// Quotes go after the split; the texts are cut to what the fields keep
// (200, 50, 20, 50); the account is not cut by the reader, only by its field.
TEST_F(ElixirImport, TextsLoseTheirQuotesAndAreCut) {
  const std::string name(230, 'N'), remarks(70, 'R'), sortCode(30, 'S'), title(60, 'T'), account(160, '1');
  EXPECT_TRUE(Line("110,20240131,1,0,0,x,\"" + account + "\",\"\"" + name + "\"\",\"" + remarks + "\",0,\"" +
                   sortCode + "\",\"" + title + "\",\"51\",x"));
  EXPECT_EQ(Records(), (std::vector<Imported>{{"2024-01-31", "0,01", account.substr(0, 150), name.substr(0, 200),
                                               remarks.substr(0, 50), sortCode.substr(0, 20), title.substr(0, 50)}}));
}

// A comma inside a quoted field stays in the field; a field that is not
// quoted, or whose quote is not closed before a comma, ends at its first comma.
TEST_F(ElixirImport, CommasInsideQuotedFieldsStayInTheField) {
  const struct {
    std::string line;
    Imported record;
  } cases[] = {
      {R"(110,20240131,100,0,0,"A","PL 12","FIRMA, SP. Z O.O.|ul. X 1, lok. 2||","Jan, Anna|||",0,"1140","FV 1, 2|||","","","51","")",
       {"2024-01-31", "1", "PL 12", "FIRMA, SP. Z O.O.|ul. X 1, lok. 2||", "Jan, Anna|||", "1140", "FV 1, 2|||"}},
      // Inner quotes stay inside the field as long as no comma follows them.
      {R"(110,20240131,100,0,0,"A","1","ul. "Dluga" 5, lok. 2","B",0,"2","C","","","51",)",
       {"2024-01-31", "1", "1", "ul. Dluga 5, lok. 2", "B", "2", "C"}},
      // An empty quoted field, and fields that are not quoted.
      {R"(110,20240131,100,0,0,"",1,"",B,0,2,C,"51",)", {"2024-01-31", "1", "1", "", "B", "2", "C"}},
      // A quote left open runs to the next quote that a comma follows: here the classification's.
      {R"(110,20240131,100,0,0,"A","1","open, quote,B,0,2,C,"51",)",
       {"2024-01-31", "1", "1", "open, quote,B,0,2,C,51", "", "", ""}},
  };
  for (const auto& c : cases) {
    TMultiCash format;
    TDDLLBankImportExportPersist module;
    module.CdsImportExport.CreateDataSet();
    EXPECT_TRUE(format.ImportElixirLine(c.line, module.CdsImportExport)) << c.line;
    EXPECT_EQ(bank::Records(module.CdsImportExport), std::vector<Imported>{c.record}) << c.line;
  }
}

// A field with no comma after it reads as empty, and so does every later one.
TEST_F(ElixirImport, MissingFieldsReadAsEmpty) {
  EXPECT_TRUE(Line(R"(110,20240131,100,0,0,"A","1","2","3",0,"4","5",)" "\"51\",\"51\""));
  EXPECT_TRUE(Line(R"(110,20240131,100,0,0,"A","1",,"51",)"));
  EXPECT_TRUE(Line(R"(110,20240131,100,0,0,"A","1","51",)"));
  EXPECT_EQ(Records(), (std::vector<Imported>{{"2024-01-31", "1", "1", "2", "3", "4", "5"},
                                             {"2024-01-31", "1", "1", "", "51", "", ""},
                                             {"2024-01-31", "1", "1", "51", "", "", ""}}));
  // Without its date and amount the line cannot be stored.
  EXPECT_EQ(Failure(R"(110,,"51",)"), "'' is not a valid integer value");
}

TEST_F(ElixirImport, HeaderDateReplacesTheDateOfLaterPayments) {
  EXPECT_TRUE(Line(kBankLine));
  EXPECT_TRUE(Line("999,20071011"));
  EXPECT_EQ(format_.HeaderDate, "20071011");
  EXPECT_EQ(module_.CdsImportExport.RecordCount(), 1);
  EXPECT_TRUE(Line(kBankLine));
  EXPECT_TRUE(Line(R"(110,garbage,100,0,0,"A","1","2","3",0,"4","5","51",)"));
  EXPECT_TRUE(Line("999,20080229"));
  EXPECT_TRUE(Line(kBankLine));
  const std::vector<Imported> records = Records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].date, "2024-01-31");
  EXPECT_EQ(records[1].date, "2007-10-11");
  EXPECT_EQ(records[2].date, "2007-10-11");
  EXPECT_EQ(records[3].date, "2008-02-29");
}

TEST_F(ElixirImport, HeaderLines) {
  const struct {
    const char* line;
    const char* headerDate;
  } cases[] = {
      {"999,20071011", "20071011"},
      {"999,2007101199999", "20071011"},
      {"999,2007", "2007"},
      {"999,", ""},
      {"1999,20071011", ",2007101"},  // 999, at position 2
      {"x999,20071011", ",2007101"},
  };
  for (const auto& c : cases) {
    TMultiCash format;
    TDDLLBankImportExportPersist module;
    module.CdsImportExport.CreateDataSet();
    EXPECT_TRUE(format.ImportElixirLine(c.line, module.CdsImportExport)) << c.line;
    EXPECT_EQ(format.HeaderDate, c.headerDate) << c.line;
    EXPECT_EQ(module.CdsImportExport.RecordCount(), 0);
  }
  // Not at position 1 or 2: an ordinary line.
  EXPECT_FALSE(Line("xx999,20071011"));
  EXPECT_EQ(format_.HeaderDate, "");
}

TEST_F(ElixirImport, AmountsAndDates) {
  const struct {
    std::string date, amount;
    std::string result;  // the stored date and amount, or the error
  } cases[] = {
      {"20071011", "12345", "2007-10-11 123,45"},
      {"20071011", "-500", "2007-10-11 -5"},
      {"20071011", "0", "2007-10-11 0"},
      {"20071011", "2147483647", "2007-10-11 21474836,47"},
      {"20071011", "-2147483648", "2007-10-11 -21474836,48"},
      {"20071011", " +7", "2007-10-11 0,07"},
      {"20240229", "1", "2024-02-29 0,01"},
      {"2024011", "1", "2024-01-01 0,01"},  // the day is what stands in characters 7 and 8
      {"20071011", "2147483648", "'2147483648' is not a valid integer value"},
      {"20071011", "-2147483649", "'-2147483649' is not a valid integer value"},
      {"20071011", "99999999999999999999", "'99999999999999999999' is not a valid integer value"},
      {"20071011", "12.5", "'12.5' is not a valid integer value"},
      {"20071011", "1O0", "'1O0' is not a valid integer value"},
      {"20071011", "", "'' is not a valid integer value"},
      {"2007AB11", "1", "'AB' is not a valid integer value"},
      {"YYYY1011", "1", "'YYYY' is not a valid integer value"},
      {"200710", "1", "'' is not a valid integer value"},
      {"20230229", "1", "Invalid argument to date encode"},
      {"20071311", "1", "Invalid argument to date encode"},
      {"00001011", "1", "Invalid argument to date encode"},
      {"2007-1-1", "1", "Invalid argument to date encode"},
  };
  for (const auto& c : cases) {
    TMultiCash format;
    TDDLLBankImportExportPersist module;
    module.CdsImportExport.CreateDataSet();
    const std::string line = "110," + c.date + "," + c.amount + R"(,0,0,"A","1","2","3",0,"4","5","51",)";
    std::string result;
    try {
      format.ImportElixirLine(line, module.CdsImportExport);
      const auto records = bank::Records(module.CdsImportExport);
      result = records.at(0).date + " " + records.at(0).amount;
    } catch (const rtl::EConvertError& e) {
      result = e.Message();
    }
    EXPECT_EQ(result, c.result) << line;
  }
}

// A line without "110," is read from its fourth character: behind a
// three-digit code the date reads empty, unless a header date stands in;
// then every field lands one place off.
TEST_F(ElixirImport, LineWithoutTheDomesticCode) {
  const std::string line = R"(410,20240131,100,0,0,"A","1","2","3",0,"4","5","51",)";
  EXPECT_EQ(Failure(line), "'' is not a valid integer value");
  EXPECT_EQ(Failure(R"(410,20240131,100,0,0,"A","1","2","3",0,"4","5","54",)"), "'' is not a valid integer value");
  EXPECT_TRUE(Line("999,20071011"));
  EXPECT_TRUE(Line(line));
  EXPECT_EQ(Records(), (std::vector<Imported>{{"2007-10-11", "202401,31", "A", "1", "2", "0", "4"}}));
}

TEST_F(ElixirImport, ImportLineDispatchesOnTheRecordSeparator) {
  auto& ds = module_.CdsImportExport;
  EXPECT_TRUE(format_.ImportLine(kBankLine, ds, ""));
  EXPECT_EQ(ds.RecordCount(), 1);
  format_.RecordSeparator = ":61:";
  EXPECT_FALSE(format_.ImportLine(kBankLine, ds, ""));  // not a statement chunk
  EXPECT_EQ(ds.RecordCount(), 1);
}

// The chunk reader keeps credit entries only.
TEST_F(ElixirImport, StatementChunks) {
  format_.RecordSeparator = ":61:";
  const std::string credit =
      "2401310131CN1234,56NTRF//X  :86:020~00IPH: XX12345678;~20; TYTUL: FV 1:2024; x  ";
  const struct {
    std::string chunk;
    bool accepted;
    std::vector<std::string> record;  // date, remarks, account, amount, title
  } cases[] = {
      {credit, true, {"2024-01-31", "2024-01-31", "12345678", "1234,56", " FV 1"}},
      {"2401310131CN1234,56NTRF :86:bez tytulu", true, {"2024-01-31", "2024-01-31", "0", "1234,56", ""}},
      {"2401310131CN0000100,00 :86:;~; TYT.: ABC:x; reszta", true, {"2024-01-31", "2024-01-31", "0", "100", " ABC"}},
      {"2401310131D1234,56NTRF :86:obciazenie", true, {}},
      {"2401310131CN1234,56 bez opisu", false, {}},
      {":20:X :25:PL123 :28C:1 CYC", true, {}},
      {":20:X :25:PL123", false, {}},
  };
  for (const auto& c : cases) {
    TMultiCash format;
    format.RecordSeparator = ":61:";
    TDDLLBankImportExportPersist module;
    auto& ds = module.CdsImportExport;
    ds.CreateDataSet();
    EXPECT_EQ(format.ImportLine(c.chunk, ds, ""), c.accepted) << c.chunk;
    if (c.record.empty()) {
      EXPECT_EQ(ds.RecordCount(), 0) << c.chunk;
      continue;
    }
    ASSERT_EQ(ds.RecordCount(), 1) << c.chunk;
    ds.First();
    EXPECT_EQ((std::vector<std::string>{ds.FieldByName("DataPlatnosci").AsString(), ds.FieldByName("HT_Uwagi").AsString(),
                                        ds.FieldByName("kontrahNrKonta").AsString(),
                                        rtl::CurrToStr(ds.FieldByName("Kwota").AsCurrency()),
                                        ds.FieldByName("nrdokfin").AsString()}),
              c.record)
        << c.chunk;
    EXPECT_EQ(ds.FieldByName("info").AsString(), c.record[4]);
  }
}

// Whole files through the import pipeline, as ReadFromFile runs it.
class ElixirFileImport : public testing::Test {
 protected:
  void SetUp() override {
    rtl::ResetFormatSettings();
    rtl::SetClock([] { return rtl::EncodeDate(2024, 2, 20) + rtl::EncodeTime(14, 5, 9, 0); });
    dir_ = std::filesystem::temp_directory_path() / ("mcashlink_import_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    previousSink_ = rtl::SetMessageSink([](std::string_view) {});
  }
  void TearDown() override {
    rtl::SetMessageSink(previousSink_);
    std::filesystem::remove_all(dir_);
    rtl::SetClock({});
  }

  // Imports the bytes; the packet's records, the error text, and whether a packet came back.
  struct Result {
    std::vector<Imported> records;
    std::string errors;
    bool packet = false;
  };
  Result Import(const std::string& bytes) {
    const std::string name = (dir_ / "bank.txt").string();
    rtl::WriteFileBytes(name, bytes);
    TMultiCash format;
    format.RecordSeparator.clear();
    rtl::WideString xml = u"before", errors;
    format.ImportFromFile(name, xml, errors);
    Result result;
    result.errors = rtl::WideToAnsi(errors);
    result.packet = xml != u"before";
    if (result.packet) {
      rtl::TClientDataSet ds;
      rtl::ReadDataPacket(ds, rtl::WideToAnsi(xml));
      result.records = Records(ds);
    }
    return result;
  }

  std::filesystem::path dir_;

 private:
  rtl::MessageSink previousSink_;
};

TEST_F(ElixirFileImport, RefusedLinesAreReportedFromTheSecondLineOn) {
  const Result result =
      Import("refused first line\r\n" + kBankLine + "\r\n\r\nAla ma kota\r\n999,20071011\r\n" + kBankLine + "\r\n");
  EXPECT_TRUE(result.packet);
  Imported later = kBankRecord;
  later.date = "2007-10-11";
  EXPECT_EQ(result.records, (std::vector<Imported>{kBankRecord, later}));
  EXPECT_EQ(result.errors, rtl::Utf8ToAnsi("Wystąpiły błędy:\rBłędna struktura w lini 3 z 6"));
}

// A conversion error ends the import: no packet, and the refused lines
// gathered before it stay in the error text.
TEST_F(ElixirFileImport, ConversionErrorEndsTheImport) {
  const std::string bad = R"(110,20071011,4294967296,0,0,"A","1","2","3",0,"4","5","51",)";
  const std::string name = (dir_ / "bank.txt").string();
  rtl::WriteFileBytes(name, kBankLine + "\r\nAla ma kota\r\n" + bad + "\r\n" + kBankLine + "\r\n");
  TMultiCash format;
  rtl::WideString xml = u"before", errors;
  try {
    format.ImportFromFile(name, xml, errors);
    ADD_FAILURE() << "imported";
  } catch (const rtl::EConvertError& e) {
    EXPECT_EQ(e.Message(), "'4294967296' is not a valid integer value");
  }
  EXPECT_EQ(xml, u"before");
  EXPECT_EQ(rtl::WideToAnsi(errors), rtl::Utf8ToAnsi("Błędna struktura w lini 1 z 4"));
}

// Payments exported as Elixir-O lines come back, once the bank has added a
// field after the classification, with their date, amount, beneficiary
// account, sort code and title block, and the beneficiary block whose
// commas would otherwise shift every later field.
TEST_F(ElixirFileImport, ExportedPaymentsComeBack) {
  test::Payment first = test::Payment::Domestic();
  test::Payment second = test::Payment::Domestic();
  second.amount = 0.07;
  second.date = rtl::EncodeDate(2024, 12, 31);
  second.texts["kontrahnazwa"] = "Zakład \"Usługowy\", Spółka z o.o.";
  second.texts["kontrahNrKonta"] = "83 1020 2892 0000 5102 0045 6782";
  second.texts["kontrahbankkonto"] = "83 1020 2892 0000 5102 0045 6782";
  second.texts["nrdokfin"] = "Faktura 7/2024, korekta 2; zapłata za usługi transportowe, grudzień";
  TMultiCash exporter;
  exporter.KeepNameLines = false;
  exporter.LoadFromXML(rtl::AnsiToWide(test::PacketOf({first, second})));
  std::string bank;
  for (const std::string& line : exporter.Lines) bank += line + R"(,"ELX")" + "\r\n";

  const Result result = Import(bank);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.records,
            (std::vector<Imported>{
                kBankRecord,
                {"2024-12-31", "0,07", "83102028920000510200456782", "FIRMA ABC   ||ul. Dluga 5|00-950 Warszawa",
                 "Zaklad Uslugowy, Spolka z o.o.,|ul.  Polna 1, 00-0", "10202892",
                 "Faktura 7/2024, korekta 2; zaplata|za uslugi trans"}}));
}

}  // namespace
}  // namespace bank
