// The order class's statement-line parser, which no export reaches: called
// through ImportFromFile and ImportLine directly, on both base variants.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "formats/C_Defcom.h"
#include "framework/D_DLLBankImportExportPersist.h"
#include "lib/JCDS_XMLUtils.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/MessageSink.h"

namespace bank {
namespace {

using Fields = std::map<std::string, std::string>;

struct Imported {
  std::vector<Fields> rows;  // the non-null fields of each record, as text
  std::string errors;        // 1250
  std::string failure;       // the message of an exception that ended the import
};

// Statement lines in code page 852, one record text each.
const std::string kHeader = ":20:STMT:25:PL61 CYC:28C:00012/001:";
const std::string kSubfields =
    ":61:2312300105DN12,50NTRF:86:020^00PRZELEW^20FV 1/2024^21zap\x88"
    "ata^22za towar^23^24koniec"
    "^32JAN ^33KOWALSKI^38PL 12 3456^";
const std::string kTitleMark = ":61:2401310131CN100,5NTRF:86:020 IPH: XX1234;XYZ; TYTUL: Faktura 7; nr 2^32FIRMA^";
const std::string kShortTitleMark = ":61:2401310131CN5,00NTRF:86:x; TYT. a; TYT.: B:C^";
const std::string kNoTitle = ":61:2401310131CN7,5NTRF:86:020^38 11 22 33^20BRAK";

template <class Format>
class DefcomImport : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("defcom_import_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    previousSink_ = rtl::SetMessageSink([this](std::string_view text) { messages.emplace_back(text); });
    defcom::StatementNo.clear();
  }
  void TearDown() override {
    rtl::SetMessageSink(previousSink_);
    std::filesystem::remove_all(dir_);
  }

  Imported Import(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    const std::string file = (dir_ / "statement.sta").string();
    rtl::WriteFileBytes(file, bytes);
    Format format;
    Imported result;
    rtl::WideString xml = u"untouched", errors;
    try {
      format.ImportFromFile(file, xml, errors);
    } catch (const rtl::Exception& e) {
      result.failure = e.Message();
      EXPECT_EQ(xml, u"untouched");
    }
    result.errors = rtl::WideToAnsi(errors);
    if (result.failure.empty()) {
      rtl::TClientDataSet dataSet;
      ApplyDataSetXML(dataSet, rtl::WideToAnsi(xml));
      for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        Fields row;
        for (int i = 0; i < dataSet.FieldCount(); ++i)
          if (!dataSet.Fields(i).IsNull()) row[dataSet.Fields(i).FieldName()] = dataSet.Fields(i).AsString();
        result.rows.push_back(std::move(row));
      }
    }
    return result;
  }

  static bool ImportLine(Format& format, std::string_view line, rtl::TClientDataSet& dataSet) {
    if constexpr (std::is_same_v<Format, TDEFCOMOf<>>) {
      return format.ImportLine(line, dataSet);
    } else {
      return format.ImportLine(line, dataSet, "");
    }
  }

  std::vector<std::string> messages;

 private:
  std::filesystem::path dir_;
  rtl::MessageSink previousSink_;
};

using BothVariants = testing::Types<TDEFCOMOf<>, TDEFCOMOf<std::string_view>>;
TYPED_TEST_SUITE(DefcomImport, BothVariants);

TYPED_TEST(DefcomImport, StatementLinesBecomeRecords) {
  const Imported imported =
      this->Import({kHeader, kSubfields, "garbage", kTitleMark, ":25:PL CYC:61:x", kShortTitleMark, kNoTitle});
  ASSERT_EQ(imported.failure, "");
  EXPECT_EQ(imported.errors, rtl::Utf8ToAnsi("Wystąpiły błędy:\rBłędna struktura w lini 2 z 7"));
  const std::vector<Fields> expected = {
      // The year of the value date with the month and day of the entry date;
      // the title loses its last character before the "^".
      {{"dataplatnosci", "2023-01-05"},
       {"HT_Uwagi", "00012/001"},
       {"kontrIDN", "0"},
       {"kontrahNrKonta", "PL123456"},
       {"Kwota", "-12,5"},
       {"nrdokfin", rtl::Utf8ToAnsi(" FV 1/202 zapłata za towar koniec ")},
       {"info", rtl::Utf8ToAnsi(" FV 1/202 zapłata za towar koniec ")},
       {"kontrahnazwa", " JAN KOWALSKI "}},
      {{"dataplatnosci", "2024-01-31"},
       {"HT_Uwagi", "00012/001"},
       {"kontrIDN", "1234"},
       {"kontrahNrKonta", "1234"},
       {"Kwota", "100,5"},  // one decimal: tenths
       {"nrdokfin", " Faktura 7"},
       {"info", " Faktura 7"},
       {"kontrahnazwa", " FIRMA "}},
      // Without "^38" the account window starts near the start of the line.
      {{"dataplatnosci", "2024-01-31"},
       {"HT_Uwagi", "00012/001"},
       {"kontrIDN", "0"},
       {"kontrahNrKonta", "1:2401310131CN5,00NTRF:86:x;T"},
       {"Kwota", "5"},
       {"nrdokfin", " B"},
       {"info", " B"}},
      // No title: no title, details or name.
      {{"dataplatnosci", "2024-01-31"},
       {"HT_Uwagi", "00012/001"},
       {"kontrIDN", "0"},
       {"kontrahNrKonta", "112233"},
       {"Kwota", "7,5"}},
  };
  EXPECT_EQ(imported.rows, expected);
}

TYPED_TEST(DefcomImport, TheStatementNumberStaysUntilANewOneComes) {
  auto remarks = [this](const std::vector<std::string>& lines) {
    const Imported imported = this->Import(lines);
    EXPECT_EQ(imported.failure, "");
    EXPECT_EQ(imported.rows.size(), 1u);
    return imported.rows.empty() || !imported.rows[0].count("HT_Uwagi") ? std::string()
                                                                        : imported.rows[0].at("HT_Uwagi");
  };
  EXPECT_EQ(remarks({kNoTitle}), "");  // none seen yet
  EXPECT_EQ(remarks({kHeader, kNoTitle}), "00012/001");
  EXPECT_EQ(remarks({kNoTitle}), "00012/001");  // from the import before
  EXPECT_EQ(remarks({"x:28C:2/5: CYC:25:", kNoTitle}), "2/5");
  // A number that no ":" follows within its window is read as none.
  EXPECT_EQ(remarks({":28C:3/1", kNoTitle}), "");
}

// A conversion error ends the import; the record begun is cancelled, so the
// next line of a caller that goes on is not posted together with it.
TYPED_TEST(DefcomImport, ConversionErrorsLeaveNoHalfRecord) {
  const struct {
    std::string line, error;
  } cases[] = {
      {":61:A401310131CN1,00:86:", "'20A4' is not a valid integer value"},
      {":61:2401310231CN1,00:86:", "Invalid argument to date encode"},
      {":61:2401310131CNXX:86:", ""},
      {":61:2401310131CN1,00:86: IPH: XX12a;", "'12a' is not a valid integer value"},
      {":61:2401310131CN1,00:86: IPH: XX99999999999;", "'99999999999' is not a valid integer value"},
  };
  TDDLLBankImportExportPersist module;
  rtl::TClientDataSet& dataSet = module.CdsImportExport;
  dataSet.CreateDataSet();
  TypeParam format;
  for (const auto& c : cases) {
    try {
      this->ImportLine(format, c.line, dataSet);
      ADD_FAILURE() << c.line;
    } catch (const rtl::EConvertError& e) {
      if (!c.error.empty()) {
        EXPECT_EQ(e.Message(), c.error);
      }
    }
    EXPECT_EQ(dataSet.State(), rtl::TDataSetState::dsBrowse) << c.line;
    EXPECT_EQ(dataSet.RecordCount(), 0) << c.line;
  }
  EXPECT_TRUE(this->ImportLine(format, kNoTitle, dataSet));
  EXPECT_EQ(dataSet.RecordCount(), 1);
  dataSet.First();
  EXPECT_EQ(dataSet.FieldByName("kontrahNrKonta").AsString(), "112233");

  // Through the pipeline: the refusals gathered so far come back, the packet does not.
  const Imported imported = this->Import({kNoTitle, "refused", cases[1].line});
  EXPECT_EQ(imported.failure, "Invalid argument to date encode");
  EXPECT_EQ(imported.errors, rtl::Utf8ToAnsi("Błędna struktura w lini 1 z 3"));
}

TYPED_TEST(DefcomImport, WhichLinesAreAccepted) {
  const struct {
    std::string line;
    bool accepted;
    int records;
  } cases[] = {
      {":25:PL61 CYC", true, 0},
      {":25:PL61 CYC:61:2401310131CN1,00", true, 0},
      {":61:2401310131CN1,00:86:", true, 1},
      {":61:2401310131CN1,00", false, 0},
      {":25:PL61", false, 0},
      {"", false, 0},
  };
  TDDLLBankImportExportPersist module;
  rtl::TClientDataSet& dataSet = module.CdsImportExport;
  dataSet.CreateDataSet();
  TypeParam format;
  for (const auto& c : cases) {
    const int before = dataSet.RecordCount();
    EXPECT_EQ(this->ImportLine(format, c.line, dataSet), c.accepted) << c.line;
    EXPECT_EQ(dataSet.RecordCount() - before, c.records) << c.line;
  }
  EXPECT_TRUE(this->messages.empty());
}

}  // namespace
}  // namespace bank
