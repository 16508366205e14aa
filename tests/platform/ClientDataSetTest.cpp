/*
 * Exercises rtl::TClientDataSet, an in-memory table whose fields are looked up by name and whose
 * cursor moves over records held in memory. Each fixture test resets the regional format settings,
 * defines five fields with DefineTransfers and opens the set with CreateDataSet before it touches
 * any record. Writes go through Append, Insert or Edit and end with Post or Cancel; moving the
 * cursor posts a touched pending record and drops an untouched one. Expected error texts are
 * compared word for word through MessageOf, and names with Polish letters are passed through Ansi
 * so these sources can stay UTF-8.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ClientDataSet.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Regional.h"

namespace {

using rtl::TClientDataSet;
using rtl::TDataSetState;
using rtl::TFieldType;

// Field names and values are defined and compared as code page 1250 bytes, so a UTF-8 literal must
// go through here before it can match them.
std::string Ansi(std::string_view utf8) { return rtl::Utf8ToAnsi(utf8); }

// Returns the message of the first E raised by the action, or a marker text when nothing is
// raised, so a missing error shows up as a readable mismatch. Exceptions of any other type are not
// caught and fail the test.
template <typename E>
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const E& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

// A small table like the transfer data set: text, amount, date, number.
void DefineTransfers(TClientDataSet& ds) {
  // The size of 10 is what cuts the longer document numbers in the string test below.
  ds.FieldDefs().Add("nrdokfin", TFieldType::ftString, 10);
  ds.FieldDefs().Add("Kwota", TFieldType::ftFloat);
  ds.FieldDefs().Add("dataplatnosci", TFieldType::ftDate);
  ds.FieldDefs().Add("kontrIDN", TFieldType::ftInteger);
  // Defined from 1250 bytes, so the case-blind lookups below must use 1250 bytes as well.
  ds.FieldDefs().Add(Ansi("Miejscowość"), TFieldType::ftString, 20);
}

// Walks from First until Eof, so it leaves the cursor on the last record. First also settles a
// record that is still being appended or edited, posting it if a field was set and dropping it if
// not.
std::vector<std::string> Column(TClientDataSet& ds, std::string_view field) {
  std::vector<std::string> values;
  for (ds.First(); !ds.Eof(); ds.Next()) values.push_back(ds.FieldByName(field).AsString());
  return values;
}

class ClientDataSetTest : public testing::Test {
 protected:
  void SetUp() override {
    // Amounts such as "1234,5" below rely on the default decimal comma, so settings changed by an
    // earlier test are undone before any field is defined.
    rtl::ResetFormatSettings();
    DefineTransfers(ds);
    ds.CreateDataSet();
  }
  void TearDown() override { rtl::ResetFormatSettings(); }

  // Leaves the data set in browse state on the new record, which holds only a document number.
  void AppendDoc(std::string_view number) {
    ds.Append();
    ds.FieldByName("nrdokfin").SetAsString(number);
    ds.Post();
  }

  TClientDataSet ds;
};

// Lookup ignores case, including the Polish letters, and returns the same field object that
// Fields(i) gives. A prefix such as "Kwot" does not match: FindField answers nullptr where
// FieldByName raises. An index past the last field raises EListError rather than a database error.
TEST_F(ClientDataSetTest, FieldsAreFoundWithoutRegardToCaseInCodePage1250) {
  EXPECT_EQ(&ds.FieldByName("NRDOKFIN"), &ds.Fields(0));
  EXPECT_EQ(&ds.FieldByName("KwOtA"), &ds.Fields(1));
  EXPECT_EQ(&ds.FieldByName(Ansi("MIEJSCOWOŚĆ")), &ds.Fields(4));
  EXPECT_EQ(ds.FindField("Kwot"), nullptr);
  EXPECT_EQ(MessageOf<rtl::EDatabaseError>([&] { ds.FieldByName("WalutaStr"); }), "Field 'WalutaStr' not found");
  EXPECT_THROW(ds.Fields(5), rtl::EListError);
  EXPECT_EQ(ds.FieldCount(), 5);
  EXPECT_EQ(ds.Fields(0).Size(), 10);
  EXPECT_EQ(ds.Fields(2).DataType(), TFieldType::ftDate);
}

// Every move or write on a closed set raises the closed-dataset message. Post and field writes
// report the state message instead, while reading a field still works and shows it as null.
TEST_F(ClientDataSetTest, AClosedDataSetRefusesToMoveOrChange) {
  ds.Close();
  EXPECT_FALSE(ds.Active());
  const std::function<void()> operations[] = {
      [&] { ds.First(); },  [&] { ds.Next(); },
      [&] { ds.Last(); },   [&] { ds.Prior(); },
      [&] { ds.Append(); }, [&] { ds.Insert(); },
      [&] { ds.Edit(); },   [&] { ds.RecordCount(); },
      [&] { ds.RecNo(); },  [&] { ds.CheckBrowseMode(); },
  };
  for (const auto& operation : operations)
    EXPECT_EQ(MessageOf<rtl::EDatabaseError>(operation), "Cannot perform this operation on a closed dataset");
  EXPECT_EQ(MessageOf<rtl::EDatabaseError>([&] { ds.Post(); }), "Dataset not in edit or insert mode");
  EXPECT_EQ(MessageOf<rtl::EDatabaseError>([&] { ds.Fields(0).SetAsString("x"); }),
            "Dataset not in edit or insert mode");
  EXPECT_TRUE(ds.Fields(0).IsNull());
  ds.Cancel();  // nothing to cancel
}

// After Post the set is back in browse state, so both writing a field and posting again need Edit
// or Insert first; CreateDataSet is refused while the set is open.
TEST_F(ClientDataSetTest, WritingNeedsEditOrInsertState) {
  AppendDoc("A");
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(MessageOf<rtl::EDatabaseError>([&] { ds.FieldByName("Kwota").SetAsFloat(1); }),
            "Dataset not in edit or insert mode");
  EXPECT_EQ(MessageOf<rtl::EDatabaseError>([&] { ds.Post(); }), "Dataset not in edit or insert mode");
  EXPECT_EQ(MessageOf<rtl::EDatabaseError>([&] { ds.CreateDataSet(); }),
            "Cannot perform this operation on an open dataset");
}

// Trace: "FV/2024/01/0001" has 15 characters and keeps the first 10, "FV/2024/01". A NUL ends the
// text, so "AB\0CD" reads "AB", while a leading NUL or an empty text leaves nothing and reads as
// null.
TEST_F(ClientDataSetTest, StringFieldsAreCutToTheirSizeAndAtTheFirstNul) {
  struct Case {
    std::string written;
    std::string read;
    bool null;
  };
  const Case cases[] = {
      {"FV/2024/01/0001", "FV/2024/01", false},
      {"1234567890", "1234567890", false},
      {std::string("AB\0CD", 5), "AB", false},
      {std::string("\0AB", 3), "", true},
      {"", "", true},
  };
  for (const Case& c : cases) {
    ds.Append();
    ds.FieldByName("nrdokfin").SetAsString(c.written);
    EXPECT_EQ(ds.FieldByName("nrdokfin").AsString(), c.read);
    EXPECT_EQ(ds.FieldByName("nrdokfin").IsNull(), c.null);
    ds.Post();
  }
  EXPECT_EQ(ds.RecordCount(), 5);  // setting a field, even to nothing, keeps the record
}

// A field set from a view of its own text (AsStringView) keeps what it is given.
TEST_F(ClientDataSetTest, AFieldSetFromAViewOfItsOwnText) {
  ds.Append();
  rtl::TField& title = ds.FieldByName("nrdokfin");
  title.SetAsString("FV/2024/01");
  title.SetAsString(title.AsStringView());
  EXPECT_EQ(title.AsString(), "FV/2024/01");
  title.SetAsString(title.AsStringView().substr(3));
  EXPECT_EQ(title.AsString(), "2024/01");
  title.SetAsString(title.AsStringView().substr(0, 4));
  EXPECT_EQ(title.AsString(), "2024");
  ds.Post();
  EXPECT_EQ(ds.FieldByName("nrdokfin").AsStringView(), "2024");
}

// Conversions follow the run-time rules under the default settings: a decimal comma and yyyy-mm-dd
// dates.
TEST_F(ClientDataSetTest, TypedAccessConvertsAsTheRunTimeDoes) {
  ds.Append();
  auto& amount = ds.FieldByName("Kwota");
  auto& date = ds.FieldByName("dataplatnosci");
  auto& idn = ds.FieldByName("kontrIDN");
  auto& number = ds.FieldByName("nrdokfin");

  // Null fields read as nothing, zero and day zero.
  EXPECT_EQ(amount.AsString(), "");
  EXPECT_EQ(amount.AsFloat(), 0.0);
  EXPECT_EQ(date.AsDateTime(), 0.0);
  EXPECT_EQ(date.AsString(), "");
  EXPECT_EQ(idn.AsInteger(), 0);

  amount.SetAsFloat(1234.5);
  EXPECT_EQ(amount.AsString(), "1234,5");
  // A Currency holds ten-thousandths: 1234.5 × 10000 = 12345000.
  EXPECT_EQ(amount.AsCurrency(), rtl::Currency::FromRaw(12345000));
  // -1005000 / 10000 = -100.5.
  amount.SetAsCurrency(rtl::Currency::FromRaw(-1005000));
  EXPECT_EQ(amount.AsFloat(), -100.5);
  amount.SetAsString("12,25");
  EXPECT_EQ(amount.AsFloat(), 12.25);
  amount.SetAsInteger(7);
  EXPECT_EQ(amount.AsInteger(), 7);

  date.SetAsDateTime(rtl::EncodeDate(2024, 1, 31) + 0.75);  // a date field keeps the day
  EXPECT_EQ(date.AsDateTime(), rtl::EncodeDate(2024, 1, 31));
  // The text form comes from the default short date format.
  EXPECT_EQ(date.AsString(), "2024-01-31");
  date.SetAsString("2010-02-28");
  EXPECT_EQ(date.AsDateTime(), rtl::EncodeDate(2010, 2, 28));

  idn.SetAsString("-1234");
  EXPECT_EQ(idn.AsInteger(), -1234);
  EXPECT_EQ(idn.AsString(), "-1234");
  EXPECT_EQ(idn.AsFloat(), -1234.0);

  // A string field stores numbers as their text, with the regional separator for fractions, as in
  // "2,5".
  number.SetAsInteger(42);
  EXPECT_EQ(number.AsString(), "42");
  EXPECT_EQ(number.AsInteger(), 42);
  number.SetAsFloat(2.5);
  EXPECT_EQ(number.AsString(), "2,5");

  // Texts that do not convert, and conversions the run-time does not offer.
  EXPECT_EQ(MessageOf<rtl::EConvertError>([&] { idn.SetAsString("12a"); }), "'12a' is not a valid integer value");
  EXPECT_THROW(amount.SetAsString("1.2.3"), rtl::EConvertError);
  EXPECT_THROW(date.SetAsString("31.01.2024x"), rtl::EConvertError);
  EXPECT_EQ(MessageOf<rtl::EDatabaseError>([&] { date.AsInteger(); }),
            "Cannot access field 'dataplatnosci' as type Integer");
  EXPECT_THROW(idn.AsDateTime(), rtl::EDatabaseError);
  EXPECT_THROW(amount.SetAsFloat(std::numeric_limits<double>::quiet_NaN()), rtl::EDatabaseError);
  EXPECT_THROW(date.SetAsDateTime(1e9), rtl::EConvertError);
  EXPECT_EQ(idn.AsInteger(), -1234);  // a refused write changes nothing

  // An empty text makes any field null.
  idn.SetAsString("");
  EXPECT_TRUE(idn.IsNull());
  amount.Clear();
  EXPECT_TRUE(amount.IsNull());
}

// A Smallint keeps -32768..32767: 40000 is refused and the earlier -32768 stays. A Boolean takes
// "t" and "FALSE" without regard to case and reads back as "True" or "False". 9000000000 fits a
// Largeint but is past the 32-bit range, so AsInteger raises.
TEST(ClientDataSet, NarrowIntegerAndBooleanFieldsKeepTheirRange) {
  TClientDataSet ds;
  ds.FieldDefs().Add("small", TFieldType::ftSmallint);
  ds.FieldDefs().Add("flag", TFieldType::ftBoolean);
  ds.FieldDefs().Add("big", TFieldType::ftLargeint);
  ds.CreateDataSet();
  ds.Append();
  ds.FieldByName("small").SetAsInteger(-32768);
  EXPECT_EQ(MessageOf<rtl::EDatabaseError>([&] { ds.FieldByName("small").SetAsInteger(40000); }),
            "40000 is not a valid value for field 'small'. The allowed range is -32768 to 32767");
  EXPECT_EQ(ds.FieldByName("small").AsInteger(), -32768);
  ds.FieldByName("flag").SetAsString("t");
  EXPECT_EQ(ds.FieldByName("flag").AsString(), "True");
  ds.FieldByName("flag").SetAsString("FALSE");
  EXPECT_EQ(ds.FieldByName("flag").AsString(), "False");
  EXPECT_EQ(MessageOf<rtl::EDatabaseError>([&] { ds.FieldByName("flag").SetAsString("yes"); }),
            "'yes' is not a valid boolean value");
  ds.FieldByName("big").SetAsString("9000000000");
  EXPECT_EQ(ds.FieldByName("big").AsString(), "9000000000");
  EXPECT_THROW(ds.FieldByName("big").AsInteger(), rtl::EDatabaseError);
}

// Trace: Append after setting "A" posts it (1 record). Append over an untouched record drops it
// (still 1). First posts the record that has only an amount (2).
TEST_F(ClientDataSetTest, ARecordWithASetFieldIsPostedBeforeTheNextMoveAndAnUntouchedOneCancelled) {
  ds.Append();
  ds.FieldByName("nrdokfin").SetAsString("A");
  ds.Append();  // posts A
  EXPECT_EQ(ds.RecordCount(), 1);
  ds.Append();  // the untouched record is cancelled
  EXPECT_EQ(ds.RecordCount(), 1);
  ds.FieldByName("Kwota").SetAsFloat(5);
  ds.First();  // posts the record with the amount
  EXPECT_EQ(ds.RecordCount(), 2);
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);

  ds.Append();
  ds.FieldByName("nrdokfin").SetAsString("");  // even an empty text counts as set
  EXPECT_TRUE(ds.Modified());
  ds.CheckBrowseMode();
  EXPECT_EQ(ds.RecordCount(), 3);
  // Append followed by Last drops the untouched new record, so the count stays at 3.
  ds.Append();
  ds.Last();
  EXPECT_EQ(ds.RecordCount(), 3);
  // The middle record has no document number, so it reads empty, like the third, whose number was
  // set to an empty text.
  EXPECT_EQ(Column(ds, "nrdokfin"), (std::vector<std::string>{"A", "", ""}));
  ds.First();
  ds.Next();
  EXPECT_EQ(ds.FieldByName("Kwota").AsFloat(), 5.0);
}

// Insert places the new record before the current one, and after Post the new record is current.
TEST_F(ClientDataSetTest, InsertGoesBeforeTheCurrentRecord) {
  // Inserting again and again at the current record stacks the records up in reverse.
  for (const char* number : {"1", "2", "3"}) {
    ds.Insert();
    ds.FieldByName("nrdokfin").SetAsString(number);
    ds.Post();
  }
  EXPECT_EQ(Column(ds, "nrdokfin"), (std::vector<std::string>{"3", "2", "1"}));
  ds.First();
  ds.Next();
  ds.Insert();
  // A record being inserted has no number yet.
  EXPECT_EQ(ds.RecNo(), -1);
  ds.FieldByName("nrdokfin").SetAsString("x");
  ds.Post();
  // Posted between "3" and "2", it becomes the second record.
  EXPECT_EQ(ds.RecNo(), 2);
  EXPECT_EQ(Column(ds, "nrdokfin"), (std::vector<std::string>{"3", "x", "2", "1"}));
}

// Edit on an empty set switches to insert. Cancel brings back the stored values, and moving with
// Next posts an edit.
TEST_F(ClientDataSetTest, EditChangesTheCurrentRecordAndCancelRestoresIt) {
  ds.Edit();  // on an empty data set Edit inserts
  EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
  ds.FieldByName("nrdokfin").SetAsString("A");
  ds.Post();
  AppendDoc("B");

  ds.First();
  ds.Edit();
  EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
  ds.FieldByName("nrdokfin").SetAsString("changed");
  EXPECT_EQ(ds.FieldByName("nrdokfin").AsString(), "changed");
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("nrdokfin").AsString(), "A");
  ds.Edit();
  ds.FieldByName("nrdokfin").SetAsString("A2");
  ds.Next();  // posts the change
  EXPECT_EQ(Column(ds, "nrdokfin"), (std::vector<std::string>{"A2", "B"}));
  EXPECT_EQ(ds.RecordCount(), 2);
}

// On an empty set First raises both Bof and Eof, and RecNo is -1. RecNo counts from 1. Next past
// the last record only sets Eof and Prior before the first only sets Bof, and in both cases the
// cursor stays where it was.
TEST_F(ClientDataSetTest, NavigationSetsBofAndEof) {
  ds.First();
  EXPECT_TRUE(ds.Bof());
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.RecNo(), -1);
  AppendDoc("A");
  AppendDoc("B");
  AppendDoc("C");
  EXPECT_EQ(ds.RecNo(), 3);
  ds.First();
  EXPECT_TRUE(ds.Bof());
  EXPECT_FALSE(ds.Eof());
  ds.Next();
  ds.Next();
  EXPECT_FALSE(ds.Eof());
  EXPECT_EQ(ds.FieldByName("nrdokfin").AsString(), "C");
  ds.Next();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.FieldByName("nrdokfin").AsString(), "C");  // stays on the last record
  ds.Prior();
  EXPECT_EQ(ds.RecNo(), 2);
  ds.Last();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.RecNo(), 3);
  ds.Prior();
  ds.Prior();
  ds.Prior();
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ds.RecNo(), 1);
}

// Each case starts a new set. CreateDataSet refuses with the given text and leaves the set closed.
// Duplicate names are found regardless of case and the message names the later one. A string field
// defined without a size is refused.
TEST(ClientDataSet, CreatingATableChecksTheDefinitions) {
  struct Case {
    std::function<void(rtl::TFieldDefs&)> define;
    std::string message;
  };
  const Case cases[] = {
      {[](rtl::TFieldDefs&) {}, "No fields defined. Cannot create dataset"},
      {[](rtl::TFieldDefs& d) { d.Add("", TFieldType::ftInteger); }, "Field name missing"},
      {[](rtl::TFieldDefs& d) {
         d.Add("Kwota", TFieldType::ftFloat);
         d.Add("KWOTA", TFieldType::ftInteger);
       },
       "Duplicate field name 'KWOTA'"},
      {[](rtl::TFieldDefs& d) { d.Add("nazwa", TFieldType::ftString); }, "Invalid field size"},
  };
  for (const Case& c : cases) {
    TClientDataSet ds;
    c.define(ds.FieldDefs());
    EXPECT_EQ(MessageOf<rtl::EDatabaseError>([&] { ds.CreateDataSet(); }), c.message);
    EXPECT_FALSE(ds.Active());
  }
}

TEST_F(ClientDataSetTest, LocateFindsTheFirstMatchingRecordByItsKeyTexts) {
  // Three records share the number "A1" or "a1"; records 1 and 3 have towns that differ only in
  // case, while record 2 has no town (null).
  const auto add = [&](std::string_view number, int32_t id, std::string_view town) {
    ds.Append();
    ds.FieldByName("nrdokfin").SetAsString(number);
    ds.FieldByName("kontrIDN").SetAsInteger(id);
    ds.FieldByName(Ansi("Miejscowość")).SetAsString(town);
    ds.Post();
  };
  add("A1", 1, Ansi("Łódź"));
  add("a1", 2, "");
  add("A1", 3, Ansi("ŁÓDŹ"));
  // The id of the record Locate makes current; 0 when it finds none, and
  // then the current record (the last) must be kept.
  const auto idAfter = [&](std::string_view fields, const std::vector<rtl::Variant>& values,
                           rtl::TLocateOptions options) -> int32_t {
    // Every search starts from the last record (id 3), so a miss can be told apart from a move: a
    // miss returns 0 only if the cursor stayed on id 3, and returns -1 otherwise.
    ds.Last();
    if (ds.Locate(Ansi(fields), values, options)) return ds.FieldByName("kontrIDN").AsInteger();
    return ds.FieldByName("kontrIDN").AsInteger() == 3 ? 0 : -1;
  };
  using rtl::Variant;
  const auto exact = rtl::TLocateOptions::None;
  const auto blind = rtl::TLocateOptions::CaseInsensitive;
  struct Case {
    std::string_view fields;  // UTF-8
    std::vector<Variant> values;
    rtl::TLocateOptions options;
    int32_t id;
  };
  // Exact search "a1" finds id 2, while case-blind "A1" stops at the first match, id 1. Only whole
  // values match. Spaces around names and ';' are ignored, names match regardless of case, and OLE
  // string values are compared like byte strings. An empty text or Null matches the null town of
  // id 2, but no "A1" record has a null town.
  const Case cases[] = {
      {"nrdokfin", {Variant::FromString("a1")}, exact, 2},
      {"nrdokfin", {Variant::FromOleStr(u"a1")}, exact, 2},
      {"nrdokfin", {Variant::FromString("A1")}, blind, 1},
      {"nrdokfin", {Variant::FromString("a")}, exact, 0},  // whole values only
      {" nrdokfin ; Miejscowość ", {Variant::FromString("A1"), Variant::FromOleStr(u"ŁÓDŹ")}, exact, 3},
      {"nrdokfin;MIEJSCOWOŚĆ", {Variant::FromString("A1"), Variant::FromOleStr(u"łódź")}, blind, 1},
      {"nrdokfin;Miejscowość", {Variant::FromString("a1"), Variant::FromString("")}, exact, 2},
      {"nrdokfin;Miejscowość", {Variant::FromString("a1"), Variant::Null()}, exact, 2},
      {"nrdokfin;Miejscowość", {Variant::FromString("A1"), Variant::Null()}, exact, 0},
      {"kontrIDN", {Variant::FromInteger(3)}, exact, 3},
      {"kontrIDN", {Variant::FromString("2")}, exact, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(idAfter(c.fields, c.values, c.options), c.id) << c.fields;
}

// Unknown names, an empty field list and a different count of values are refused. A pending
// appended record is posted before the search, so it is found as record 2 in browse state.
TEST_F(ClientDataSetTest, LocateRefusesUnknownFieldsAndUnpairedValuesAndPostsAnEditFirst) {
  AppendDoc("A1");
  const rtl::Variant one[] = {rtl::Variant::FromString("A1")};
  EXPECT_EQ(MessageOf<rtl::EDatabaseError>([&] { ds.Locate("nrdokfin;nope", one); }), "Field 'nope' not found");
  EXPECT_EQ(MessageOf<rtl::EDatabaseError>([&] { ds.Locate("", one); }), "Field '' not found");
  EXPECT_EQ(MessageOf<rtl::EDatabaseError>([&] { ds.Locate("nrdokfin;kontrIDN", one); }),
            "Locate was given 1 key values for 2 key fields");
  ds.Append();
  ds.FieldByName("nrdokfin").SetAsString("B2");
  const rtl::Variant two[] = {rtl::Variant::FromString("B2")};
  EXPECT_TRUE(ds.Locate("nrdokfin", two));
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(ds.RecNo(), 2);
  ds.Close();
  EXPECT_EQ(MessageOf<rtl::EDatabaseError>([&] { ds.Locate("nrdokfin", one); }),
            "Cannot perform this operation on a closed dataset");
}

// Each Insert lands before the record posted just before it, so 20000 inserts leave the ids in
// reverse: 19999 first and 0 last. Both lookups use names in a case other than their definition.
TEST(ClientDataSet, ManyFrontInsertsAndLookupsStayCheap) {
  TClientDataSet ds;
  DefineTransfers(ds);
  ds.CreateDataSet();
  constexpr int kCount = 20000;
  for (int i = 0; i < kCount; ++i) {
    ds.Insert();
    ds.FieldByName("kontrIDN").SetAsInteger(i);
    ds.FieldByName(Ansi("MIEJSCOWOŚĆ")).SetAsString("x");
    ds.Post();
  }
  ds.First();
  EXPECT_EQ(ds.FieldByName("KONTRIDN").AsInteger(), kCount - 1);
  ds.Last();
  EXPECT_EQ(ds.FieldByName("kontridn").AsInteger(), 0);
}

}  // namespace
