/*
 * Tests that write data sets as XML data packets with rtl::WriteDataPacket and its wide twin and
 * read them back with rtl::ReadDataPacket. Expected packets are built byte for byte by Packet()
 * from the fixed header kHead, and Contents() turns a loaded data set into text so two sets can be
 * compared field by field. Each test starts from reset format settings; some read fixtures from
 * disk. Round trips are checked as write, read into a fresh TClientDataSet, write again, compare.
 * Failing loads must throw EPacketError and leave the target data set untouched.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/CodePage.h"
#include "platform/DataPacket.h"
#include "platform/Exceptions.h"
#include "platform/Regional.h"

namespace {

using rtl::TClientDataSet;
using rtl::TFieldType;

// The exact header the writer emits, two spaces before DATAPACKET included; any expected packet
// built without it would not compare equal.
constexpr std::string_view kHead = R"(<?xml version="1.0" standalone="yes"?>  <DATAPACKET Version="2.0"><METADATA>)";

// Turns a UTF-8 source literal into the 8-bit code page that packet text is read in (1250, as the
// code-page test shows), so expected values compare byte for byte.
std::string Ansi(std::string_view utf8) { return rtl::Utf8ToAnsi(utf8); }

std::string Fixture(const std::string& name) {
  // Opened in binary mode so line endings inside the fixture reach the reader unchanged.
  std::ifstream in(std::string(BANK_FIXTURES) + "/packets/" + name, std::ios::binary);
  // EXPECT rather than ASSERT because ASSERT cannot return a string; a missing file gives an empty
  // text, which the read then refuses.
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A packet of the given fields and rows, as the writer lays it out.
std::string Packet(std::string_view fields, std::string_view rows, std::string_view params = "<PARAMS/>") {
  // The default "<PARAMS/>" is what the writer puts out when there is no pending insert and so no
  // change log.
  return std::string(kHead) + "<FIELDS>" + std::string(fields) + "</FIELDS>" + std::string(params) +
         "</METADATA><ROWDATA>" + std::string(rows) + "</ROWDATA></DATAPACKET>";
}

// Every field of every record as text, for comparing two data sets.
std::vector<std::vector<std::string>> Contents(TClientDataSet& ds) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> names;
  // The first line holds each field as name:type number:size, so two sets with the same values but
  // different types or widths still differ, as in "nr:5:0" for an i4 field.
  for (int i = 0; i < ds.FieldCount(); ++i)
    names.push_back(ds.Fields(i).FieldName() + ":" + std::to_string(static_cast<int>(ds.Fields(i).DataType())) + ":" +
                    std::to_string(ds.Fields(i).Size()));
  rows.push_back(names);
  // Walks the data set's own cursor, which is left at Eof afterwards.
  for (ds.First(); !ds.Eof(); ds.Next()) {
    std::vector<std::string> row;
    // A null field is shown as "<null>" so it is not taken for an empty string.
    for (int i = 0; i < ds.FieldCount(); ++i) row.push_back(ds.Fields(i).IsNull() ? "<null>" : ds.Fields(i).AsString());
    rows.push_back(row);
  }
  return rows;
}

class DataPacketTest : public testing::Test {
 protected:
  // Resetting before and after keeps a test that changes regional settings from reaching the next;
  // the reset settings are the ones the AsString texts in these tests expect, such as "-12,5" and
  // "2024-02-29".
  void SetUp() override { rtl::ResetFormatSettings(); }
  void TearDown() override { rtl::ResetFormatSettings(); }
};

TEST_F(DataPacketTest, AppendedRecordsAreWrittenAsPendingInsertsWithNullFieldsLeftOut) {
  TClientDataSet ds;
  ds.FieldDefs().Add("Kwota", TFieldType::ftFloat);
  ds.FieldDefs().Add("nazwa", TFieldType::ftString, 20);
  ds.FieldDefs().Add("data", TFieldType::ftDate);
  ds.FieldDefs().Add("idn", TFieldType::ftInteger);
  ds.CreateDataSet();
  // A created but empty data set still writes all its FIELD elements, an empty ROWDATA and no
  // change log.
  EXPECT_EQ(rtl::WriteDataPacket(ds),
            Packet(R"(<FIELD attrname="Kwota" fieldtype="r8"/><FIELD attrname="nazwa" fieldtype="string" WIDTH="20"/>)"
                   R"(<FIELD attrname="data" fieldtype="date"/><FIELD attrname="idn" fieldtype="i4"/>)",
                   ""));

  ds.Append();
  ds.FieldByName("Kwota").SetAsFloat(1234.5);
  // Holds all five characters XML escapes, each expected below as its entity.
  ds.FieldByName("nazwa").SetAsString(R"(A&B <"x">')");
  ds.FieldByName("data").SetAsDateTime(rtl::EncodeDate(2024, 1, 31));
  ds.FieldByName("idn").SetAsInteger(-7);
  ds.Append();
  // Only idn gets a value; the other three fields stay null and so are absent from the second ROW.
  ds.FieldByName("idn").SetAsInteger(3);
  // The second record is still being inserted: the writer posts it first.
  const std::string packet = rtl::WriteDataPacket(ds);
  // Both rows are pending inserts, RowState 4; in the logs written here each pending insert adds
  // three numbers, starting with its 1-based place in ROWDATA and ending with 4. Dates go out as
  // yyyymmdd.
  EXPECT_EQ(
      packet,
      Packet(
          R"(<FIELD attrname="Kwota" fieldtype="r8"/><FIELD attrname="nazwa" fieldtype="string" WIDTH="20"/>)"
          R"(<FIELD attrname="data" fieldtype="date"/><FIELD attrname="idn" fieldtype="i4"/>)",
          R"(<ROW RowState="4" Kwota="1234.5" nazwa="A&amp;B &lt;&quot;x&quot;&gt;&apos;" data="20240131" idn="-7"/>)"
          R"(<ROW RowState="4" idn="3"/>)",
          R"(<PARAMS CHANGE_LOG="1 0 4 2 0 4"/>)"));
  // Writing posted the record being inserted, so the set is browsing again and counts it.
  EXPECT_EQ(ds.State(), rtl::TDataSetState::dsBrowse);
  EXPECT_EQ(ds.RecordCount(), 2);

  // An untouched record being inserted is dropped, not written.
  ds.Append();
  // The Append above set no field, so the packet is byte for byte the one before it.
  EXPECT_EQ(rtl::WriteDataPacket(ds), packet);

  // Read back, the rows stay pending inserts, so the packet comes out the same.
  TClientDataSet copy;
  rtl::ReadDataPacket(copy, packet);
  EXPECT_EQ(rtl::WriteDataPacket(copy), packet);
  // Contents compares field names, types and sizes too, not just values.
  EXPECT_EQ(Contents(copy), Contents(ds));
}

TEST_F(DataPacketTest, AClosedDataSetHasNoPacket) {
  TClientDataSet ds;
  ds.FieldDefs().Add("a", TFieldType::ftInteger);
  // CreateDataSet is never called, so the data set is closed; FAIL is reached only if no exception
  // is thrown.
  try {
    rtl::WriteDataPacket(ds);
    FAIL();
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Cannot perform this operation on a closed dataset");
  }
}

TEST_F(DataPacketTest, AmountsAreTheShortestTextThatReadsBackTheSameNumber) {
  const struct {
    double value;
    std::string_view text;
  } cases[] = {
      {1234.5, "1234.5"},
      {-0.01, "-0.01"},
      {0.1 + 0.2, "0.30000000000000004"},
      {100000000, "100000000"},
      {123456789012.34, "123456789012.34"},
      {0.0, "0"},
      {-0.0, "0"},
      {1e20, "1e+20"},
      {1.5e-7, "1.5e-07"},
  };
  TClientDataSet ds;
  ds.FieldDefs().Add("Kwota", TFieldType::ftFloat);
  ds.CreateDataSet();
  std::string rows;
  for (const auto& c : cases) {
    ds.Append();
    ds.FieldByName("Kwota").SetAsFloat(c.value);
    ds.Post();
    rows += R"(<ROW RowState="4" Kwota=")" + std::string(c.text) + R"("/>)";
  }
  const std::string packet = rtl::WriteDataPacket(ds);
  // Only the ROWDATA part is checked here, in order, through a search rather than full equality.
  EXPECT_NE(packet.find("<ROWDATA>" + rows + "</ROWDATA>"), std::string::npos) << packet;

  TClientDataSet copy;
  rtl::ReadDataPacket(copy, packet);
  copy.First();
  for (const auto& c : cases) {
    // Exact equality: the shortest text must read back to the very same double; -0.0 reads back as
    // a value equal to it under ==.
    EXPECT_EQ(copy.FieldByName("Kwota").AsFloat(), c.value) << c.text;
    copy.Next();
  }
}

TEST_F(DataPacketTest, EveryByteOfAStringRoundTripsExceptWhatTheNulCutRemoves) {
  std::string all;
  // Byte 0 is left out of the plain text; every other byte, tab, CR and LF included, must survive
  // the width-300 field.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  TClientDataSet ds;
  ds.FieldDefs().Add("tekst", TFieldType::ftString, 300);
  ds.FieldDefs().Add("memo", TFieldType::ftMemo);
  ds.CreateDataSet();
  ds.Append();
  ds.FieldByName("tekst").SetAsString(all);
  // The memo starts with an embedded NUL, so what comes back is only the part before it.
  ds.FieldByName("memo").SetAsString(std::string("ab\0cd", 5) + all);
  ds.Post();
  const std::string packet = rtl::WriteDataPacket(ds);
  // No line break anywhere: control characters go out as references.
  EXPECT_EQ(packet.find_first_of("\r\n\t"), std::string::npos);
  EXPECT_NE(packet.find("&#1;&#2;"), std::string::npos);
  // CR followed by byte 14 shows references run on with no separator in between.
  EXPECT_NE(packet.find("&#13;&#14;"), std::string::npos);

  TClientDataSet copy;
  rtl::ReadDataPacket(copy, packet);
  EXPECT_EQ(copy.FieldByName("tekst").AsString(), all);
  EXPECT_EQ(copy.FieldByName("memo").AsString(), "ab");
  // The memo is read back as a memo, not as a string field.
  EXPECT_EQ(copy.FieldByName("memo").DataType(), TFieldType::ftMemo);
}

// Texts are looked through 16 or 8 characters at a time for what a packet
// escapes: one such character anywhere in a text of any length is escaped.
TEST_F(DataPacketTest, ACharacterToEscapeIsFoundInATextOfAnyLength) {
  TClientDataSet ds;
  ds.FieldDefs().Add("tekst", TFieldType::ftString, 100);
  ds.CreateDataSet();
  std::vector<std::string> texts;
  // 8 characters at every place of every length from 1 to 40 give 8 × 820 = 6560 texts; 'z' is the
  // one that needs no escape.
  for (size_t length = 1; length <= 40; ++length) {
    for (size_t at = 0; at < length; ++at) {
      for (const char c : {'&', '<', '>', '"', '\'', '\x01', '\x1F', 'z'}) {
        std::string text(length, 'a');
        text[at] = c;
        texts.push_back(text);
        ds.Append();
        ds.FieldByName("tekst").SetAsString(text);
        ds.Post();
      }
    }
  }
  const std::string packet = rtl::WriteDataPacket(ds);
  // The wide writer must give the 8-bit packet widened character by character.
  EXPECT_TRUE(rtl::WriteDataPacketWide(ds).View() == rtl::AnsiToWide(packet));
  auto count = [&packet](std::string_view what) {
    size_t n = 0;
    // Searching again from one past each hit counts every occurrence of the escape.
    for (size_t at = packet.find(what); at != std::string::npos; at = packet.find(what, at + 1)) ++n;
    return n;
  };
  // 6560 / 8 = 820 texts hold each character once, so each escape must occur exactly 820 times;
  // none of these escapes contains another, so counts do not mix.
  const size_t each = texts.size() / 8;  // texts with each character
  for (const std::string_view escaped : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#1;", "&#31;"})
    EXPECT_EQ(count(escaped), each) << escaped;
  TClientDataSet copy;
  rtl::ReadDataPacket(copy, packet);
  // ASSERT so the loop below never steps past the last record.
  ASSERT_EQ(copy.RecordCount(), static_cast<int>(texts.size()));
  copy.First();
  for (const std::string& text : texts) {
    EXPECT_EQ(copy.FieldByName("tekst").AsString(), text);
    copy.Next();
  }
}

TEST_F(DataPacketTest, EveryTypeIsWrittenUnderItsPublishedNameAndReadBack) {
  const struct {
    std::string_view field;  // as read and as written again
    TFieldType type;
    int size;
    std::string_view value;  // in the row
    // The text each value shows under the reset settings: decimal comma, yyyy-mm-dd dates, seconds
    // without milliseconds.
    std::string_view text;   // AsString, Polish settings
  } cases[] = {
      {R"(<FIELD attrname="s" fieldtype="string" WIDTH="5"/>)", TFieldType::ftString, 5, "abc", "abc"},
      {R"(<FIELD attrname="w" fieldtype="string.uni" WIDTH="10"/>)", TFieldType::ftWideString, 5, "xyz", "xyz"},
      {R"(<FIELD attrname="a" fieldtype="i1"/>)", TFieldType::ftShortint, 0, "-128", "-128"},
      {R"(<FIELD attrname="b" fieldtype="i2"/>)", TFieldType::ftSmallint, 0, "32767", "32767"},
      {R"(<FIELD attrname="c" fieldtype="i4"/>)", TFieldType::ftInteger, 0, "-2147483648", "-2147483648"},
      {R"(<FIELD attrname="d" fieldtype="i4" SUBTYPE="Autoinc"/>)", TFieldType::ftAutoInc, 0, "7", "7"},
      {R"(<FIELD attrname="e" fieldtype="i8"/>)", TFieldType::ftLargeint, 0, "-9000000000", "-9000000000"},
      {R"(<FIELD attrname="f" fieldtype="ui1"/>)", TFieldType::ftByte, 0, "255", "255"},
      {R"(<FIELD attrname="g" fieldtype="ui2"/>)", TFieldType::ftWord, 0, "65535", "65535"},
      {R"(<FIELD attrname="h" fieldtype="ui4"/>)", TFieldType::ftLongWord, 0, "4294967295", "4294967295"},
      {R"(<FIELD attrname="i" fieldtype="boolean"/>)", TFieldType::ftBoolean, 0, "TRUE", "True"},
      {R"(<FIELD attrname="j" fieldtype="r8"/>)", TFieldType::ftFloat, 0, "-12.5", "-12,5"},
      {R"(<FIELD attrname="k" fieldtype="r8" SUBTYPE="Money"/>)", TFieldType::ftCurrency, 0, "0.05", "0,05"},
      {R"(<FIELD attrname="l" fieldtype="fixed" DECIMALS="4" WIDTH="19"/>)", TFieldType::ftBCD, 4, "4.3215", "4,3215"},
      {R"(<FIELD attrname="m" fieldtype="date"/>)", TFieldType::ftDate, 0, "20240229", "2024-02-29"},
      {R"(<FIELD attrname="n" fieldtype="time"/>)", TFieldType::ftTime, 0, "14:05:09120", "14:05:09"},
      {R"(<FIELD attrname="o" fieldtype="dateTime"/>)", TFieldType::ftDateTime, 0, "20240130T14:05:09000",
       "2024-01-30 14:05:09"},
      {R"(<FIELD attrname="p" fieldtype="bin.hex" SUBTYPE="Text"/>)", TFieldType::ftMemo, 0, "memo", "memo"},
      {R"(<FIELD attrname="q" fieldtype="bin.hex" SUBTYPE="Binary"/>)", TFieldType::ftBlob, 0, "0A1B", "0A1B"},
  };
  for (const auto& c : cases) {
    // "<FIELD attrname=\"" is 17 bytes, so byte 17 is the one-letter field name; each case must
    // keep such a name first.
    const std::string name(c.field.substr(17, 1));
    const std::string packet = Packet(c.field, "<ROW " + name + "=\"" + std::string(c.value) + "\"/>");
    TClientDataSet ds;
    rtl::ReadDataPacket(ds, packet);
    ASSERT_EQ(ds.FieldCount(), 1) << c.field;
    EXPECT_EQ(ds.Fields(0).DataType(), c.type) << c.field;
    EXPECT_EQ(ds.Fields(0).Size(), c.size) << c.field;
    EXPECT_EQ(ds.Fields(0).AsString(), c.text) << c.field;
    // Reading and writing again must give back the packet byte for byte, with no RowState since
    // the row is plain.
    EXPECT_EQ(rtl::WriteDataPacket(ds), packet);
  }
}

TEST_F(DataPacketTest, AHostPacketLoadsWithAllItsFieldsAndRows) {
  TClientDataSet ds;
  rtl::ReadDataPacket(ds, Fixture("host_payments.xml"));
  EXPECT_TRUE(ds.Active());
  EXPECT_EQ(ds.FieldCount(), 20);
  EXPECT_EQ(ds.Fields(0).FieldName(), "CPozostalo");
  EXPECT_EQ(ds.Fields(0).DataType(), TFieldType::ftCurrency);
  EXPECT_EQ(ds.Fields(19).FieldName(), "Uwagi");
  EXPECT_EQ(ds.RecordCount(), 2);
  // After a load the cursor is on the first record.
  EXPECT_EQ(ds.RecNo(), 1);

  // 12345000 raw is the 1234.5 that the writer puts out below, a raw scale of 10000.
  EXPECT_EQ(ds.FieldByName("CPozostalo").AsCurrency(), rtl::Currency::FromRaw(12345000));
  EXPECT_EQ(ds.FieldByName("kontrahnazwa").AsString(), Ansi("Zakład Usług \"Łódź\" Sp. z o.o."));
  // A CR LF inside a value is kept.
  EXPECT_EQ(ds.FieldByName("kontrahulica").AsString(), "ul. Piotrkowska 1\r\nlok. 2");
  EXPECT_EQ(ds.FieldByName("kontrahzipcode").AsString(), "90-001");
  EXPECT_EQ(ds.FieldByName("DataPlatnosci").AsDateTime(), rtl::EncodeDate(2024, 1, 31));
  EXPECT_EQ(ds.FieldByName("WalutaStr").AsString(), "PLN");
  // A field missing from a row is null, and a null field gives an empty string.
  EXPECT_EQ(ds.FieldByName("SWIFTKlienta").AsString(), "");  // absent from the row: null
  EXPECT_EQ(ds.FieldByName("OplatyKosztow").AsString(), "0");
  EXPECT_EQ(ds.FieldByName("Wprowadzono").AsDateTime(), rtl::EncodeDate(2024, 1, 30) + rtl::EncodeTime(14, 5, 9, 120));
  EXPECT_EQ(ds.FieldByName("Uwagi").AsString(), Ansi("pilne & ważne"));

  ds.Next();
  EXPECT_EQ(ds.FieldByName("kontrahnazwa").AsString(), Ansi("Müller GmbH"));
  EXPECT_EQ(ds.FieldByName("SWIFTKlienta").AsString(), "DEUTDEFFXXX");
  EXPECT_EQ(ds.FieldByName("OplatyKosztow").AsInteger(), 2);
  EXPECT_EQ(ds.FieldByName("Kurs").AsFloat(), 4.3215);

  // Plain rows stay plain: no change log when the data set is written again.
  const std::string again = rtl::WriteDataPacket(ds);
  EXPECT_NE(again.find("<PARAMS/>"), std::string::npos);
  // A plain row is written without a RowState attribute.
  EXPECT_NE(again.find("<ROW CPozostalo=\"1234.5\""), std::string::npos);
  TClientDataSet copy;
  rtl::ReadDataPacket(copy, again);
  EXPECT_EQ(Contents(copy), Contents(ds));
}

TEST_F(DataPacketTest, AChangeLogIsAppliedDeletedRowsLeftOutAndChangesMerged) {
  const std::string fields =
      R"(<FIELD attrname="nr" fieldtype="i4"/><FIELD attrname="nazwa" fieldtype="string" WIDTH="10"/>)";
  TClientDataSet ds;
  // RowState 1 is an original row, 8 changes the row before it, 2 deletes and 4 inserts; an empty
  // value in a change, as nr="" here, makes the field null.
  rtl::ReadDataPacket(ds, Packet(fields,
                                 R"(<ROW RowState="1" nr="1" nazwa="stara"/>)"
                                 R"(<ROW RowState="8" nazwa="nowa"/>)"
                                 R"(<ROW RowState="2" nr="2" nazwa="usunieta"/>)"
                                 R"(<ROW RowState="4" nr="3"/>)"
                                 R"(<ROW RowState="8" nr="" nazwa="dodana"/>)"
                                 R"(<ROW nr="4"/>)",
                                 R"(<PARAMS CHANGE_LOG="1 0 8 3 0 4 4 3 8"/>)"));
  // Traced: row 1 takes nazwa from the change after it; row 2 is deleted and dropped; the insert
  // nr=3 loses nr to its change and keeps nazwa "dodana"; the plain nr=4 row stays.
  EXPECT_EQ(Contents(ds), (std::vector<std::vector<std::string>>{
                              {"nr:5:0", "nazwa:1:10"}, {"1", "nowa"}, {"<null>", "dodana"}, {"4", "<null>"}}));
  // The inserted row stays a pending insert; the others are plain rows.
  EXPECT_EQ(rtl::WriteDataPacket(ds),
            Packet(fields, R"(<ROW nr="1" nazwa="nowa"/><ROW RowState="4" nazwa="dodana"/><ROW nr="4"/>)",
                   R"(<PARAMS CHANGE_LOG="2 0 4"/>)"));
  // Records appended to a loaded data set are pending inserts after the plain rows.
  ds.Append();
  ds.FieldByName("nr").SetAsInteger(5);
  // The appended record is the fourth row, so three more numbers starting with 4 follow those of
  // the second row.
  EXPECT_NE(rtl::WriteDataPacket(ds).find(R"(<PARAMS CHANGE_LOG="2 0 4 4 0 4"/>)"), std::string::npos);
}

TEST_F(DataPacketTest, PacketTextIsCodePage1250WhateverTheDeclarationSays) {
  // The declaration says UTF-8, yet the bytes are read as code page 1250.
  const std::string packet = std::string(R"(<?xml version="1.0" encoding="UTF-8"?>)") +
                             R"(<DATAPACKET Version="2.0"><METADATA><FIELDS>)" + R"(<FIELD attrname=")" +
                             Ansi("Miasto") + R"(" fieldtype="string" WIDTH="20"/>)" +
                             R"(</FIELDS><PARAMS/></METADATA><ROWDATA>)" + R"(<ROW Miasto=")" + Ansi("Łódź ") +
                             R"(&#x20AC;&#x4E2D;&#x1F600;"/></ROWDATA></DATAPACKET>)";
  TClientDataSet ds;
  rtl::ReadDataPacket(ds, packet);
  // The euro sign has a 1250 byte; characters outside 1250 become '?'.
  EXPECT_EQ(ds.FieldByName("miasto").AsString(), Ansi("Łódź €??"));
}

TEST_F(DataPacketTest, StringsLongerThanTheirWidthAreCutOnLoading) {
  TClientDataSet ds;
  rtl::ReadDataPacket(ds,
                      Packet(R"(<FIELD attrname="kod" fieldtype="string" WIDTH="6"/>)", R"(<ROW kod="90-001 Lodz"/>)"));
  EXPECT_EQ(ds.FieldByName("kod").AsString(), "90-001");
}

TEST_F(DataPacketTest, APacketThatCannotBeReadSaysWhatIsWrongAndChangesNothing) {
  // An i4 field shared by many cases below.
  const std::string i4 = R"(<FIELD attrname="nr" fieldtype="i4"/>)";
  const struct {
    std::string packet;
    std::string message;
  } cases[] = {
      {"", "not XML (No document element found at byte 0)"},
      {"To nie jest XML", "not XML (No document element found at byte"},
      {Ansi("<DATAPACKET><ŁŁ"), "not XML (Error parsing start element tag at byte 15)"},
      {Packet(i4, "<ROW nr=\"1\">"), "not XML (Start-end tags mismatch at byte"},
      {"<DATA/>", "no DATAPACKET element"},
      {"<DATAPACKET><ROWDATA/></DATAPACKET>", "no METADATA element"},
      {"<DATAPACKET><METADATA/><ROWDATA/></DATAPACKET>", "no FIELDS element"},
      {"<DATAPACKET><METADATA><FIELDS/></METADATA></DATAPACKET>", "no ROWDATA element"},
      {Packet(R"(<FIELD fieldtype="i4"/>)", ""), "FIELD 1 has no attrname"},
      {Packet(i4 + R"(<FIELD attrname="x"/>)", ""), "field 'x' has no fieldtype"},
      {Packet(R"(<FIELD attrname="x" fieldtype="string"/>)", ""), "string field 'x' has no WIDTH"},
      {Packet(R"(<FIELD attrname="x" fieldtype="string" WIDTH="0"/>)", ""), "field 'x' has an invalid WIDTH '0'"},
      {Packet(R"(<FIELD attrname="x" fieldtype="i4" WIDTH="abc"/>)", ""), "field 'x' has an invalid WIDTH 'abc'"},
      {Packet(R"(<FIELD attrname="x" fieldtype="r16"/>)", ""), "field 'x' has the unknown field type 'r16'"},
      {Packet(R"(<FIELD attrname="x" fieldtype="nested"><FIELDS/></FIELD>)", ""),
       "field 'x' is a nested data set; nested data sets are not supported"},
      {Packet(i4 + R"(<FIELD attrname="NR" fieldtype="i2"/>)", ""), "duplicate field name 'NR'"},
      {Packet(R"(<FIELD attrname="RowState" fieldtype="i4"/>)", ""), "a field may not be named RowState"},
      {Packet(R"(<FIELD attrname="&#x4E2D;" fieldtype="i4"/>)", ""),
       "field name '?' has characters outside the code page"},
      {Packet(i4 + "<INDEX/>", ""), "unexpected element <INDEX> in FIELDS"},
      {Packet(i4, R"(<ROW nr="1"/><ROW nr="12a"/>)"), "row 2: '12a' is not a valid i4 value for field 'nr'"},
      {Packet(i4, R"(<ROW nr="2147483648"/>)"), "row 1: '2147483648' is not a valid i4 value for field 'nr'"},
      {Packet(R"(<FIELD attrname="k" fieldtype="r8"/>)", R"(<ROW k="1,5"/>)"),
       "row 1: '1,5' is not a valid r8 value for field 'k'"},
      {Packet(R"(<FIELD attrname="k" fieldtype="r8"/>)", R"(<ROW k="inf"/>)"),
       "row 1: 'inf' is not a valid r8 value for field 'k'"},
      {Packet(R"(<FIELD attrname="d" fieldtype="date"/>)", R"(<ROW d="20240230"/>)"),
       "row 1: '20240230' is not a valid date value for field 'd'"},
      {Packet(R"(<FIELD attrname="d" fieldtype="date"/>)", R"(<ROW d="2024-01-31"/>)"),
       "row 1: '2024-01-31' is not a valid date value for field 'd'"},
      {Packet(R"(<FIELD attrname="t" fieldtype="dateTime"/>)", R"(<ROW t="20240131T25:00:00000"/>)"),
       "row 1: '20240131T25:00:00000' is not a valid dateTime value for field 't'"},
      {Packet(R"(<FIELD attrname="b" fieldtype="boolean"/>)", R"(<ROW b="yes"/>)"),
       "row 1: 'yes' is not a valid boolean value for field 'b'"},
      {Packet(i4, R"(<ROW nr="1" kwota="2"/>)"), "row 1: attribute 'kwota' names no field"},
      {Packet(i4, R"(<ROW RowState="x"/>)"), "row 1 has an invalid RowState 'x'"},
      {Packet(i4, R"(<ROW RowState="8" nr="1"/>)"), "row 1 is marked modified but no row stands before it"},
      {Packet(i4, R"(<ROW nr="1" nr="2"/>)"), "row 1 gives field 'nr' twice"},
      {Packet(i4, R"(<ROW nr="1"><ROWDATA/></ROW>)"),
       "row 1 holds a nested data set; nested data sets are not supported"},
      {Packet(i4, R"(<ROW nr="1"/><RECORD/>)"), "unexpected element <RECORD> in ROWDATA"},
      // A NUL would end the value and drop what follows it.
      {Packet(R"(<FIELD attrname="s" fieldtype="string" WIDTH="20"/>)", R"(<ROW s="ABC&#0;DEF"/>)"),
       "a character reference to NUL at byte"},
      {Packet(R"(<FIELD attrname="s" fieldtype="string" WIDTH="20"/>)", R"(<ROW s="&#x00;"/>)"),
       "a character reference to NUL at byte"},
      {Packet(i4, std::string(R"(<ROW nr=")") + std::string(60, '9') + R"("/>)"),
       "row 1: '9999999999999999999999999999999999999999...' is not a valid i4 value for field 'nr'"},
  };

  TClientDataSet ds;
  // The target set has a different field and two rows, and sits on the second one so a failed load
  // can be seen to keep the cursor too.
  rtl::ReadDataPacket(ds, Packet(R"(<FIELD attrname="stary" fieldtype="i4"/>)", R"(<ROW stary="1"/><ROW stary="2"/>)"));
  ds.Next();
  for (const auto& c : cases) {
    try {
      rtl::ReadDataPacket(ds, c.packet);
      ADD_FAILURE() << "loaded: " << c.packet;
    } catch (const rtl::EPacketError& e) {
      // rfind at position 0 tests that the message starts with the prefix and the expected text.
      EXPECT_EQ(e.Message().rfind("Invalid data packet: " + c.message, 0), 0u) << e.Message();
    }
    // A failed load leaves the data set as it was, on the same record.
    ASSERT_EQ(ds.FieldCount(), 1);
    EXPECT_EQ(ds.FieldByName("stary").AsInteger(), 2);
    EXPECT_EQ(ds.RecordCount(), 2);
  }
}

// What XML does not allow is refused where it stands (the byte counted from
// 0, as in every message of the reader), the data set left as it was:
// references to characters that no XML text holds, and after the root
// element anything but white space, comments and processing instructions.
TEST_F(DataPacketTest, IllFormedXmlIsRefusedWhereItStands) {
  const std::string field = R"(<FIELD attrname="s" fieldtype="string" WIDTH="20"/>)";
  const auto row = [&](const std::string& value) { return Packet(field, "<ROW s=\"" + value + "\"/>"); };
  // The byte offset, counted from 0, just past the value's opening quote; every value here starts
  // at that same offset.
  const std::string at = std::to_string(row("").find("s=\"\"") + 3);  // where the value starts
  const std::string packet = row(Ansi("Łódź"));
  // The offset of the first byte after the root element.
  const std::string end = std::to_string(packet.size());
  const std::string nul(1, '\0');
  const struct {
    std::string packet;
    std::string message;
  } cases[] = {
      {row("&#xD800;"), "a character reference to the surrogate U+D800 at byte " + at},
      {row("&#57343;"), "a character reference to the surrogate U+DFFF at byte " + at},
      {row("&#x110000;"), "a character reference beyond U+10FFFF at byte " + at},
      {row("&#1114112;"), "a character reference beyond U+10FFFF at byte " + at},
      {row("&#99999999999;"), "a character reference too long to be a number at byte " + at},
      // 2^32 + 65: counted in 32 bits, the letter A.
      {row("&#4294967361;"), "a character reference too long to be a number at byte " + at},
      {row("&#x100000041;"), "a character reference too long to be a number at byte " + at},
      {row("&#x0000;"), "a character reference to NUL at byte " + at},
      {packet + "<DATAPACKET/>garbage", "an element after the DATAPACKET element at byte " + end},
      {packet + " \r\n\tgarbage", "text after the DATAPACKET element at byte " + std::to_string(packet.size() + 4)},
      {packet + "<!-- uwagi -->x", "text after the DATAPACKET element at byte " + std::to_string(packet.size() + 14)},
      {packet + "<![CDATA[x]]>", "text after the DATAPACKET element at byte " + end},
      {packet + "<!DOCTYPE x>", "a document type after the DATAPACKET element at byte " + end},
      // The last character, which the parser reads only where markup ends.
      {packet + "x", "text after the DATAPACKET element at byte " + end},
      {packet + "<!-- x -->" + Ansi("ł"), "text after the DATAPACKET element at byte " + std::to_string(packet.size() + 10)},
      {packet + " >", "text after the DATAPACKET element at byte " + std::to_string(packet.size() + 1)},
      {packet + "<!-- x -->>", "text after the DATAPACKET element at byte " + std::to_string(packet.size() + 10)},
      {packet + nul, "a NUL byte after the DATAPACKET element at byte " + end},
      {packet + " " + nul + "<ROW/>", "a NUL byte after the DATAPACKET element at byte " + std::to_string(packet.size() + 1)},
  };
  TClientDataSet ds;
  rtl::ReadDataPacket(ds, Packet(R"(<FIELD attrname="stary" fieldtype="i4"/>)", R"(<ROW stary="1"/>)"));
  for (const auto& c : cases) {
    try {
      rtl::ReadDataPacket(ds, c.packet);
      ADD_FAILURE() << "loaded: " << c.packet;
    } catch (const rtl::EPacketError& e) {
      EXPECT_EQ(e.Message(), "Invalid data packet: " + c.message);
    }
    // Each refused packet leaves the earlier load in place.
    EXPECT_EQ(ds.FieldByName("stary").AsInteger(), 1);
  }

  // Control characters, the characters around the surrogates, the last
  // one, and leading zeros are characters; white space, comments and
  // processing instructions may follow the root element.
  const std::string characters = row("&#1;&#31;&#xD7FF;&#xE000;&#x10FFFF;&#000000000000000065;");
  for (const char* after : {"", " \r\n<!-- x --><?pi x?>\t", "<!-- x -->", "<?pi x?>"}) {
    rtl::ReadDataPacket(ds, characters + after);
    EXPECT_EQ(ds.FieldByName("s").AsString(), "\x01\x1F???A") << after;
  }
  // A bare root element, even with an end tag that has a space before '>', fails only for lacking
  // METADATA.
  for (const char* root : {"<DATAPACKET/>", "<DATAPACKET Version=\"2.0\"/>", "<DATAPACKET></DATAPACKET >"}) {
    try {
      rtl::ReadDataPacket(ds, root);
      ADD_FAILURE() << root;
    } catch (const rtl::EPacketError& e) {
      EXPECT_EQ(e.Message(), "Invalid data packet: no METADATA element");
    }
  }
}

TEST_F(DataPacketTest, ExtraAttributesParamsAndLineBreaksBetweenElementsAreAccepted) {
  // Carries attributes the reader has no use for, a PARAM inside FIELD, extra PARAMS attributes, a
  // WIDTH on an i4, a comment and CR LF between elements; all of it must be skipped.
  const std::string packet =
      "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<DATAPACKET Version=\"2.0\">\r\n<METADATA>\r\n<FIELDS>\r\n"
      "  <FIELD attrname=\"nr\" fieldtype=\"i4\" required=\"true\" readonly=\"true\" WIDTH=\"4\">"
      "<PARAM Name=\"PROVFLAGS\" Value=\"7\" Type=\"i4\"/></FIELD>\r\n"
      "</FIELDS>\r\n<PARAMS LCID=\"1045\" DEFAULT_ORDER=\"1\" MD_FIELDLINKS=\"\"/>\r\n</METADATA>\r\n"
      "<!-- wiersze -->\r\n<ROWDATA>\r\n  <ROW nr=\"5\"/>\r\n</ROWDATA>\r\n</DATAPACKET>\r\n";
  TClientDataSet ds;
  rtl::ReadDataPacket(ds, packet);
  EXPECT_EQ(ds.FieldByName("nr").AsInteger(), 5);
  EXPECT_EQ(ds.RecordCount(), 1);
}

}  // namespace

namespace {

// The packet that an import hands the host is written straight into a wide
// string: it must be the 8-bit packet, each byte as its character.
TEST_F(DataPacketTest, TheWidePacketIsTheEightBitPacketCharacterForCharacter) {
  TClientDataSet ds;
  ds.FieldDefs().Add("tekst", TFieldType::ftString, 300);
  ds.FieldDefs().Add("kwota", TFieldType::ftFloat);
  ds.FieldDefs().Add("data", TFieldType::ftDate);
  ds.FieldDefs().Add("znak", TFieldType::ftBoolean);
  ds.FieldDefs().Add("czas", TFieldType::ftDateTime);
  ds.FieldDefs().Add("liczba", TFieldType::ftInteger);
  ds.CreateDataSet();
  // Already true for an empty data set.
  EXPECT_EQ(rtl::WriteDataPacketWide(ds).View(), rtl::AnsiToWide(rtl::WriteDataPacket(ds)));

  // Ansi turns the Polish letters into single bytes, so each place in the text is one byte.
  const std::string plain = "Przelew za fakture nr 12/2024 " + Ansi("zażółć gęślą jaźń");
  const double amounts[] = {0, -0.0, 1234.5, -0.01, 1e20, 1.5e-7, 123456789012.34};
  int n = 0;
  // Every byte value, also those written as references, at every place of a
  // long text; and one value of each other kind now and then.
  for (int b = 1; b < 256; b += 7) {
    for (size_t at = 0; at < plain.size(); at += 5, ++n) {
      std::string text = plain;
      text[at] = static_cast<char>(b);
      ds.Append();
      ds.FieldByName("tekst").SetAsString(text);
      // The other fields get values on different cycles, so most records mix nulls with set
      // fields.
      if (n % 3 == 0) ds.FieldByName("kwota").SetAsFloat(amounts[n % std::size(amounts)] + n);
      if (n % 4 == 0) ds.FieldByName("data").SetAsDateTime(45000 + n);
      if (n % 5 == 0) ds.FieldByName("znak").SetAsString(n % 2 == 0 ? "True" : "False");
      if (n % 6 == 0) ds.FieldByName("czas").SetAsDateTime(45000.25 + n);
      if (n % 7 == 0) ds.FieldByName("liczba").SetAsInteger(-n * 1000);
      if (n % 50 != 0) ds.Post();  // the last record is left being inserted, and is posted first
    }
  }
  const rtl::WideString wide = rtl::WriteDataPacketWide(ds);
  // The 8-bit packet is written after the wide one and must still match it.
  EXPECT_TRUE(wide.View() == rtl::AnsiToWide(rtl::WriteDataPacket(ds)));
  // Every record counts, those left unposted too, since the next Append or the write posts them.
  EXPECT_EQ(ds.RecordCount(), n);
}

}  // namespace

namespace {

// Amounts are written through a quick path for doubles that stand for an
// amount of at most four decimals; every double must still get exactly the
// shortest text that reads back as it.
TEST_F(DataPacketTest, EveryNumberGetsItsShortestText) {
  // Hand-picked values next to the fixed/exponent limits of 1e-5 and 1e15 and next to four-decimal
  // amounts.
  std::vector<double> values = {0.1 + 0.2, 1e-4, -1e-4, 9.99999e-5, 99999999999.9999, 100000000000.0001,
                                123456789012.34, 0.5, -0.01, 1234.5, 1e15 - 1, 1e15, 2e-5, 4.35, 1.005};
  uint64_t state = 99;
  // A 64-bit linear congruential generator seeded with 99, so every run tests the same values; the
  // shift keeps the top 53 bits.
  auto next = [&state]() {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return state >> 11;
  };
  for (int n = 0; n < 20000; ++n) {
    // raw falls in [-1e15, 1e15).
    const auto raw = static_cast<int64_t>(next() % 2000000000000000) - 1000000000000000;
    const int64_t scale[] = {1, 10, 100, 10000, 1000000};
    // Dividing by a scale first gives four-decimal amounts of several magnitudes.
    values.push_back(static_cast<double>(raw / scale[n % 5]) / 10000.0);  // amounts of up to four decimals
    double any = 0;
    // 53 bits from one draw and the low 11 bits of another, shifted to the top, fill all 64 bits
    // of a double.
    const uint64_t bits = next() | (next() << 53);
    std::memcpy(&any, &bits, sizeof any);
    // Infinities and NaNs are skipped since a packet cannot hold them.
    if (std::isfinite(any)) values.push_back(any);  // any double at all
    values.push_back(static_cast<double>(next() % 100000000) / 1000.0 * (n % 2 ? 1 : -1));
  }
  TClientDataSet ds;
  ds.FieldDefs().Add("Kwota", TFieldType::ftFloat);
  ds.CreateDataSet();
  std::string rows;
  for (const double value : values) {
    ds.Append();
    ds.FieldByName("Kwota").SetAsFloat(value);
    ds.Post();
    char text[64];
    const double magnitude = std::fabs(value);
    // The expected text is the shortest round-trip form from to_chars: fixed for 1e-5 ≤ |x| <
    // 1e15, general otherwise, so 1e15 - 1 is "999999999999999" and 1e15 is "1e+15".
    const auto format = magnitude >= 1e-5 && magnitude < 1e15 ? std::chars_format::fixed : std::chars_format::general;
    const auto end = std::to_chars(text, text + sizeof text, value, format).ptr;
    // Zero, negative zero too, is expected as "0".
    rows += R"(<ROW RowState="4" Kwota=")" + (value == 0 ? std::string("0") : std::string(text, end)) + R"("/>)";
  }
  const std::string packet = rtl::WriteDataPacket(ds);
  // Compares exactly the bytes just after "<ROWDATA>" (9 bytes), so every row must match in order.
  EXPECT_EQ(packet.substr(packet.find("<ROWDATA>") + 9, rows.size()), rows);
}

}  // namespace
