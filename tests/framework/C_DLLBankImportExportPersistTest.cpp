/*
 * Tests the persist base class's import and export pipeline through ScriptedFormat, whose
 * ImportLine records each record text and whole text it is handed and appends one row per accepted
 * record. The Pipeline fixture writes each case's bytes to a fresh file in a per-process temp
 * folder, builds the code-page tables and catches messages through the message sink. Records() is
 * the common path: it sets the separator and line-feed mark, imports the file and returns the
 * texts ImportLine saw. Other tests cover error reports for refused records, missing files, thrown
 * failures, SaveToFile's messages, the export loop, data set ownership and the BSTR boundary of
 * ReadFromFileWith.
 */
#include "framework/C_DLLBankImportExportPersist.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "framework/PersistExports.h"
#include "lib/JPolish.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/MessageSink.h"

namespace {

using bank::TDLLBankImportExportPersist;

// A and W let the expected Polish texts be written as UTF-8 literals and compared in the ANSI and
// wide forms the code under test produces.
std::string A(std::string_view utf8) { return rtl::Utf8ToAnsi(utf8); }
std::u16string W(std::string_view utf8) { return rtl::Utf8ToWide(utf8); }

// A format class whose record parser is a function of the record text and its index.
class ScriptedFormat : public TDLLBankImportExportPersist {
 public:
  // By default every record is accepted; tests replace this to refuse chosen indices or to throw.
  std::function<bool(const std::string& line, int index)> accept = [](const std::string&, int) { return true; };
  std::vector<std::string> lines;
  std::vector<std::string> wholeTexts;

  bool ImportLine(std::string_view Line, rtl::TClientDataSet& dataSet, std::string_view WholeText) override {
    lines.emplace_back(Line);
    // A whole text is stored only when it differs from the last one stored, so a single entry
    // after an import means every record was handed the same text.
    if (wholeTexts.empty() || wholeTexts.back() != WholeText) wholeTexts.emplace_back(WholeText);
    // The index is the record's zero-based position among those seen so far; a refusal returns
    // before any row is appended.
    if (!accept(lines.back(), static_cast<int>(lines.size()) - 1)) return false;
    // Each accepted record becomes one row whose nrdokfin field holds the record text, which later
    // tests read back from the packet.
    dataSet.Append();
    dataSet.FieldByName("nrdokfin").SetAsString(lines.back());
    dataSet.Post();
    return true;
  }
};

class Pipeline : public testing::Test {
 protected:
  void SetUp() override {
    // The ISO 8859-2 repair needs these tables, so they are built before any import and freed in
    // TearDown.
    bank::BuildCodePageTables();
    // The process id keeps test runs that overlap from sharing one folder.
    dir_ = std::filesystem::temp_directory_path() / ("pipeline_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // Messages land in the messages vector; the previous sink is put back in TearDown.
    previousSink_ = rtl::SetMessageSink([this](std::string_view text) { messages.emplace_back(text); });
  }
  void TearDown() override {
    rtl::SetMessageSink(previousSink_);
    std::filesystem::remove_all(dir_);
    bank::FreeCodePageTables();
  }

  std::string File(const std::string& bytes) {
    // Each call writes a new numbered file, so the cases of one test never overwrite each other's
    // input.
    const std::string name = (dir_ / ("f" + std::to_string(++files_))).string();
    rtl::WriteFileBytes(name, bytes);
    return name;
  }
  std::string Name(const std::string& leaf) const { return (dir_ / leaf).string(); }

  // Imports the bytes and returns the record texts ImportLine saw.
  std::vector<std::string> Records(const std::string& bytes, std::string separator, uint8_t markLineFeeds = 0) {
    ScriptedFormat format;
    format.RecordSeparator = std::move(separator);
    format.MarkLineFeeds = markLineFeeds;
    rtl::WideString xml, errors;
    format.ImportFromFile(File(bytes), xml, errors);
    return format.lines;
  }

  std::vector<std::string> messages;
  std::filesystem::path dir_;

 private:
  rtl::MessageSink previousSink_;
  int files_ = 0;
};

TEST_F(Pipeline, RecordTextsOfTheCleanedFile) {
  using V = std::vector<std::string>;
  struct Case {
    std::string bytes, separator;
    uint8_t mark;
    V records;
  };
  // Traced for the third case: CR LF becomes "(x)" at the start of the next line, line ends then
  // become two blanks, and cutting "A  (x):61:B  (x):61:C  (x)  " at ":61:" gives the three
  // records listed; a leading separator gives an empty first record.
  const Case cases[] = {
      {"A\r\nB\nC\rD", "", 0, {"A", "B", "C", "D"}},
      {"A\r\n:61:B\r\n:61:C\r\n", ":61:", 0, {"A  ", "B  ", "C  "}},
      {"A\r\n:61:B\r\n:61:C\r\n", ":61:", 1, {"A  (x)", "B  (x)", "C  (x)  "}},
      {"no separator\r\nat all", ":61:", 0, {"no separator  at all  "}},
      {":61:first\r\n", ":61:", 0, {"", "first  "}},
      {"A\x01\x01:6\x01" "1:B", ":61:", 0, {"A", "B  "}},  // byte 01 goes before anything is cut
      {std::string("A\r\nB\0C\r\nD", 9), "", 0, {"A", "B"}},  // a NUL ends the text
      {"A\nB", "", 1, {"A", "(x)B", "(x)"}},
      {"A\nB", "", 7, {"A", "B"}},  // any other value deletes line feeds
      {"", "", 0, {}},
      {"", ":61:", 0, {}},
  };
  // The input bytes are printed on a mismatch so the failing case can be found.
  for (const Case& c : cases)
    EXPECT_EQ(Records(c.bytes, c.separator, c.mark), c.records) << testing::PrintToString(c.bytes);
}

// The older variant: its record parser sees its own record text alone, and
// line feeds are always removed.
class OlderScriptedFormat : public bank::older::TDLLBankImportExportPersist {
 public:
  std::vector<std::string> lines;
  bool ImportLine(std::string_view Line, rtl::TClientDataSet&) override {
    lines.emplace_back(Line);
    return Line != "refused";
  }
};

TEST_F(Pipeline, TheOlderVariantCutsTheSameRecordTextsWithoutMarks) {
  struct Case {
    std::string bytes, separator;
  };
  const Case cases[] = {
      {"A\r\nB\nC\rD", ""},
      {"A\r\n:61:B\r\n:61:C\r\n", ":61:"},
      {":61:first\r\n", ":61:"},
      {"A\x01\nB\xA1", ""},
      {"A\nB", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    OlderScriptedFormat older;
    older.RecordSeparator = c.separator;
    rtl::WideString xml, errors;
    older.ImportFromFile(File(c.bytes), xml, errors);
    // The older variant must cut exactly the records the newer one cuts with line feeds deleted,
    // not marked.
    EXPECT_EQ(older.lines, Records(c.bytes, c.separator, 0)) << testing::PrintToString(c.bytes);
    for (const std::string& line : older.lines) EXPECT_EQ(line.find("(x)"), std::string::npos);
  }

  OlderScriptedFormat older;
  rtl::WideString xml = u"caller's", errors;
  // Records 0 and 2 are refused, yet only one line is reported: the number shown is the zero-based
  // index, so the third record reads as 2, and a refusal at index 0 never appears.
  older.ImportFromFile(File("refused\r\nok\r\nrefused\r\n"), xml, errors);
  EXPECT_EQ(rtl::WideToAnsi(errors), A("Wystąpiły błędy:\rBłędna struktura w lini 2 z 3"));
  // The older ImportLine appends nothing, so the caller's packet is replaced by the packet without
  // rows.
  EXPECT_EQ(rtl::WideToAnsi(xml), rtl::ReadFileBytes(BANK_FIXTURES "/packets/import_empty.xml"));

  // Its own ImportLine accepts every text and appends nothing.
  bank::older::TDLLBankImportExportPersist plain;
  rtl::TClientDataSet dataSet;
  EXPECT_TRUE(plain.ImportLine("anything", dataSet));
  EXPECT_EQ(plain.PersistTag, "DLLBankPersist-1.0");
}

TEST_F(Pipeline, EveryByteValueAndOneHugeLine) {
  // Bytes 1 to 255, then NUL and a tail the NUL cuts off. 01 goes, the line
  // ends split, A1 marks the text as ISO 8859-2, so the rest is repaired.
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  bytes += std::string("\0tail", 5);
  // Byte 01 is deleted, and the NUL ends the text, so "tail" never reaches a record.
  std::string expected(bytes.begin() + 1, bytes.begin() + 255);  // 02 .. FF
  std::string first = expected.substr(0, 8);                     // 02 .. 09
  // Bytes 0A and 0D each end a line, so neither appears in any record.
  std::string second = expected.substr(9, 2);                    // 0B 0C
  std::string third = expected.substr(12);                       // 0E .. FF
  // The third piece holds A1, so the expected text is converted with the same two repair steps the
  // pipeline applies.
  bank::IsoToMaz(third);
  bank::MazToWin(third);
  EXPECT_EQ(Records(bytes, ""), (std::vector<std::string>{first, second, third}));

  const std::string huge(20'000'000, 'x');
  // A single line of 20 million bytes on each side of the separator checks that the cutting and
  // marking handle very long records.
  const auto records = Records(huge + ":61:" + huge, ":61:", 1);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].size(), huge.size() + 7);  // two blanks, "(x)", two blanks
}

TEST_F(Pipeline, Iso88592FilesAreRepairedAsAWhole) {
  // ISO 8859-2 "Ąą Źź Śś": A1 B1 AC BC mark the file, A6 B6 are repaired with it.
  EXPECT_EQ(Records("\xA1\xB1 \xAC\xBC \xA6\xB6", ""), (std::vector<std::string>{A("Ąą Źź Śś")}));
  // A Windows-1250 file that holds one marker byte is converted all the same:
  // its ś (9C, Mazovia Ł) becomes Ł.
  EXPECT_EQ(Records("\x9C\xBC", ""), (std::vector<std::string>{"\xA3\x9F"}));
  // Without a marker byte nothing changes.
  EXPECT_EQ(Records("\xB9\x8C\xA6", ""), (std::vector<std::string>{"\xB9\x8C\xA6"}));
}

TEST_F(Pipeline, EveryRecordSeesTheWholeText) {
  ScriptedFormat format;
  format.RecordSeparator = ":61:";
  rtl::WideString xml, errors;
  format.ImportFromFile(File("H\r\n:61:X\r\n:61:Y"), xml, errors);
  ASSERT_EQ(format.wholeTexts.size(), 1u);
  // The whole text is every record followed by CR LF, with each line end already turned into two
  // blanks: "H" becomes "H  ".
  EXPECT_EQ(format.wholeTexts[0], "H  \r\nX  \r\nY  \r\n");
  EXPECT_EQ(format.lines.size(), 3u);
}

TEST_F(Pipeline, RefusedRecordsAfterTheFirstAreReported) {
  struct Case {
    std::set<int> refused;
    std::string errors;
  };
  const Case cases[] = {
      {{2, 4}, A("Wystąpiły błędy:\rBłędna struktura w lini 2 z 5\rBłędna struktura w lini 4 z 5")},
      {{0}, ""},
      {{}, ""},
      {{0, 1}, A("Wystąpiły błędy:\rBłędna struktura w lini 1 z 5")},
  };
  for (const Case& c : cases) {
    ScriptedFormat format;
    // The refused set holds zero-based indices, matching the index ScriptedFormat passes.
    format.accept = [&](const std::string&, int index) { return c.refused.count(index) == 0; };
    rtl::WideString xml = u"untouched", errors = u"old";
    format.ImportFromFile(File("1\r\n2\r\n3\r\n4\r\n5\r\n"), xml, errors);
    EXPECT_EQ(rtl::WideToAnsi(errors), c.errors);
    // Even when records are refused, the packet is replaced and holds a ROWDATA element.
    EXPECT_NE(xml.View().find(u"<ROWDATA>"), std::u16string::npos);
  }
}

TEST_F(Pipeline, AnEmptyFileGivesThePacketWithoutRows) {
  ScriptedFormat format;
  rtl::WideString xml, errors = u"old";
  format.ImportFromFile(File(""), xml, errors);
  // An empty file clears errors and sends no message.
  EXPECT_EQ(errors, u"");
  EXPECT_EQ(rtl::WideToAnsi(xml), rtl::ReadFileBytes(BANK_FIXTURES "/packets/import_empty.xml"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(Pipeline, AMissingFileIsToldAndLeavesThePacketAlone) {
  // A nonexistent file, an empty name, a path through a missing folder and the folder itself all
  // count as missing: the packet stays the caller's, errors are emptied, one message names the
  // file, and ImportLine is never called.
  for (const std::string& name : {Name("none.sta"), std::string(""), Name("no/folder/x.sta"), dir_.string()}) {
    messages.clear();
    ScriptedFormat format;
    rtl::WideString xml = u"caller's", errors = u"old";
    format.ImportFromFile(name, xml, errors);
    EXPECT_EQ(xml, u"caller's");
    EXPECT_EQ(errors, u"");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Nie odnaleziono pliku \r\n\"" + name + "\"");
    EXPECT_TRUE(format.lines.empty());
  }
}

TEST_F(Pipeline, AFailingRecordKeepsTheErrorsGatheredSoFar) {
  ScriptedFormat format;
  format.accept = [](const std::string& line, int) {
    if (line == "4") throw rtl::EConvertError("'x' is not a valid integer value");
    return line != "2";
  };
  rtl::WideString xml = u"caller's", errors;
  // The exception passes out of ImportFromFile while "2" at index 1 has already been refused; the
  // packet stays the caller's, and errors hold that line without the heading line a finished
  // import puts first.
  EXPECT_THROW(format.ImportFromFile(File("1\r\n2\r\n3\r\n4\r\n5"), xml, errors), rtl::EConvertError);
  EXPECT_EQ(xml, u"caller's");
  EXPECT_EQ(rtl::WideToAnsi(errors), A("Błędna struktura w lini 1 z 5"));
}

TEST_F(Pipeline, SaveToFileTellsTheOutcome) {
  TDLLBankImportExportPersist format;
  const std::string name = Name(A("wynik_ą.txt"));
  format.SaveToFile(name);
  // With no lines, an empty file is still written and the success message still names it.
  EXPECT_EQ(rtl::ReadFileBytes(name), "");
  EXPECT_EQ(messages, (std::vector<std::string>{A("Dane zostały zapisane do pliku\r") + name}));

  format.Lines.Add("a");
  format.Lines.Add("");
  messages.clear();
  format.SaveToFile(name);
  // Every line, the empty one too, is written with CR LF after it.
  EXPECT_EQ(rtl::ReadFileBytes(name), "a\r\n\r\n");

  messages.clear();
  format.SaveToFile("");
  EXPECT_EQ(messages, (std::vector<std::string>{A("Nie zdefiniowano pliku do zapisu")}));

  messages.clear();
  format.SaveToFile(Name("no/such/folder/out.txt"));
  EXPECT_EQ(messages, (std::vector<std::string>{
                          A("Wystąpił problem z zapisem do pliku - sprawdź przyczyny w systemie Parvesta WIKI.")}));
  // Saving into a missing folder does not create that folder.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "no"));
}

TEST_F(Pipeline, TheExportLoopWritesOneLinePerRecord) {
  ScriptedFormat importer;
  rtl::WideString xml, errors;
  // This import gives a packet of two rows whose nrdokfin fields hold "x" and "y".
  importer.ImportFromFile(File("x\r\ny\r\n"), xml, errors);

  class Numbered : public TDLLBankImportExportPersist {
    // RecordToLine is called once per row, and the text it sets becomes that row's line.
    void RecordToLine(rtl::TClientDataSet& dataSet, std::u16string& Line) override {
      Line = rtl::AnsiToWide(dataSet.FieldByName("nrdokfin").AsString() + "!");
    }
  } format;
  format.LoadFromXML(xml);
  ASSERT_EQ(format.Lines.Count(), 2);
  EXPECT_EQ(format.Lines.Text(), "x!\r\ny!\r\n");

  // The base class's line is empty.
  TDLLBankImportExportPersist plain;
  plain.LoadFromXML(xml);
  // The base RecordToLine leaves the line empty, yet one line is still written per record.
  EXPECT_EQ(plain.Lines.Text(), "\r\n\r\n");

  // An empty packet leaves the data set closed, and the loop cannot start.
  TDLLBankImportExportPersist empty;
  try {
    empty.LoadFromXML(u"");
    FAIL();
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Cannot perform this operation on a closed dataset");
  }
}

TEST_F(Pipeline, ADataSetGivenToTheObjectStaysItsOwners) {
  rtl::TClientDataSet outside;
  {
    TDLLBankImportExportPersist format;
    // SetDataSet stores the pointer without taking the data set over, so outside must outlive its
    // use by format.
    format.SetDataSet(&outside);
    EXPECT_EQ(format.DataSet, &outside);
    EXPECT_EQ(format.PersistTag, "DLLBankPersist-1.0");
  }
  EXPECT_FALSE(outside.Active());  // still there to be used: freeing the object did not free it
}

TEST_F(Pipeline, TheHostsVariablesAtTheBoundary) {
  const std::string name = File("a\r\nb\r\n");
  BSTR fileName = SysAllocStringLen(rtl::AnsiToWide(name).data(), static_cast<uint32_t>(name.size()));
  BSTR packet = nullptr;
  // Errors start non-empty to show that the call replaces them.
  BSTR errors = SysAllocStringLen(u"old errors", 10);
  {
    ScriptedFormat format;
    format.accept = [](const std::string& line, int) { return line != "b"; };
    // The format object ends with this scope, so the packet and errors must stay valid without it.
    bank::ReadFromFileWith(format, fileName, &packet, &errors);
  }
  ASSERT_NE(packet, nullptr);
  EXPECT_NE(std::u16string(packet, SysStringLen(packet)).find(u"nrdokfin=\"a\""), std::u16string::npos);
  // "b" at index 1 is refused and reported; the heading comes first, as in a finished import.
  EXPECT_EQ(std::u16string(errors, SysStringLen(errors)), W("Wystąpiły błędy:\rBłędna struktura w lini 1 z 2"));

  // A missing file leaves the packet as the caller passed it and empties Errors.
  const BSTR packetBefore = packet;
  BSTR missing = SysAllocStringLen(u"/no/such/file", 13);
  {
    ScriptedFormat format;
    bank::ReadFromFileWith(format, missing, &packet, &errors);
  }
  // For a missing file the packet pointer is left as passed, and errors become a null BSTR.
  EXPECT_EQ(packet, packetBefore);
  EXPECT_EQ(errors, nullptr);

  // A failing import keeps the errors gathered so far and the old packet.
  {
    ScriptedFormat format;
    format.accept = [](const std::string& line, int index) {
      if (index == 1) throw rtl::EConvertError("bad");
      return line == "never";
    };
    EXPECT_THROW(bank::ReadFromFileWith(format, fileName, &packet, &errors), rtl::EConvertError);
  }
  EXPECT_EQ(packet, packetBefore);
  // The packet also stays unchanged when the import throws at index 1.
  EXPECT_EQ(errors, nullptr);  // the refusal at index 0 is never reported
  // Every BSTR allocated or received here is freed by the test.
  SysFreeString(fileName);
  SysFreeString(missing);
  SysFreeString(packet);
  SysFreeString(errors);
}

}  // namespace
