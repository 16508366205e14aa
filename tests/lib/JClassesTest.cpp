// The component base's reference counting, the default services and the
// JClasses load and unload steps.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "lib/JClasses.h"
#include "lib/JConsts.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"

namespace {

using bank::TJmInterfacedComponent;

// A test interface whose protected destructor keeps it from being deleted through an interface
// pointer; its lifetime goes through _AddRef and _Release.
class IProbe : public virtual rtl::IInterface {
 public:
  // The identifier that GetInterface compares against when Supports asks for this interface.
  static constexpr rtl::TGUID IID = rtl::GuidFromText("{6A1E2F40-0000-4000-8000-000000000002}");
  virtual int Answer() = 0;

 protected:
  ~IProbe() = default;
};

// A component that implements an interface and counts its destructions.
class TJmProbe : public TJmInterfacedComponent, public IProbe {
 public:
  explicit TJmProbe(rtl::TComponent* owner) : TJmInterfacedComponent(owner) { ++alive; }
  ~TJmProbe() override { --alive; }
  // Answers IProbe itself and hands every other identifier to the base, so the base's own
  // interfaces stay reachable.
  bool GetInterface(const rtl::TGUID& iid, void** obj) override {
    if (iid == IProbe::IID) return rtl::ProvideInterface<IProbe>(this, obj);
    return TJmInterfacedComponent::GetInterface(iid, obj);
  }
  int Answer() override { return 7; }
  // Live instance count, reset in SetUp and required back at zero in TearDown, so each test must
  // see every probe it makes freed.
  static inline int alive = 0;
};

// Converts to the IProbe base so that _AddRef and _Release are called through the interface view
// of the probe.
IProbe* AsProbe(TJmProbe* component) { return component; }

class JmInterfacedComponentTest : public testing::Test {
 protected:
  void SetUp() override { TJmProbe::alive = 0; }
  void TearDown() override { EXPECT_EQ(TJmProbe::alive, 0); }
};

// Made with CreateRefCounted and no owner, the component starts at a count of zero and is
// destroyed by the release that takes it from one to zero, not before.
TEST_F(JmInterfacedComponentTest, AnOwnerlessCountingComponentGoesAtExactlyZero) {
  TJmProbe* probe = TJmInterfacedComponent::CreateRefCounted<TJmProbe>(nullptr);
  EXPECT_TRUE(probe->RefCounted());
  EXPECT_EQ(probe->RefCount(), 0);  // construction does not count
  EXPECT_EQ(AsProbe(probe)->_AddRef(), 1);
  EXPECT_EQ(AsProbe(probe)->_AddRef(), 2);
  EXPECT_EQ(AsProbe(probe)->_Release(), 1);
  EXPECT_EQ(TJmProbe::alive, 1);
  EXPECT_EQ(AsProbe(probe)->_Release(), 0);
  EXPECT_EQ(TJmProbe::alive, 0);

  // Through interface references, as a service global holds one.
  rtl::IntfRef<IProbe> ref;
  // Supports takes the first reference; resetting it brings the count back to zero and frees the
  // probe, which TearDown checks.
  ASSERT_TRUE(
      rtl::Supports(static_cast<rtl::TObject*>(TJmInterfacedComponent::CreateRefCounted<TJmProbe>(nullptr)), ref));
  EXPECT_EQ(ref->Answer(), 7);
  ref.reset();
}

// Called directly on the component, Release and AddRef move the count to -1, -2, -1 and 0 without
// destroying it, so the test frees the probe itself.
TEST_F(JmInterfacedComponentTest, AReleaseWithoutItsAddRefGoesBelowZeroAndFreesNothing) {
  TJmProbe* probe = TJmInterfacedComponent::CreateRefCounted<TJmProbe>(nullptr);
  EXPECT_EQ(probe->Release(), -1);
  EXPECT_EQ(probe->Release(), -2);
  EXPECT_EQ(probe->AddRef(), -1);
  EXPECT_EQ(probe->AddRef(), 0);  // passing zero upwards frees nothing either
  EXPECT_EQ(TJmProbe::alive, 1);
  rtl::FreeObject(probe);
}

// A plain New gives a non-counting component with or without an owner, and CreateRefCounted under
// a non-counting owner does not count either. Every interface call answers -1 and nothing is
// freed, even after an extra release.
TEST_F(JmInterfacedComponentTest, WithoutCountingEveryAnswerIsMinusOneAndTheComponentStays) {
  rtl::TComponent plainOwner(nullptr);
  TJmProbe* ownerless = rtl::New<TJmProbe>(nullptr);
  TJmProbe* owned = rtl::New<TJmProbe>(&plainOwner);
  TJmProbe* ownedCounting = TJmInterfacedComponent::CreateRefCounted<TJmProbe>(&plainOwner);
  for (TJmProbe* probe : {ownerless, owned, ownedCounting}) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(AsProbe(probe)->_AddRef(), -1);
      EXPECT_EQ(AsProbe(probe)->_Release(), -1);
    }
    EXPECT_EQ(AsProbe(probe)->_Release(), -1);
  }
  EXPECT_FALSE(ownerless->OwnerUnknown());
  EXPECT_TRUE(owned->OwnerUnknown());
  EXPECT_EQ(TJmProbe::alive, 3);
  rtl::FreeObject(ownerless);
  // The owner frees the other two when it goes at the end of the test.
}

// A component owned by a counting component passes _AddRef and _Release on to its owner. The
// owner's count already holds 1 for the child, goes to 2 on the child's _AddRef and back to 1,
// while the child's own count stays zero.
TEST_F(JmInterfacedComponentTest, AnOwnedComponentAnswersWithItsOwnersCount) {
  TJmProbe* owner = TJmInterfacedComponent::CreateRefCounted<TJmProbe>(nullptr);
  TJmProbe* child = rtl::New<TJmProbe>(owner);
  EXPECT_EQ(owner->RefCount(), 1);  // the child's reference to its owner
  EXPECT_EQ(AsProbe(child)->_AddRef(), 2);
  EXPECT_EQ(owner->RefCount(), 2);
  EXPECT_EQ(AsProbe(child)->_Release(), 1);
  EXPECT_EQ(child->RefCount(), 0);
  // The owner is freed explicitly: the child goes with it, and its release
  // of the owner on the way does not free the owner a second time.
  rtl::FreeObject(owner);
}

// An interface reference on a component owned by a plain TComponent keeps the component alive
// after the owner is destroyed, and the last such reference released later frees it. With no
// reference left, the owner frees it as usual.
TEST_F(JmInterfacedComponentTest, AReferenceReleasedAfterTheOwnerWentFreesTheComponentThen) {
  rtl::IntfRef<IProbe> kept;
  {
    rtl::TComponent owner(nullptr);
    TJmProbe* child = rtl::New<TJmProbe>(&owner);
    ASSERT_TRUE(rtl::Supports(static_cast<rtl::TObject*>(child), kept));
    // While the owner still exists, copies and resets of the reference move the count up and down
    // without freeing the component.
    rtl::IntfRef<IProbe> second = kept;
    rtl::IntfRef<IProbe> dropped = kept;
    dropped.reset();
    second.reset();
    second = kept;
  }
  // The owner is gone; the component lives on for the two references held.
  EXPECT_EQ(TJmProbe::alive, 1);
  EXPECT_EQ(kept->Answer(), 7);
  // A copy taken after the owner went keeps the component alive until it too is released.
  rtl::IntfRef<IProbe> other = kept;
  kept.reset();
  EXPECT_EQ(TJmProbe::alive, 1);
  other.reset();
  EXPECT_EQ(TJmProbe::alive, 0);

  // Without references held, it goes with its owner.
  {
    rtl::TComponent owner(nullptr);
    TJmProbe* child = rtl::New<TJmProbe>(&owner);
    ASSERT_TRUE(rtl::Supports(static_cast<rtl::TObject*>(child), kept));
    kept.reset();
    // Called directly once no reference is held, Release answers -1, and the owner still frees the
    // component when the scope ends.
    EXPECT_EQ(child->Release(), -1);  // one release too many counts for nothing
  }
  EXPECT_EQ(TJmProbe::alive, 0);
}

// A translation service that knows a few translations and notes each lookup.
class TListedLanguages : public bank::TAppLanguagesPersist {
 public:
  using Key = std::tuple<std::u16string, std::u16string, std::u16string>;  // text, language, context
  // Translations keyed by text, language and context; a lookup matches only when all three are
  // equal.
  std::map<Key, std::u16string> known;
  // Every FindTranslation call in order, so a test can check which languages and contexts were
  // tried.
  std::vector<Key> asked;

 protected:
  // Records the lookup and keeps the iterator. GetTranslation reads the entry found here, so it
  // relies on coming right after a FindTranslation that returned true.
  bool FindTranslation(const std::u16string& Text, const std::u16string& Lang, const std::u16string& Context) override {
    asked.emplace_back(Text, Lang, Context);
    found_ = known.find({Text, Lang, Context});
    return found_ != known.end();
  }
  bool GetTranslation(const std::u16string&, const std::u16string&, std::u16string& Translation,
                      const std::u16string&) override {
    Translation = found_->second;
    return true;
  }

 private:
  std::map<Key, std::u16string>::iterator found_;
};

class TranslationServiceTest : public testing::Test {
 protected:
  void SetUp() override { bank::InitializeJConsts(); }
  // Clears the global service that some tests install, so none carries over into later tests.
  void TearDown() override { bank::AppLanguages.reset(); }
};

// The base service finds nothing. Every text, including an empty one, a very long one and every
// code unit below 0x180, comes back unchanged or as the given default. TryTranslate and
// SetTranslation answer false, and every kind of variant is left as it was.
TEST_F(TranslationServiceTest, TheDefaultServiceKnowsNoTranslationWhateverItIsAsked) {
  rtl::IntfRef<bank::IAppLanguages> service(rtl::New<bank::TAppLanguagesPersist>());
  EXPECT_EQ(service->GetSourceLanguage(), "pl");
  EXPECT_EQ(service->GetTargetLanguage(), "pl");
  EXPECT_EQ(service->GetDataSet(), nullptr);
  EXPECT_EQ(service->Reserved1(), 0);
  EXPECT_EQ(service->Reserved2(), 0);
  std::u16string everyUnit;
  for (char16_t c = 0; c < 0x180; ++c) everyUnit += c;
  const std::u16string texts[] = {u"", u"Plik", u"can't", std::u16string(100000, u'x'), everyUnit};
  for (const std::u16string& text : texts) {
    std::u16string result = u"old";
    // With an empty default, TranslateText returns the text itself; a non-empty default is
    // returned instead when nothing is found.
    service->TranslateText(text, u"", u"ctx", result);
    EXPECT_EQ(result, text);
    service->TranslateText(text, u"Domyślny", u"", result);
    EXPECT_EQ(result, u"Domyślny");
    service->TranslateTo(text, u"en", u"", result);
    EXPECT_EQ(result, text);
    result = u"kept";
    EXPECT_FALSE(service->TryTranslate(text, u"", result, u""));
    EXPECT_EQ(result, u"kept");
    EXPECT_FALSE(service->SetTranslation(text, u"en", u"File", u""));
    std::u16string same = text;  // the result may be the text itself
    service->TranslateTo(same, u"en", u"", same);
    EXPECT_EQ(same, text);
  }
  const rtl::Variant values[] = {rtl::Variant(),
                                 rtl::Variant::Null(),
                                 rtl::Variant::FromInteger(5),
                                 rtl::Variant::FromString("Plik"),
                                 rtl::Variant::FromOleStr(u"Plik"),
                                 rtl::Variant::FromDouble(1.5)};
  for (const rtl::Variant& value : values) {
    rtl::Variant translated = value;
    service->TranslateVariant("Plik", translated, "en", u"");
    EXPECT_EQ(translated, value);
  }
}

TEST_F(TranslationServiceTest, LookupsTakeTheTargetLanguageForAnEmptyOneAndRetryTheGeneralContext) {
  bank::DefaultLanguage() = "de";
  auto* listed = rtl::New<TListedLanguages>();
  rtl::IntfRef<bank::IAppLanguages> service(listed);
  // Restores the default language for later tests; the service keeps the target it took when it
  // was made.
  bank::InitializeJConsts();
  EXPECT_EQ(service->GetTargetLanguage(), "de");  // taken when it was made
  service->SetTargetLanguage("pl");
  listed->known[{u"Plik", u"en", u""}] = u"File";
  listed->known[{u"Plik", u"pl", u"menu"}] = u"Plik menu";

  std::u16string result = u"kept";
  // The miss in context "X" is retried with the empty context, where the English entry is found,
  // so two lookups are recorded.
  EXPECT_TRUE(service->TryTranslate(u"Plik", u"en", result, u"X"));
  EXPECT_EQ(result, u"File");
  using Key = TListedLanguages::Key;
  EXPECT_EQ(listed->asked, (std::vector<Key>{{u"Plik", u"en", u"X"}, {u"Plik", u"en", u""}}));

  listed->asked.clear();
  // The empty language is replaced by the target "pl" set above, and both contexts are tried
  // before the call fails.
  EXPECT_FALSE(service->TryTranslate(u"Plik", u"", result, u"X"));
  EXPECT_EQ(listed->asked, (std::vector<Key>{{u"Plik", u"pl", u"X"}, {u"Plik", u"pl", u""}}));

  // TranslateText always asks for Polish.
  service->TranslateText(u"Plik", u"", u"menu", result);
  EXPECT_EQ(result, u"Plik menu");

  // SetTranslation does not retry the general context: it adds, which this service cannot.
  listed->asked.clear();
  EXPECT_FALSE(service->SetTranslation(u"Plik", u"", u"Datei", u"X"));
  EXPECT_EQ(listed->asked, (std::vector<Key>{{u"Plik", u"pl", u"X"}}));
}

// TranslateVariant first translates the text into Polish with its own service. If a language is
// given and the global service is set, it then translates that result with the global service.
// Whenever the Polish lookup succeeds, the variant becomes a wide string, whatever type it held
// before.
TEST_F(TranslationServiceTest, TranslateVariantTranslatesIntoPolishThenAsksTheGlobalServiceForTheLanguage) {
  auto* own = rtl::New<TListedLanguages>();
  rtl::IntfRef<bank::IAppLanguages> service(own);
  own->known[{u"Plik", u"pl", u""}] = u"Plik!";
  auto* global = rtl::New<TListedLanguages>();
  bank::AppLanguages = global;
  global->known[{u"Plik!", u"en", u""}] = u"File!";

  rtl::Variant value = rtl::Variant::FromInteger(3);
  service->TranslateVariant("Plik", value, "", u"");
  EXPECT_EQ(value, rtl::Variant::FromOleStr(u"Plik!"));
  service->TranslateVariant("Plik", value, "en", u"");
  EXPECT_EQ(value, rtl::Variant::FromOleStr(u"File!"));
  service->TranslateVariant("Plik", value, "fr", u"");  // the global service gives the text back
  EXPECT_EQ(value, rtl::Variant::FromOleStr(u"Plik!"));

  // With the global empty the Polish translation stays.
  bank::AppLanguages.reset();
  value = rtl::Variant::Null();
  service->TranslateVariant("Plik", value, "en", u"");
  EXPECT_EQ(value, rtl::Variant::FromOleStr(u"Plik!"));
}

// Loading JClasses installs a support service with fixed defaults and the base translation
// service, and leaves the dialog service empty. Unloading it and the constants empties the globals
// and constants, and reloading the constants restores them.
TEST(JClassesUnit, LoadFillsTheServicesAndUnloadReleasesThemInReverse) {
  bank::InitializeJConsts();
  bank::InitializeJClasses();
  ASSERT_TRUE(bank::AppSupport);
  EXPECT_EQ(bank::AppSupport->DefaultFormWidth(), 800);
  EXPECT_EQ(bank::AppSupport->DefaultFormHeight(), 600);
  EXPECT_EQ(bank::AppSupport->ApplicationHandle(), 0);
  EXPECT_TRUE(bank::AppSupport->Interactive());
  EXPECT_EQ(bank::AppSupport->GetSupportText(), "");
  bank::AppSupport->SetSupportText("pomoc");
  EXPECT_EQ(bank::AppSupport->GetSupportText(), "pomoc");
  EXPECT_EQ(bank::AppSupport->ProgramInfo(rtl::Variant::FromInteger(1), rtl::Variant()), "");
  EXPECT_FALSE(bank::UserDialogs);
  ASSERT_TRUE(bank::AppLanguages);
  EXPECT_EQ(dynamic_cast<rtl::TObject*>(bank::AppLanguages.get())->ClassName(), "TAppLanguagesPersist");
  EXPECT_EQ(bank::AppLanguages->GetTargetLanguage(), "pl");
  EXPECT_EQ(bank::PrintFooterText(), " (Bank Plug-ins) Wydrukowano programem %s %s firmy %s (wer.%s) %s");

  // Held elsewhere, a service outlives the unload; the globals are empty.
  const rtl::IntfRef<bank::IAppSupport> kept = bank::AppSupport;
  bank::FinalizeJClasses();
  bank::FinalizeJConsts();
  EXPECT_FALSE(bank::AppSupport);
  EXPECT_FALSE(bank::AppLanguages);
  EXPECT_EQ(bank::PrintFooterText(), "");
  EXPECT_EQ(bank::DefaultLanguage(), "");
  EXPECT_EQ(bank::QLKSTR(), "");
  // The kept reference still works, so the unload dropped only the global's reference.
  EXPECT_EQ(kept->GetSupportText(), "pomoc");
  bank::InitializeJConsts();
  EXPECT_EQ(bank::DefaultLanguage(), "pl");
  EXPECT_EQ(bank::QLKSTR(), "QLKSTR");
}

}  // namespace
