/*
 * Stores translations as data-set rows and installs this service and the screen-cursor stub when
 * the unit loads. Every storage override first calls EnsureDataSet and, with no data set, behaves
 * as the default service does. FindTranslation positions the data set on the matching row.
 * GetTranslation and UpdateTranslation then act on that current row, so they depend on a preceding
 * successful FindTranslation. Column names come from the shared TranslationFields, which the load
 * step fills before the service is installed.
 */
#include "lib/JDBLanguages.h"

#include <array>

#include "lib/DataSetGuards.h"
#include "lib/JSysUtils.h"
#include "platform/CodePage.h"

namespace bank {
namespace {

constexpr const char* kGuidField = "GUID";

}  // namespace

// Empty until InitializeJDBLanguages runs, and reset again at unload.
constinit rtl::IntfRef<IDBScreenCursor> ScreenCursor;

// Built on first use; the names stay empty until the load step assigns them.
TTranslationFields& TranslationFields() {
  static TTranslationFields fields;
  return fields;
}

// --- TAppLanguagesDBPersist ---

void TAppLanguagesDBPersist::AfterConstruction() {
  TAppLanguagesPersist::AfterConstruction();
  InitDataSet();
}

bool TAppLanguagesDBPersist::EnsureDataSet() {
  // Once a data set is attached it is reused, and InitDataSet is not asked again.
  if (DataSet != nullptr) return true;
  InitDataSet();
  return DataSet != nullptr;
}

// Drops any data set held before; a descendant overrides this to attach one.
void TAppLanguagesDBPersist::InitDataSet() { DataSet = nullptr; }

bool TAppLanguagesDBPersist::FindTranslation(const std::u16string& Text, const std::u16string& Lang,
                                             const std::u16string& Context) {
  if (!EnsureDataSet()) return TAppLanguagesPersist::FindTranslation(Text, Lang, Context);
  // The text is narrowed first and the substitution is made on the narrow text: u"it's" is
  // searched as "it`s".
  std::string text = rtl::WideToAnsi(Text);
  for (char& c : text)
    if (c == '\'') c = '`';
  const TTranslationFields& fields = TranslationFields();
  // Gives "to_lang;context;fromstr", in the same order as keyValues below.
  const std::string keyFields = fields.ToLang + ";" + fields.Context + ";" + fields.FromText;
  const std::array<rtl::Variant, 3> keyValues = {rtl::Variant::FromOleStr(Lang), rtl::Variant::FromOleStr(Context),
                                                 rtl::Variant::FromOleStr(rtl::AnsiToWide(text))};
  // The case-sensitive search runs first, so a row that matches exactly wins over one that matches
  // only without regard to case.
  return DataSet->Locate(keyFields, keyValues) ||
         DataSet->Locate(keyFields, keyValues, rtl::TLocateOptions::CaseInsensitive);
}

bool TAppLanguagesDBPersist::GetTranslation(const std::u16string& Text, const std::u16string& Lang,
                                            std::u16string& Translation, const std::u16string& Context) {
  if (!EnsureDataSet()) return TAppLanguagesPersist::GetTranslation(Text, Lang, Translation, Context);
  // Text, Lang and Context are not checked; the value comes from whatever row is current.
  Translation = rtl::AnsiToWide(DataSet->FieldByName(TranslationFields().ToText).AsString());
  return true;
}

bool TAppLanguagesDBPersist::UpdateTranslation(const std::u16string& Text, const std::u16string& Lang,
                                               const std::u16string& Translation, const std::u16string& Context) {
  if (!EnsureDataSet()) return TAppLanguagesPersist::UpdateTranslation(Text, Lang, Translation, Context);
  // Edits the current row, and only its translation column changes.
  DataSetEdit(DataSet);
  ChangeRow(*DataSet, [&] {
    DataSet->FieldByName(TranslationFields().ToText).SetAsString(rtl::WideToAnsi(Translation));
    DataSetPost(DataSet);
  });
  return true;
}

bool TAppLanguagesDBPersist::AddTranslation(const std::u16string& Text, const std::u16string& Lang,
                                            const std::u16string& Translation, const std::u16string& Context) {
  if (!EnsureDataSet()) return TAppLanguagesPersist::AddTranslation(Text, Lang, Translation, Context);
  // All six columns are set before posting; from_lang comes from SourceLanguage, not from a
  // parameter.
  DataSet->Append();
  ChangeRow(*DataSet, [&] {
    const TTranslationFields& fields = TranslationFields();
    DataSet->FieldByName(kGuidField).SetAsString(NewGuidText());
    DataSet->FieldByName(fields.Context).SetAsString(rtl::WideToAnsi(Context));
    DataSet->FieldByName(fields.FromLang).SetAsString(SourceLanguage);
    DataSet->FieldByName(fields.ToLang).SetAsString(rtl::WideToAnsi(Lang));
    DataSet->FieldByName(fields.FromText).SetAsString(rtl::WideToAnsi(Text));
    DataSet->FieldByName(fields.ToText).SetAsString(rtl::WideToAnsi(Translation));
    DataSetPost(DataSet);
  });
  return true;
}

// --- TDBScreenCursorPersist ---

bool TDBScreenCursorPersist::GetInterface(const rtl::TGUID& iid, void** obj) {
  if (iid == IDBScreenCursor::IID) return rtl::ProvideInterface<IDBScreenCursor>(this, obj);
  return rtl::TInterfacedObject::GetInterface(iid, obj);
}

// --- the unit ---

void InitializeJDBLanguages() {
  rtl::StoreService(ScreenCursor, rtl::New<TDBScreenCursorPersist>());
  // The names are filled before AppLanguages gets the new service, so the service never runs with
  // empty column names.
  TranslationFields() = {"context", "from_lang", "to_lang", "fromstr", "tostr"};
  rtl::StoreService(AppLanguages, rtl::New<TAppLanguagesDBPersist>());
}

void FinalizeJDBLanguages() {
  ScreenCursor.reset();
  AppLanguages.reset();
  TranslationFields() = {};
}

}  // namespace bank
