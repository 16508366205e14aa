// Classes with published properties for the object-state serializer's tests
// and fuzz target: TSample is the example class of the document layout;
// TKindsSample publishes a property of every kind, nested objects,
// collections, a read-only, a conditionally stored and an unstreamed one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lib/JmStoreUtils.h"
#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/PublishedProperties.h"
#include "platform/StringList.h"
#include "platform/Variant.h"

namespace samples {

enum class TSampleMode : uint8_t { mdNone, mdSafe, mdFast };
// Names are listed in the order of TSampleMode's values, so index i names value i.
inline constexpr std::string_view kModeNames[] = {"mdNone", "mdSafe", "mdFast"};
inline constexpr rtl::TEnumType ModeType{"TSampleMode", kModeNames};

// TSampleOptions: a set of opA, opB, opC.
inline constexpr std::string_view kOptionNames[] = {"opA", "opB", "opC"};
inline constexpr rtl::TEnumType OptionType{"TSampleOption", kOptionNames};
// Each option is the bit whose index is its name's position in kOptionNames.
inline constexpr uint32_t opA = 1u << 0, opB = 1u << 1, opC = 1u << 2;

class TSampleItem : public rtl::TCollectionItem {
 public:
  using rtl::TCollectionItem::TCollectionItem;
  std::string_view ClassName() const override { return "TSampleItem"; }
  // The list is built once, on the first call, from the base class's list and own, and is then
  // shared by every instance.
  const rtl::TPropList& PublishedProperties() const override {
    static const rtl::TPropInfo own[] = {
        rtl::StringProperty<&TSampleItem::Caption, &TSampleItem::Caption>("Caption"),
    };
    static const rtl::TPropList list(TCollectionItem::PublishedProperties(), own);
    return list;
  }
  std::string Caption;
};

class TWeightedItem : public TSampleItem {
 public:
  using TSampleItem::TSampleItem;
  std::string_view ClassName() const override { return "TWeightedItem"; }
  // Chains TSampleItem's list, so a weighted item publishes Caption as well as Weight.
  const rtl::TPropList& PublishedProperties() const override {
    static const rtl::TPropInfo own[] = {
        rtl::FloatProperty<&TWeightedItem::Weight, &TWeightedItem::Weight>("Weight"),
    };
    static const rtl::TPropList list(TSampleItem::PublishedProperties(), own);
    return list;
  }
  double Weight = 0;
};

// A collection without published properties of its own.
class TSampleItems : public rtl::TCollection {
 public:
  // Uses TSampleItem as the item class unless told otherwise; TLabelledItems passes TWeightedItem.
  explicit TSampleItems(TItemClass itemClass = rtl::ItemClassOf<TSampleItem>) : rtl::TCollection(itemClass) {}
  std::string_view ClassName() const override { return "TSampleItems"; }
  // Casts without a check and relies on the item class given to the constructor.
  TSampleItem* Item(int index) const { return static_cast<TSampleItem*>(Items(index)); }
};

// A collection of weighted items with a published property of its own.
class TLabelledItems : public TSampleItems {
 public:
  TLabelledItems() : TSampleItems(rtl::ItemClassOf<TWeightedItem>) {}
  std::string_view ClassName() const override { return "TLabelledItems"; }
  const rtl::TPropList& PublishedProperties() const override {
    static const rtl::TPropInfo own[] = {
        rtl::StringProperty<&TLabelledItems::Label, &TLabelledItems::Label>("Label"),
    };
    static const rtl::TPropList list(TSampleItems::PublishedProperties(), own);
    return list;
  }
  // The cast holds because the constructor makes TWeightedItem the item class.
  TWeightedItem* Item(int index) const { return static_cast<TWeightedItem*>(Items(index)); }
  std::string Label;
};

// Title, Count (default 0), Mode (default mdNone), Options, Rate, Lines, Items.
class TSample : public rtl::TPersistent {
 public:
  std::string_view ClassName() const override { return "TSample"; }
  const rtl::TPropList& PublishedProperties() const override {
    // Title goes through GetTitle and SetTitle, so titleWrites counts each write. Count and Mode
    // give defaults, while Options, Rate and the two object properties give none.
    static const rtl::TPropInfo own[] = {
        rtl::StringProperty<&TSample::GetTitle, &TSample::SetTitle>("Title"),
        rtl::IntegerProperty<&TSample::Count, &TSample::Count>("Count", 0),
        rtl::EnumProperty<&TSample::Mode, &TSample::Mode>("Mode", ModeType, TSampleMode::mdNone),
        rtl::SetProperty<&TSample::Options, &TSample::Options>("Options", "TSampleOptions", OptionType),
        rtl::FloatProperty<&TSample::Rate, &TSample::Rate>("Rate"),
        rtl::ObjectProperty<&TSample::GetLines, &TSample::SetLines>("Lines", "TStrings"),
        rtl::ObjectProperty<&TSample::GetItems, &TSample::SetItems>("Items", "TSampleItems"),
    };
    static const rtl::TPropList list(TPersistent::PublishedProperties(), own);
    return list;
  }

  const std::string& GetTitle() const { return title; }
  void SetTitle(std::string value) {
    title = std::move(value);
    // Lets tests see how many times a reader called the setter.
    ++titleWrites;
  }
  rtl::TStringList* GetLines() const { return lines.get(); }
  // Copies the contents through comma text into the list it owns, so the object GetLines returns
  // stays the same; value must not be null.
  void SetLines(rtl::TStringList* value) { lines->SetCommaText(value->CommaText()); }
  TSampleItems* GetItems() const { return items.get(); }
  // Ignores its argument, so Items can only be filled through the object GetItems returns.
  void SetItems(TSampleItems*) {}

  std::string title;
  int titleWrites = 0;
  int32_t Count = 0;
  TSampleMode Mode = TSampleMode::mdNone;
  uint32_t Options = 0;
  double Rate = 0;
  std::unique_ptr<rtl::TStringList> lines = std::make_unique<rtl::TStringList>();
  std::unique_ptr<TSampleItems> items = std::make_unique<TSampleItems>();
};

// Declares Count again (with another default) and adds Extra.
class TDerivedSample : public TSample {
 public:
  std::string_view ClassName() const override { return "TDerivedSample"; }
  const rtl::TPropList& PublishedProperties() const override {
    // Count is declared again here with default 7, on top of the base list, which publishes Count
    // with default 0.
    static const rtl::TPropInfo own[] = {
        rtl::StringProperty<&TDerivedSample::Extra, &TDerivedSample::Extra>("Extra"),
        rtl::IntegerProperty<&TSample::Count, &TSample::Count>("Count", 7),
    };
    static const rtl::TPropList list(TSample::PublishedProperties(), own);
    return list;
  }
  std::string Extra;
};

// Keeps the property its filter names out of its documents, and counts the questions.
class TFilteredSample : public TSample, public bank::IPropertyFilter {
 public:
  std::string_view ClassName() const override { return "TFilteredSample"; }
  bool GetInterface(const rtl::TGUID& iid, void** obj) override {
    // Answers IPropertyFilter with this object and leaves every other interface to TSample.
    if (iid == bank::IPropertyFilter::IID) return rtl::ProvideInterface<bank::IPropertyFilter>(this, obj);
    return TSample::GetInterface(iid, obj);
  }
  int32_t QueryInterface(const rtl::TGUID& iid, void** obj) override { return rtl::AnswerQuery(*this, iid, obj); }
  // Both return -1 and count nothing, so the object's lifetime stays with whoever created it.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool AcceptProperty(const std::u16string& PropName) override {
    // Every property asked about adds one; only a name equal to rejected is refused, Rate by
    // default.
    ++questions;
    return PropName != rejected;
  }

  std::u16string rejected = u"Rate";
  int questions = 0;
};

// The object behind TKindsSample's Nested property, with a string list of its own.
class TNested : public rtl::TPersistent {
 public:
  std::string_view ClassName() const override { return "TNested"; }
  const rtl::TPropList& PublishedProperties() const override {
    static const rtl::TPropInfo own[] = {
        rtl::StringProperty<&TNested::Note, &TNested::Note>("Note"),
        rtl::IntegerProperty<&TNested::Level, &TNested::Level>("Level", 0),
        rtl::ObjectProperty<&TNested::GetLines, &TNested::SetLines>("Lines", "TStrings"),
    };
    static const rtl::TPropList list(TPersistent::PublishedProperties(), own);
    return list;
  }
  rtl::TStringList* GetLines() const { return lines.get(); }
  void SetLines(rtl::TStringList* value) { lines->SetCommaText(value->CommaText()); }

  std::string Note;
  int32_t Level = 0;
  std::unique_ptr<rtl::TStringList> lines = std::make_unique<rtl::TStringList>();
};

// An object that is not persistent: it has no published properties.
class TOpaque : public rtl::TObject {
 public:
  std::string_view ClassName() const override { return "TOpaque"; }
};

class TKindsSample : public rtl::TPersistent {
 public:
  std::string_view ClassName() const override { return "TKindsSample"; }
  const rtl::TPropList& PublishedProperties() const override {
    using K = TKindsSample;
    // Enabled and Options give defaults equal to their field initializers, true and 0, while Small
    // opts out with rtl::kNoDefault. Small, Ratio, Price and Short carry the type names Byte,
    // Single, Currency and ShortString over uint8_t, float, rtl::Currency and std::string fields.
    // Fixed and FixedLines get no setter, so they are read-only. Transient is marked not stored,
    // and OnChange and Big are published with no accessors or field at all.
    static const rtl::TPropInfo own[] = {
        rtl::CharProperty<&K::Letter, &K::Letter>("Letter"),
        rtl::WideCharProperty<&K::WideLetter, &K::WideLetter>("WideLetter"),
        rtl::BooleanProperty<&K::Enabled, &K::Enabled>("Enabled", true),
        rtl::EnumProperty<&K::Mode, &K::Mode>("Mode", ModeType),
        rtl::SetProperty<&K::Options, &K::Options>("Options", "TSampleOptions", OptionType, 0),
        rtl::IntegerProperty<&K::Number, &K::Number>("Number"),
        rtl::IntegerProperty<&K::Small, &K::Small>("Small", rtl::kNoDefault, "Byte"),
        rtl::FloatProperty<&K::Ratio, &K::Ratio>("Ratio", "Single"),
        rtl::FloatProperty<&K::Rate, &K::Rate>("Rate"),
        rtl::DateTimeProperty<&K::When, &K::When>("When"),
        rtl::FloatProperty<&K::Price, &K::Price>("Price", "Currency"),
        rtl::StringProperty<&K::Short, &K::Short>("Short", rtl::TTypeKind::tkString, "ShortString"),
        rtl::StringProperty<&K::Text, &K::Text>("Text"),
        rtl::WideStringProperty<&K::Wide, &K::Wide>("Wide"),
        rtl::VariantProperty<&K::Value, &K::Value>("Value"),
        rtl::ObjectProperty<&K::GetLines, &K::SetLines>("Lines", "TStrings"),
        rtl::ObjectProperty<&K::GetItems, &K::SetItems>("Items", "TLabelledItems"),
        rtl::ObjectProperty<&K::GetNested, &K::SetNested>("Nested", "TNested"),
        rtl::ObjectProperty<&K::GetOther, &K::SetOther>("Other", "TOpaque"),
        rtl::ObjectProperty<&K::GetMissing, &K::SetMissing>("Missing", "TNested"),
        rtl::StringProperty<&K::Fixed>("Fixed"),
        rtl::ObjectProperty<&K::GetFixedLines>("FixedLines", "TStrings"),
        rtl::StringProperty<&K::Secret, &K::Secret>("Secret").StoredWhen<&K::StoreSecret>(),
        rtl::StringProperty<&K::Transient, &K::Transient>("Transient").NotStored(),
        rtl::OpaqueProperty("OnChange", rtl::TTypeKind::tkMethod, "TNotifyEvent"),
        rtl::OpaqueProperty("Big", rtl::TTypeKind::tkInt64, "Int64"),
    };
    static const rtl::TPropList list(TPersistent::PublishedProperties(), own);
    return list;
  }

  rtl::TStringList* GetLines() const { return lines.get(); }
  void SetLines(rtl::TStringList* value) { lines->SetCommaText(value->CommaText()); }
  TLabelledItems* GetItems() const { return items.get(); }
  void SetItems(TLabelledItems*) {}
  TNested* GetNested() const { return nested.get(); }
  void SetNested(TNested*) {}
  TOpaque* GetOther() const { return other.get(); }
  void SetOther(TOpaque*) {}
  // Always null, so the Missing property has no object behind it, while Other's object has no
  // published properties.
  TNested* GetMissing() const { return nullptr; }
  void SetMissing(TNested*) {}
  // The only accessor for FixedLines; with no setter, a reader cannot replace or refill it through
  // the property.
  rtl::TStringList* GetFixedLines() const { return fixedLines.get(); }

  char Letter = 'A';
  char16_t WideLetter = u'W';
  bool Enabled = true;
  TSampleMode Mode = TSampleMode::mdNone;
  uint32_t Options = 0;
  int32_t Number = 0;
  uint8_t Small = 0;
  float Ratio = 0;
  double Rate = 0;
  double When = 0;
  rtl::Currency Price;
  std::string Short;
  std::string Text;
  std::u16string Wide;
  rtl::Variant Value;
  std::unique_ptr<rtl::TStringList> lines = std::make_unique<rtl::TStringList>();
  std::unique_ptr<TLabelledItems> items = std::make_unique<TLabelledItems>();
  std::unique_ptr<TNested> nested = std::make_unique<TNested>();
  std::unique_ptr<TOpaque> other = std::make_unique<TOpaque>();
  std::string Fixed;
  std::unique_ptr<rtl::TStringList> fixedLines = std::make_unique<rtl::TStringList>();
  std::string Secret;
  // Secret's StoredWhen reads this flag, which starts false.
  bool StoreSecret = false;
  std::string Transient;
};

}  // namespace samples
