// The tagged statement import: records, the running date, GUIDs, amounts,
// the statements that fail, and the column reading compared with the
// original steps on generated lines.
#include "textorders/DModule.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "FailureMessage.h"
#include "lib/JClasses.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/DataPacket.h"
#include "platform/Exceptions.h"
#include "platform/Regional.h"
#include "platform/Text.h"
#include "textorders/TaggedColumns.h"

namespace bank {
namespace {

std::string A(std::string_view utf8) { return rtl::Utf8ToAnsi(utf8); }

class TaggedImport : public testing::Test {
 protected:
  void SetUp() override {
    rtl::ResetFormatSettings();
    rtl::SetClock([] { return rtl::EncodeDate(2024, 2, 20) + rtl::EncodeTime(14, 5, 9, 0); });
    dir_ = std::filesystem::temp_directory_path() / ("tagged_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    rtl::SetClock({});
    std::filesystem::remove_all(dir_);
  }

  std::string Write(const std::string& text) const {
    const std::string name = (dir_ / "statement.txt").string();
    std::ofstream(name, std::ios::binary) << text;
    return name;
  }

  // Each record of the packet as "GUID|kwota|data|dochod|opis".
  std::vector<std::string> Import(const std::string& text) {
    TD_Modul module;
    std::u16string packet;
    module.ImportBankFile(Write(text), false, packet);
    rtl::TClientDataSet ds;
    rtl::ReadDataPacket(ds, rtl::WideToAnsi(packet));
    std::vector<std::string> records;
    for (ds.First(); !ds.Eof(); ds.Next()) {
      std::string record;
      for (const char* field : {"GUID", "kwota", "data", "dochod", "opis"}) {
        if (!record.empty()) record += '|';
        record += ds.FieldByName(field).AsString();
      }
      records.push_back(record);
    }
    return records;
  }

  // The message the import fails with; the packet stays empty.
  std::string Failure(const std::string& text) {
    TD_Modul module;
    std::u16string packet = u"old";
    const std::string failure = test::FailureMessage([&] { module.ImportBankFile(Write(text), false, packet); });
    EXPECT_EQ(packet, u"");
    return failure;
  }

  std::filesystem::path dir_;
};

TEST_F(TaggedImport, Statements) {
  const struct {
    const char* text;
    std::vector<std::string> records;
  } cases[] = {
      // Date and balance, then three operations dated from the date line; each
      // GUID carries the operation's line index.
      {"#DATA# \"01.08.2012\"\r\n#SALDO# \"1 000,00\"\r\n"
       "#OPERACJA# \"100,00\" \"a\" \"\" \"X\"\r\n#OPERACJA# \"-12,30\" \"b\" \"\" \"X\"\r\n"
       "#OPERACJA# \"12,5\" \"c\" \"\" \"X\"\r\n",
       {"2_-1_20120801|100|2012-08-01|1|a", "3_-1_20120801|12,3|2012-08-01|0|b", "4_-1_20120801|1,25|2012-08-01|1|c"}},
      // An operation's own date is the running date from then on.
      {"#DATA# \"01.08.2012\"\n#OPERACJA# \"1,00\" \"a\" \"\" \"X\" \"03.08.2012\"\n#OPERACJA# \"2,00\" \"b\" \"\" \"X\"\n",
       {"1_-1_20120803|1|2012-08-03|1|a", "2_-1_20120803|2|2012-08-03|1|b"}},
      // Before any date: today's, until a date line comes.
      {"#OPERACJA# \"1,00\" \"a\" \"\" \"X\"\n#OPERACJA# \"2,00\" \"b\" \"\" \"X\"\n#DATA# \"01.08.2012\"\n"
       "#OPERACJA# \"3,00\" \"c\" \"\" \"X\"\n",
       {"0_-1_20240220|1|2024-02-20|1|a", "1_-1_20240220|2|2024-02-20|1|b", "3_-1_20120801|3|2012-08-01|1|c"}},
      // Amounts are hundredths; zero gives no record.
      {"#OPERACJA# \"0,00\" \"zero\" \"\" \"X\"\n#OPERACJA# \"-0,00\" \"zero\" \"\" \"X\"\n"
       "#OPERACJA# \"1 234 567,89\" \"a\" \"\" \"X\"\n#OPERACJA# \"100\" \"b\" \"\" \"X\"\n#OPERACJA# \"+5.00\" \"c\" \"\" \"X\"\n",
       {"2_-1_20240220|1234567,89|2024-02-20|1|a", "3_-1_20240220|1|2024-02-20|1|b", "4_-1_20240220|5|2024-02-20|1|c"}},
      // The amount is the first column's own text, whatever stands between
      // the tag and its opening quote.
      {"#OPERACJA#\"12,96\" \"Opis\" \"Kasa\" \"Jan\"\n#OPERACJA#   \"3,50\" \"b\" \"\" \"X\"\n"
       "Wyciąg: #OPERACJA# \"7,00\" \"c\" \"\" \"X\"\n",
       {"0_-1_20240220|12,96|2024-02-20|1|Opis", "1_-1_20240220|3,5|2024-02-20|1|b", "2_-1_20240220|7|2024-02-20|1|c"}},
      // Doubled quotes stand for one, also at the start or end of a column.
      {"#OPERACJA# \"1,00\" \"Przelew \"\"ekspres\"\"\" \"\" \"X\"\n#OPERACJA# \"1,00\" \"\"\"A\"\" i B\" \"\" \"X\"\n",
       {"0_-1_20240220|1|2024-02-20|1|Przelew \"ekspres\"", "1_-1_20240220|1|2024-02-20|1|\"A\" i B"}},
      // An empty column is empty, and the columns after it stay in place:
      // an empty description, an empty date column.
      {"#OPERACJA# \"89,90\" \"\" \"Sklep\" \"X\"\n#OPERACJA# \"1,00\" \"a\" \"\" \"\" \"\"\n"
       "#OPERACJA# \"2,00\" \"b\" \"\" \"X\" \"\" \"Y\"\n",
       {"0_-1_20240220|89,9|2024-02-20|1|", "1_-1_20240220|1|2024-02-20|1|a", "2_-1_20240220|2|2024-02-20|1|b"}},
      // A statement that ends with its balance or date line keeps its records.
      {"#DATA# \"01.08.2012\"\n#OPERACJA# \"1,00\" \"a\" \"\" \"X\"\n#SALDO# \"1,00\"", {"1_-1_20120801|1|2012-08-01|1|a"}},
      {"#OPERACJA# \"1,00\" \"a\" \"\" \"X\"\n#DATA# \"01.08.2012\"\n", {"0_-1_20240220|1|2024-02-20|1|a"}},
      {"#OPERACJA# \"1,00\" \"a\" \"\" \"X\"\n#DATA# \"01.08.2012\"\n#SALDO# \"1,00\"\n", {"0_-1_20240220|1|2024-02-20|1|a"}},
      // A second date line right after the first is read as its following line only.
      {"#DATA# \"01.08.2012\"\n#DATA# \"05.08.2012\"\n#OPERACJA# \"1,00\" \"a\" \"\" \"X\"\n",
       {"2_-1_20120801|1|2012-08-01|1|a"}},
      // Untagged lines add nothing; a date before 31.12.1899 counts as none.
      {"Wyciąg\n\n#DATA# \"01.01.1899\"\n#OPERACJA# \"1,00\" \"a\" \"\" \"X\"\n", {"3_-1_20240220|1|2024-02-20|1|a"}},
      {"", {}},
      {"#SALDO# \"1,00\"\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Import(A(c.text)), c.records) << c.text;
}

TEST_F(TaggedImport, DescriptionsArePolishAndCutTo250) {
  const std::string text = A("#OPERACJA# \"1,00\" \"Opłata za prowadzenie rachunku ") + std::string(300, 'x') + "\" \"\" \"X\"";
  const auto records = Import(text);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], "0_-1_20240220|1|2024-02-20|1|" + A("Opłata za prowadzenie rachunku ") + std::string(219, 'x'));
}

TEST_F(TaggedImport, RecordsCarryTheImportsOwnValues) {
  TD_Modul module;
  std::u16string packet;
  module.ImportBankFile(Write("#OPERACJA# \"-1,00\" \"a\" \"b\" \"c\"\r\n"), true, packet);
  rtl::TClientDataSet ds;
  rtl::ReadDataPacket(ds, rtl::WideToAnsi(packet));
  ASSERT_EQ(ds.RecordCount(), 1);
  EXPECT_EQ(ds.FieldCount(), 10);
  EXPECT_EQ(ds.FieldByName("idnkontrah").AsInteger(), -1);
  EXPECT_EQ(ds.FieldByName("mc").AsInteger(), 0);
  EXPECT_EQ(ds.FieldByName("rok").AsInteger(), 0);
  EXPECT_EQ(ds.FieldByName("idnbank").AsInteger(), kNoBank);
  EXPECT_TRUE(ds.FieldByName("subkonto").IsNull());
  EXPECT_EQ(ds.FieldByName("data").AsDateTime(), rtl::EncodeDate(2024, 2, 20));  // the day only
  EXPECT_EQ(ds.FieldByName("dochod").AsInteger(), 0);
}

TEST_F(TaggedImport, FailuresEndTheImport) {
  const struct {
    const char* text;
    const char* failure;
  } cases[] = {
      {"#DATA# \"ab.08.2012\"\n#OPERACJA# \"1,00\" \"a\" \"\" \"X\"\n", "'ab' is not a valid integer value"},
      {"#DATA# \"31.02.2012\"\n", "Invalid argument to date encode"},
      {"#DATA#\n", "'' is not a valid integer value"},
      {"#OPERACJA# \"1,00\" \"a\" \"\" \"X\" \"1.8.2012\"\n", "'1.' is not a valid integer value"},
      {"#OPERACJA# \"1,00\" \"a\" \"\" \"X\" \"01.08.12\"\n", "'12\"' is not a valid integer value"},
      {"#OPERACJA# \"12a\" \"a\" \"\" \"X\"\n", "'12a' is not a valid floating point value"},
      {"#OPERACJA# \"\" \"a\" \"\" \"X\"\n", "'' is not a valid floating point value"},
      {"#OPERACJA# \"1,00\" \"a\" \"\"\n", "List index out of bounds (3)"},
      {"#OPERACJA# \"1,00\"\n", "List index out of bounds (1)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Failure(c.text), c.failure) << c.text;

  TD_Modul module;
  std::u16string packet = u"old";
  const std::string missing = (dir_ / "missing.txt").string();
  EXPECT_THROW(module.ImportBankFile(missing, false, packet), rtl::EFOpenError);
  EXPECT_EQ(packet, u"");
}

// The lines end at the first NUL: with bytes after it, which would be left
// out without a word, the import fails and says where; a NUL that ends the
// file leaves nothing out.
TEST_F(TaggedImport, BytesAfterANulFailTheImport) {
  const std::string operation = "#OPERACJA# \"1,00\" \"a\" \"\" \"X\"\r\n";
  EXPECT_EQ(Failure(operation + '\0' + operation),
            A("Plik zawiera bajt zerowy na pozycji 31: dalsza część pliku nie została wczytana"));
  EXPECT_EQ(Failure(operation + std::string(2, '\0')),
            A("Plik zawiera bajt zerowy na pozycji 31: dalsza część pliku nie została wczytana"));
  EXPECT_EQ(Import(operation + '\0'), std::vector<std::string>{"0_-1_20240220|1|2024-02-20|1|a"});
}

TEST_F(TaggedImport, EmptyFileGivesThePacketOfTheTenFields) {
  TD_Modul module;
  std::u16string packet;
  module.ImportBankFile(Write(""), false, packet);
  EXPECT_EQ(rtl::WideToAnsi(packet),
            "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
            "<FIELD attrname=\"idnkontrah\" fieldtype=\"i4\"/><FIELD attrname=\"kwota\" fieldtype=\"r8\"/>"
            "<FIELD attrname=\"data\" fieldtype=\"date\"/><FIELD attrname=\"mc\" fieldtype=\"i4\"/>"
            "<FIELD attrname=\"rok\" fieldtype=\"i4\"/><FIELD attrname=\"opis\" fieldtype=\"string\" WIDTH=\"250\"/>"
            "<FIELD attrname=\"GUID\" fieldtype=\"string\" WIDTH=\"38\"/>"
            "<FIELD attrname=\"subkonto\" fieldtype=\"string\" WIDTH=\"38\"/>"
            "<FIELD attrname=\"idnbank\" fieldtype=\"i4\"/><FIELD attrname=\"dochod\" fieldtype=\"i4\"/>"
            "</FIELDS><PARAMS/></METADATA><ROWDATA></ROWDATA></DATAPACKET>");
  // A second import on the same module starts from an empty data set.
  module.ImportBankFile(Write("#OPERACJA# \"1,00\" \"a\" \"\" \"X\"\n"), false, packet);
  module.ImportBankFile(Write("#OPERACJA# \"1,00\" \"a\" \"\" \"X\"\n"), false, packet);
  rtl::TClientDataSet ds;
  rtl::ReadDataPacket(ds, rtl::WideToAnsi(packet));
  EXPECT_EQ(ds.RecordCount(), 1);
}

// A name too short to be a file is first offered to the user-dialog service.
TEST_F(TaggedImport, ShortNamesGoToTheUserDialogService) {
  struct Dialogs : rtl::TInterfacedObject, IUserDialogs {
    void ShowMessageText(std::string_view) override {}
    bool PromptFileName(std::string& fileName, std::string_view defaultExt, std::string_view filter) override {
      asked.push_back(fileName + "|" + std::string(defaultExt) + "|" + std::string(filter));
      fileName = chosen;
      return !chosen.empty();
    }
    std::string chosen;
    std::vector<std::string> asked;
  };
  auto* dialogs = rtl::New<Dialogs>();
  const rtl::IntfRef<IUserDialogs> held(dialogs);  // lives beyond the global's reset
  dialogs->chosen = Write("#OPERACJA# \"1,00\" \"a\" \"\" \"X\"\n");
  UserDialogs = dialogs;
  TD_Modul module;
  std::u16string packet;
  module.ImportBankFile("ab", false, packet);
  EXPECT_NE(packet, u"");
  dialogs->chosen.clear();  // cancelled: the import goes on with the name it had
  EXPECT_THROW(module.ImportBankFile("", false, packet), rtl::EFOpenError);
  module.ImportBankFile(dialogs->chosen = Write(""), false, packet);  // three characters or more: no prompt
  UserDialogs.reset();
  EXPECT_EQ(dialogs->asked, (std::vector<std::string>{"ab|*.TXT|Pliki tekstowe (*.txt)|*.txt|Wszystkie (*.*)|*.*;*.txt",
                                                       "|*.TXT|Pliki tekstowe (*.txt)|*.txt|Wszystkie (*.*)|*.*;*.txt"}));
}

// What one operation line gives: the failure's message, or the values read.
struct Reading {
  std::string failure;
  int64_t amount = 0;
  int32_t income = -1;
  std::string description, fourth;
  rtl::TDateTime date = 0;
  static Reading Failed(const rtl::Exception& e) {
    Reading r;
    r.failure = e.Message();
    return r;
  }
  friend bool operator==(const Reading&, const Reading&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Reading& r) {
    return out << '{' << r.failure << '|' << r.amount << '|' << r.income << '|' << r.description << '|' << r.fourth
               << '|' << r.date << '}';
  }
};

rtl::TDateTime DateAt(std::string_view text, int64_t from) {
  return rtl::EncodeDate(rtl::StrToInt(rtl::Copy(text, from + 6, 4)), rtl::StrToInt(rtl::Copy(text, from + 3, 2)),
                         rtl::StrToInt(rtl::Copy(text, from, 2)));
}

// The original steps, word for word: doubled quotes become "{{" in the
// whole line, every quote-blank-quote a CR; the columns are the parts
// between the CRs, with "{{" made one quote again, and the amount is the
// line from its 13th character up to the first CR.
Reading OriginalSteps(const std::string& line, rtl::TDateTime runningDate, std::vector<std::string>& columns) {
  const std::string s = rtl::ReplaceAll(rtl::ReplaceAll(line, "\"\"", "{{"), "\" \"", "\r");
  columns.clear();
  for (size_t start = 0;; ) {
    const size_t cr = s.find('\r', start);
    columns.push_back(rtl::ReplaceAll(s.substr(start, cr == std::string::npos ? std::string::npos : cr - start), "{{", "\""));
    if (cr == std::string::npos) break;
    start = cr + 1;
  }
  Reading r;
  r.date = runningDate;
  try {
    const size_t cr = s.find('\r');
    std::string text(rtl::Copy(s, 13, static_cast<int64_t>(cr == std::string::npos ? s.size() : cr) - 12));
    text = rtl::RemoveChar(rtl::RemoveChar(text, '"'), ' ');
    std::replace(text.begin(), text.end(), ',', '.');
    text = rtl::RemoveChar(text, '.');
    const int64_t raw = rtl::StrToCurr(text).raw;
    int64_t v = raw / 100;
    if (raw % 100 > 50 || (raw % 100 == 50 && v % 2 != 0)) ++v;
    if (raw % 100 < -50 || (raw % 100 == -50 && v % 2 != 0)) --v;
    r.income = v >= 0 ? 1 : 0;
    r.amount = v >= 0 ? v : -v;
    if (columns.size() < 2) throw rtl::EListError("List index out of bounds (1)");
    r.description = columns[1];
    if (columns.size() < 4) throw rtl::EListError("List index out of bounds (3)");
    r.fourth = columns[3];
    if (columns.size() > 4) r.date = DateAt(columns[4], 1);
  } catch (const rtl::Exception& e) {
    r = Reading::Failed(e);
  }
  return r;
}

Reading ParsedBy(TD_Modul& module, const std::string& line, rtl::TDateTime runningDate) {
  rtl::TStringList lines;
  lines.Add(line);
  TQLKBankImportRec rec;
  rec.Date = runningDate;
  try {
    module.ParseLine(lines[0], lines, rec);
  } catch (const rtl::Exception& e) {
    return Reading::Failed(e);
  }
  Reading r;
  r.amount = rec.Amount.raw;
  r.income = rec.Income;
  r.description = rec.Description;
  r.fourth = rec.FourthColumn;
  r.date = rec.Date;
  return r;
}

std::string Quoted(std::string_view text) { return '"' + rtl::ReplaceAll(text, "\"", "\"\"") + '"'; }

// Operation lines made of random columns, written as the bank writes them.
// Wherever the original steps read the columns that were written, the line
// reads exactly as they read it; and the columns are always found.
TEST(TaggedColumns, AgreeWithTheOriginalStepsWhereTheyReadCorrectly) {
  std::mt19937 random(20120801);
  const auto pick = [&](std::initializer_list<const char*> choices) {
    return std::string(choices.begin()[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(random)]);
  };
  const auto text = [&](int longest) {
    std::string t;
    const int length = std::uniform_int_distribution<int>(0, longest)(random);
    for (int i = 0; i < length; ++i) t += pick({"a", "b", " ", "\"", "\"", "{", ",", "\xB3"});
    return t;
  };
  const rtl::TDateTime running = rtl::EncodeDate(2012, 8, 1);
  TD_Modul module;
  int agreed = 0;
  int mended = 0;
  for (int n = 0; n < 40000; ++n) {
    std::vector<std::string> written;
    written.push_back(pick({"1 234,56", "-12,30", "0,00", "100", "12,5", "", "\"5", "1\"0", "{1}", "7 "}));
    const int count = std::uniform_int_distribution<int>(4, 6)(random);
    for (int i = 1; i < count; ++i) written.push_back(i == 4 ? pick({"02.08.2012", "31.12.2011", "", "x"}) : text(4));
    std::string line = "#OPERACJA#";
    for (const std::string& column : written) line += ' ' + Quoted(column);

    std::vector<std::string> expected = written;
    expected[0] = "#OPERACJA# " + Quoted(written[0]).substr(0, Quoted(written[0]).size() - 1);
    expected.back() += '"';
    rtl::TStringList found;
    SplitColumns(line, found);
    ASSERT_EQ(std::vector<std::string>(found.begin(), found.end()), expected) << line;

    std::vector<std::string> original;
    const Reading before = OriginalSteps(line, running, original);
    expected[0] = "#OPERACJA# \"" + written[0];
    // A doubled quote in the amount reaches its text as two braces there: a
    // conversion error, where the amount rule (quotes removed) reads a number.
    if (original == expected && written[0].find('"') == std::string::npos) {
      ++agreed;
      EXPECT_EQ(ParsedBy(module, line, running), before) << line;
    } else {
      ++mended;
    }
  }
  // Both kinds of line were met often.
  EXPECT_GT(agreed, 2000);
  EXPECT_GT(mended, 2000);
}

}  // namespace
}  // namespace bank
