// The default translation service of JClasses.
#include "lib/JClasses.h"
#include "lib/JConsts.h"
#include "lib/JSysUtils.h"
#include "platform/CodePage.h"

namespace bank {

// The source language is always "pl". The target is whatever DefaultLanguage() holds at this
// moment: "pl" while JConsts is loaded, empty after it unloads.
void TAppLanguagesPersist::AfterConstruction() {
  rtl::TInterfacedObject::AfterConstruction();
  SetSourceLanguage("pl");
  SetTargetLanguage(DefaultLanguage());
}

// Answers IAppLanguages itself and hands every other interface id to the base.
bool TAppLanguagesPersist::GetInterface(const rtl::TGUID& iid, void** obj) {
  if (iid == IAppLanguages::IID) return rtl::ProvideInterface<IAppLanguages>(this, obj);
  return rtl::TInterfacedObject::GetInterface(iid, obj);
}

// The default service keeps no translations, so each of the four storage steps reports failure. As
// a result TryTranslate always fails here and SetTranslation returns false; descendants such as
// TAppLanguagesDBPersist override all four.
bool TAppLanguagesPersist::FindTranslation(const std::u16string&, const std::u16string&, const std::u16string&) {
  return false;
}

bool TAppLanguagesPersist::GetTranslation(const std::u16string&, const std::u16string&, std::u16string& Translation,
                                          const std::u16string&) {
  // Cleared, so a caller that ignores the false result reads empty text rather than what it passed
  // in.
  Translation.clear();
  return false;
}

bool TAppLanguagesPersist::UpdateTranslation(const std::u16string&, const std::u16string&, const std::u16string&,
                                             const std::u16string&) {
  return false;
}

bool TAppLanguagesPersist::AddTranslation(const std::u16string&, const std::u16string&, const std::u16string&,
                                          const std::u16string&) {
  return false;
}

// Fills Translation only when a row is found. On false, GetTranslation is never reached, so
// Translation keeps the value the caller gave.
bool TAppLanguagesPersist::TryTranslate(const std::u16string& Text, const std::u16string& Lang,
                                        std::u16string& Translation, const std::u16string& Context) {
  // Example: Lang u"" with TargetLanguage "pl" looks up u"pl"; any non-empty Lang is used as
  // given.
  const std::u16string language = Lang.empty() ? rtl::AnsiToWide(TargetLanguage) : Lang;
  // A translation for the context, else the general one; either way it is
  // read with the context given.
  if (FindTranslation(Text, language, Context) || FindTranslation(Text, language, std::u16string()))
    return GetTranslation(Text, language, Translation, Context);
  return false;
}

bool TAppLanguagesPersist::SetTranslation(const std::u16string& Text, const std::u16string& Lang,
                                          const std::u16string& Translation, const std::u16string& Context) {
  const std::u16string language = Lang.empty() ? rtl::AnsiToWide(TargetLanguage) : Lang;
  if (FindTranslation(Text, language, Context)) return UpdateTranslation(Text, language, Translation, Context);
  return AddTranslation(Text, language, Translation, Context);
}

void TAppLanguagesPersist::TranslateTo(const std::u16string& Text, const std::u16string& Lang,
                                       const std::u16string& Context, std::u16string& Result) {
  // The copy matters because TryTranslate may write or clear Result before failing, which would
  // otherwise destroy the text kept for the fallback.
  const std::u16string text = Text;  // Result may be the caller's Text
  if (!TryTranslate(text, Lang, Result, Context)) Result = text;
}

// The lookup language is always u"pl", whatever TargetLanguage is. On failure Result is Default,
// or Text when Default is empty; for example Text "abc" with Default "" gives "abc", and with
// Default "xyz" gives "xyz".
void TAppLanguagesPersist::TranslateText(const std::u16string& Text, const std::u16string& Default,
                                         const std::u16string& Context, std::u16string& Result) {
  const std::u16string fallback = Default.empty() ? Text : Default;
  if (!TryTranslate(Text, u"pl", Result, Context)) Result = fallback;
}

void TAppLanguagesPersist::TranslateVariant(const std::string& Text, rtl::Variant& Value, const std::string& Lang,
                                            const std::u16string& Context) {
  // Value is left unchanged unless the "pl" lookup succeeds.
  std::u16string translation = VarHasValue(Value) ? Value.ToWideString() : std::u16string();
  // Text is narrow, so it is widened before the lookup.
  if (!TryTranslate(rtl::AnsiToWide(Text), u"pl", translation, Context)) return;
  Value = rtl::Variant::FromOleStr(translation);
  // The second step asks whatever service the global holds; with none there
  // is nothing to ask, and the Polish translation stays.
  if (Lang.empty() || !AppLanguages) return;
  const rtl::IntfRef<IAppLanguages> service = AppLanguages;
  std::u16string result;
  // The text translated here is the Polish translation, not the original Text. When the service
  // has no entry, TranslateTo gives back its input, so Value ends as the Polish text.
  service->TranslateTo(translation, rtl::AnsiToWide(Lang), Context, result);
  Value = rtl::Variant::FromOleStr(result);
}

}  // namespace bank
