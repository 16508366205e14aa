// The data-set translation service, with and without a data set attached,
// and the unit that installs it with the screen cursor.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/JClasses.h"
#include "lib/JConsts.h"
#include "lib/JDBLanguages.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Guid.h"

namespace {

using bank::TAppLanguagesDBPersist;

// The hook a descendant uses: it attaches the data set it is given.
class TAttachedLanguages : public TAppLanguagesDBPersist {
 public:
  // InitDataSet is the hook that sets the service's DataSet; here it uses the pointer given at
  // construction.
  explicit TAttachedLanguages(rtl::TClientDataSet* dataSet) : attach_(dataSet) {}
  void InitDataSet() override { DataSet = attach_; }

 private:
  rtl::TClientDataSet* attach_;
};

// Runs the action and returns the message of any rtl exception it raises, or a fixed marker when
// it raises none, so the expected outcome compares as a string.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const rtl::Exception& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

class DBLanguagesTest : public testing::Test {
 protected:
  void SetUp() override {
    bank::InitializeJConsts();
    bank::InitializeJDBLanguages();  // the column names
    // Every test starts with all six columns; a test that needs fewer calls Define again.
    Define({"GUID", "context", "from_lang", "to_lang", "fromstr", "tostr"});
  }
  void TearDown() override {
    service.reset();
    bank::FinalizeJDBLanguages();
  }

  // Rebuilds the data set with the given columns, memos for names ending in "str" and 40-character
  // strings otherwise. It then makes a fresh service attached to the data set, which releases the
  // previous one.
  void Define(std::initializer_list<std::string_view> columns) {
    data.Close();
    data.FieldDefs().Clear();
    for (std::string_view column : columns)
      data.FieldDefs().Add(column, column.ends_with("str") ? rtl::TFieldType::ftMemo : rtl::TFieldType::ftString, 40);
    data.CreateDataSet();
    service = rtl::IntfRef<bank::IAppLanguages>(rtl::New<TAttachedLanguages>(&data));
  }
  // Appends and posts one row, leaving GUID and from_lang empty; lookups work without them.
  void AddRow(std::string_view lang, std::string_view context, std::string_view from, std::string_view to) {
    data.Append();
    data.FieldByName("to_lang").SetAsString(lang);
    data.FieldByName("context").SetAsString(context);
    data.FieldByName("fromstr").SetAsString(from);
    data.FieldByName("tostr").SetAsString(to);
    data.Post();
  }
  // Returns the marker "(none)" when TryTranslate finds nothing, because it leaves the result
  // untouched in that case.
  std::u16string Translated(const std::u16string& text, const std::u16string& lang, const std::u16string& context) {
    std::u16string result = u"(none)";
    service->TryTranslate(text, lang, result, context);
    return result;
  }

  rtl::TClientDataSet data;
  rtl::IntfRef<bank::IAppLanguages> service;
};

// Without an attached data set the service answers as the base one: nothing is found or stored,
// the text comes back unchanged, and both languages are Polish.
TEST_F(DBLanguagesTest, WithoutADataSetItAnswersAsTheDefaultService) {
  rtl::IntfRef<bank::IAppLanguages> bare(rtl::New<TAppLanguagesDBPersist>());
  std::u16string result = u"kept";
  EXPECT_FALSE(bare->TryTranslate(u"Plik", u"en", result, u""));
  EXPECT_EQ(result, u"kept");
  EXPECT_FALSE(bare->SetTranslation(u"Plik", u"en", u"File", u""));
  EXPECT_EQ(bare->GetDataSet(), nullptr);
  bare->TranslateTo(u"Plik", u"en", u"", result);
  EXPECT_EQ(result, u"Plik");
  EXPECT_EQ(bare->GetSourceLanguage(), "pl");
  EXPECT_EQ(bare->GetTargetLanguage(), "pl");
}

// A lookup tries the exact text, language and context, then the general context, then both again
// with letter case ignored. Trailing spaces still make a difference, and an apostrophe in the
// asked text is matched against a backquote in the stored one.
TEST_F(DBLanguagesTest, LookupsFallBackToTheGeneralContextAndThenIgnoreLetterCase) {
  AddRow("en", "", "Plik", "File");
  AddRow("en", "menu", "Plik", "File menu");
  AddRow("en", "", "d`Artagnan", "d'Artagnan");
  EXPECT_EQ(service->GetDataSet(), &data);
  struct Case {
    std::u16string text, lang, context, result;
  };
  const Case cases[] = {
      {u"Plik", u"en", u"", u"File"},
      {u"Plik", u"en", u"X", u"File"},  // found on the retry with the general context
      {u"Plik", u"en", u"menu", u"File menu"},
      {u"PLIK", u"en", u"", u"File"},  // found by the second, case-blind locate
      {u"plik", u"EN", u"MENU", u"File menu"},
      {u"Plik", u"de", u"", u"(none)"},
      {u"Plik ", u"en", u"", u"(none)"},
      {u"d'Artagnan", u"en", u"", u"d'Artagnan"},  // asked with an apostrophe, stored with a backquote
      {u"", u"en", u"", u"(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Translated(c.text, c.lang, c.context), c.result) << rtl::WideToUtf8(c.text);
  std::u16string result;
  service->TranslateTo(u"PLIK", u"en", u"", result);
  EXPECT_EQ(result, u"File");
}

TEST_F(DBLanguagesTest, SetTranslationUpdatesTheRowItFindsAndAddsOtherwise) {
  // A fixed GUID generator makes the stored GUID text predictable; it is removed right after the
  // call so later tests get generated GUIDs.
  rtl::SetGuidGenerator([](rtl::TGUID& guid) {
    guid = rtl::GuidFromText("{00000001-0002-0003-0405-060708090A0B}");
    return true;
  });
  // The source language goes into from_lang of any row that is added.
  service->SetSourceLanguage("xx");
  EXPECT_TRUE(service->SetTranslation(u"Plik", u"en", u"File", u"menu"));
  rtl::SetGuidGenerator(nullptr);
  ASSERT_EQ(data.RecordCount(), 1);
  data.First();
  EXPECT_EQ(data.FieldByName("GUID").AsString(), "{00000001-0002-0003-0405-060708090A0B}");
  EXPECT_EQ(data.FieldByName("context").AsString(), "menu");
  EXPECT_EQ(data.FieldByName("from_lang").AsString(), "xx");
  EXPECT_EQ(data.FieldByName("to_lang").AsString(), "en");
  EXPECT_EQ(data.FieldByName("fromstr").AsString(), "Plik");
  EXPECT_EQ(data.FieldByName("tostr").AsString(), "File");

  // Found only by the case-blind locate: that row is updated, none added.
  EXPECT_TRUE(service->SetTranslation(u"PLIK", u"EN", u"FILE", u"MENU"));
  ASSERT_EQ(data.RecordCount(), 1);
  EXPECT_EQ(data.FieldByName("tostr").AsString(), "FILE");
  // The update changes only the translation; the stored text keeps its original case.
  EXPECT_EQ(data.FieldByName("fromstr").AsString(), "Plik");

  // An empty language is the target language.
  EXPECT_TRUE(service->SetTranslation(u"Plik", u"", u"Plik!", u""));
  ASSERT_EQ(data.RecordCount(), 2);
  data.Last();
  EXPECT_EQ(data.FieldByName("to_lang").AsString(), "pl");

  // A text with an apostrophe is stored as it is and so never found again:
  // each SetTranslation adds a row.
  EXPECT_TRUE(service->SetTranslation(u"can't", u"en", u"nie", u""));
  EXPECT_TRUE(service->SetTranslation(u"can't", u"en", u"nie", u""));
  EXPECT_EQ(data.RecordCount(), 4);
  data.Last();
  EXPECT_EQ(data.FieldByName("fromstr").AsString(), "can't");
  EXPECT_EQ(Translated(u"can't", u"en", u""), u"(none)");
}

// For every ANSI byte, a one-character text is stored in a freshly defined data set and then
// looked up. A 100000-character text checks that the memo columns take long values.
TEST_F(DBLanguagesTest, EveryByteValueAndALongTextGoInAndComeBack) {
  for (int b = 0; b < 256; ++b) {
    Define({"GUID", "context", "from_lang", "to_lang", "fromstr", "tostr"});
    const std::u16string text(1, rtl::AnsiCharToWide(static_cast<unsigned char>(b)));
    const std::u16string translation = u"T" + text;
    EXPECT_TRUE(service->SetTranslation(text, u"en", translation, u""));
    // NUL ends a stored text, and an apostrophe is looked for as a backquote.
    const bool findable = b != 0 && b != '\'';
    EXPECT_EQ(Translated(text, u"en", u""), findable ? translation : u"(none)") << b;
  }
  const std::u16string longText(100000, u'ż');
  EXPECT_TRUE(service->SetTranslation(longText, u"en", longText + u"!", u""));
  EXPECT_EQ(Translated(longText, u"en", u""), longText + u"!");
}

// A missing column raises, with its name, only when the code reaches it. A lookup that finds no
// row never reads tostr, and SetTranslation fails on from_lang without leaving the data set
// editing or adding a row.
TEST_F(DBLanguagesTest, ADataSetWithoutTheColumnsRaisesAndLeavesNoHalfWrittenRow) {
  Define({"GUID", "context", "to_lang", "fromstr"});
  std::u16string result;
  EXPECT_EQ(MessageOf([&] { service->TryTranslate(u"Plik", u"en", result, u""); }), "(nothing raised)");
  EXPECT_EQ(MessageOf([&] { service->SetTranslation(u"Plik", u"en", u"File", u""); }), "Field 'from_lang' not found");
  EXPECT_EQ(data.State(), rtl::TDataSetState::dsBrowse);
  EXPECT_EQ(data.RecordCount(), 0);

  // Found, but there is no column for the translation.
  data.Append();
  data.FieldByName("to_lang").SetAsString("en");
  data.FieldByName("fromstr").SetAsString("Plik");
  data.Post();
  EXPECT_EQ(MessageOf([&] { service->TryTranslate(u"Plik", u"en", result, u""); }), "Field 'tostr' not found");
  EXPECT_EQ(MessageOf([&] { service->SetTranslation(u"Plik", u"en", u"File", u""); }), "Field 'tostr' not found");
  EXPECT_EQ(data.State(), rtl::TDataSetState::dsBrowse);
  EXPECT_EQ(data.RecordCount(), 1);

  // Without to_lang even the lookup fails, and a closed data set raises its own error.
  Define({"GUID", "context", "fromstr", "tostr"});
  EXPECT_EQ(MessageOf([&] { service->TryTranslate(u"Plik", u"en", result, u""); }), "Field 'to_lang' not found");
  data.Close();
  EXPECT_EQ(MessageOf([&] { service->TryTranslate(u"Plik", u"en", result, u""); }),
            "Cannot perform this operation on a closed dataset");
}

// Loading JDBLanguages installs the screen cursor service and, in place of the default translation
// service, a data-set one with no data set; it also sets the column names. Its unload empties both
// globals and the names.
TEST(JDBLanguagesUnit, LoadInstallsBothServicesAndUnloadReleasesThem) {
  bank::InitializeJConsts();
  bank::InitializeJClasses();
  bank::InitializeJDBLanguages();  // after JClasses: its service replaces the default one
  ASSERT_TRUE(bank::ScreenCursor);
  EXPECT_EQ(bank::ScreenCursor->CurrentCursor(), 0);
  bank::ScreenCursor->BeginWait();
  ASSERT_TRUE(bank::AppLanguages);
  EXPECT_NE(dynamic_cast<TAppLanguagesDBPersist*>(bank::AppLanguages.get()), nullptr);
  EXPECT_EQ(bank::AppLanguages->GetDataSet(), nullptr);
  EXPECT_EQ(bank::TranslationFields().ToText, "tostr");
  bank::FinalizeJDBLanguages();
  EXPECT_FALSE(bank::ScreenCursor);
  EXPECT_FALSE(bank::AppLanguages);
  EXPECT_EQ(bank::TranslationFields().Context, "");
  bank::FinalizeJClasses();
}

}  // namespace
