// Published property tables, property values by kind, assigning persistent
// objects, and collections.
#include "platform/PublishedProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FailureMessage.h"
#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/Regional.h"
#include "platform/StringList.h"

namespace {

using rtl::TPropInfo;
using rtl::TTypeKind;
using rtl::Variant;

enum class TColor : uint8_t { clRed, clGreen, clBlue };
constexpr std::string_view kColorNames[] = {"clRed", "clGreen", "clBlue"};
// Names the ordinals of TColor in order. Enumeration and set properties look names up here, so an
// ordinal past the end has no name.
constexpr rtl::TEnumType ColorType{"TColor", kColorNames};

class TBase : public rtl::TPersistent {
 public:
  std::string_view ClassName() const override { return "TBase"; }
  const rtl::TPropList& PublishedProperties() const override {
    static const TPropInfo own[] = {
        rtl::IntegerProperty<&TBase::Number, &TBase::Number>("Number", 0),
        rtl::StringProperty<&TBase::Text, &TBase::SetText>("Text"),
        rtl::EnumProperty<&TBase::Color, &TBase::Color>("Color", ColorType, TColor::clRed),
    };
    // Built once as a static: the inherited table comes first and these entries follow, which
    // fixes the order the properties are listed in.
    static const rtl::TPropList list(TPersistent::PublishedProperties(), own);
    return list;
  }
  // The setter changes the value, so a write through it stores "t" as "t!".
  void SetText(const std::string& value) { Text = value + "!"; }

  int32_t Number = 0;
  std::string Text;
  TColor Color = TColor::clRed;
};

// Declares Text again, read-only, and adds properties of every other kind.
class TAll : public TBase {
 public:
  std::string_view ClassName() const override { return "TAll"; }
  const rtl::TPropList& PublishedProperties() const override {
    // The entry "text" has no setter and takes the slot of TBase's "Text", because the names match
    // without regard to case. OnChange is listed with only a type name and no setter.
    static const TPropInfo own[] = {
        rtl::IntegerProperty<&TAll::Small, &TAll::Small>("Small", rtl::kNoDefault, "Byte"),
        rtl::StringProperty<&TAll::Text>("text"),
        rtl::CharProperty<&TAll::Letter, &TAll::Letter>("Letter"),
        rtl::WideCharProperty<&TAll::Wide, &TAll::Wide>("Wide"),
        rtl::BooleanProperty<&TAll::Flag, &TAll::Flag>("Flag", false),
        rtl::SetProperty<&TAll::Colors, &TAll::Colors>("Colors", "TColors", ColorType),
        rtl::FloatProperty<&TAll::Rate, &TAll::Rate>("Rate"),
        rtl::FloatProperty<&TAll::Ratio, &TAll::Ratio>("Ratio", "Single"),
        rtl::FloatProperty<&TAll::Price, &TAll::Price>("Price", "Currency"),
        rtl::DateTimeProperty<&TAll::When, &TAll::When>("When"),
        rtl::WideStringProperty<&TAll::WideText, &TAll::WideText>("WideText"),
        rtl::VariantProperty<&TAll::Value, &TAll::Value>("Value"),
        rtl::ObjectProperty<&TAll::GetLines, &TAll::SetLines>("Lines", "TStrings"),
        rtl::OpaqueProperty("OnChange", TTypeKind::tkMethod, "TNotifyEvent"),
    };
    static const rtl::TPropList list(TBase::PublishedProperties(), own);
    return list;
  }
  rtl::TStringList* GetLines() { return &lines; }
  // Copies by way of the comma text, so lines keeps its own storage and GetLines keeps returning
  // the same object.
  void SetLines(rtl::TStringList* value) { lines.SetCommaText(value->CommaText()); }

  uint8_t Small = 0;
  char Letter = 'A';
  char16_t Wide = u'W';
  bool Flag = false;
  // Bit n stands for ordinal n of TColor.
  uint32_t Colors = 0;
  double Rate = 0;
  float Ratio = 0;
  rtl::Currency Price;
  double When = 0;
  std::u16string WideText;
  Variant Value;
  rtl::TStringList lines;
};

// Searches for the exact name in order. A missing name throws logic_error, so a mistyped name
// fails loudly.
const TPropInfo& Prop(const rtl::TPersistent& object, std::string_view name) {
  for (const TPropInfo* prop : object.PublishedProperties())
    if (prop->Name == name) return *prop;
  throw std::logic_error("no property " + std::string(name));
}

using bank::test::FailureMessage;

TEST(PublishedProperties, BaseClassesComeFirstAndARedeclarationKeepsItsPlace) {
  TAll all;
  std::vector<std::string_view> names;
  for (const TPropInfo* prop : all.PublishedProperties()) names.push_back(prop->Name);
  // 16 names: TBase's 3 plus TAll's 14, less the one redeclared.
  EXPECT_EQ(names, (std::vector<std::string_view>{"Number", "text", "Color", "Small", "Letter", "Wide", "Flag",
                                                  "Colors", "Rate", "Ratio", "Price", "When", "WideText", "Value",
                                                  "Lines", "OnChange"}));
  EXPECT_TRUE(Prop(TBase(), "Text").HasSetter());
  EXPECT_FALSE(Prop(all, "text").HasSetter());
  EXPECT_FALSE(Prop(all, "OnChange").HasSetter());
  EXPECT_EQ(Prop(all, "Number").Default, 0);
  EXPECT_EQ(Prop(all, "Small").Default, rtl::kNoDefault);
  EXPECT_EQ(rtl::PublishedPropertiesOf(&all).Count(), 16);
  rtl::TObject plain;
  // A TObject without a table and a null pointer both give an empty list.
  EXPECT_EQ(rtl::PublishedPropertiesOf(&plain).Count(), 0);
  EXPECT_EQ(rtl::PublishedPropertiesOf(nullptr).Count(), 0);
}

TEST(PublishedProperties, ValuesPreferTextsForEnumerationsAndSets) {
  // Starts from the reset format settings, so the conversions below do not depend on an earlier
  // test.
  rtl::ResetFormatSettings();
  TAll all;
  all.Number = -5;
  all.Color = TColor::clBlue;
  // The char is read as unsigned, so this byte comes back as 165 rather than a negative number.
  all.Letter = '\xA5';
  // Bits 0 and 2 are set: clRed and clBlue, which is 5 as an ordinal.
  all.Colors = 0b101;
  all.Flag = true;
  all.Rate = 1.5;
  all.When = 40270.5;
  all.WideText = u"w";
  all.Value = Variant::FromCurrency(rtl::Currency::FromRaw(5));
  const struct {
    const char* name;
    Variant texts;
    Variant ordinals;
  } cases[] = {
      {"Number", Variant::FromInteger(-5), Variant::FromInteger(-5)},
      {"Color", Variant::FromString("clBlue"), Variant::FromInteger(2)},
      {"Letter", Variant::FromInteger(165), Variant::FromInteger(165)},
      {"Wide", Variant::FromInteger(87), Variant::FromInteger(87)},
      {"Flag", Variant::FromString("True"), Variant::FromBoolean(true)},
      {"Colors", Variant::FromString("clRed,clBlue"), Variant::FromLongWord(5)},
      {"Rate", Variant::FromDouble(1.5), Variant::FromDouble(1.5)},
      {"When", Variant::FromDate(40270.5), Variant::FromDate(40270.5)},
      {"WideText", Variant::FromOleStr(u"w"), Variant::FromOleStr(u"w")},
      {"Value", Variant::FromCurrency(rtl::Currency::FromRaw(5)), Variant::FromCurrency(rtl::Currency::FromRaw(5))},
  };
  // By default enumerations, booleans and sets come back as their texts. Passing false gives
  // ordinals instead, while other kinds come back the same both ways.
  for (const auto& c : cases) {
    EXPECT_EQ(rtl::GetPropValue(all, Prop(all, c.name)), c.texts) << c.name;
    EXPECT_EQ(rtl::GetPropValue(all, Prop(all, c.name), false), c.ordinals) << c.name;
  }
  EXPECT_EQ(rtl::GetObjectProp(all, Prop(all, "Lines")), &all.lines);
  // An object or method property has no value form, so the failure names its type.
  EXPECT_EQ(FailureMessage([&] { rtl::GetPropValue(all, Prop(all, "Lines")); }), "Invalid property type: TStrings");
  EXPECT_EQ(FailureMessage([&] { rtl::GetPropValue(all, Prop(all, "OnChange")); }),
            "Invalid property type: TNotifyEvent");
}

TEST(PublishedProperties, SettingFromATextConvertsToTheKindOrFails) {
  // The cases rely on the reset settings, under which a comma is the decimal separator: "1,25" and
  // "40270,5" convert but "1.25" does not.
  rtl::ResetFormatSettings();
  const struct {
    const char* name;
    const char* text;
    // FailureMessage gives "(nothing raised)" when the call throws nothing, and the loop compares
    // against that text when a case has no failure.
    const char* failure;  // empty when the text is taken
  } cases[] = {
      {"Number", "-2147483648", ""},
      {"Number", "2147483648", "Range check error"},
      {"Number", "1,5", "Could not convert variant of type (String) into type (Int64)"},
      {"Small", "255", ""},
      {"Small", "-1", "Range check error"},
      {"Letter", "90", ""},
      {"Letter", "256", "Range check error"},
      {"Wide", "65535", ""},
      {"Color", "CLGREEN", ""},
      {"Color", "clPink", "Invalid property element: clPink"},
      {"Color", "1", "Invalid property element: 1"},
      {"Flag", "true", ""},
      {"Colors", "[clGreen, clBlue]", ""},
      {"Colors", "[]", ""},
      {"Colors", "[clRed,x]", "Invalid property element: x"},
      {"Rate", "1,25", ""},
      {"Rate", "1.25", "Could not convert variant of type (String) into type (Double)"},
      {"Ratio", "1E39", "Floating point overflow"},
      {"Price", "1E300", "Floating point overflow"},
      {"When", "40270,5", ""},
      {"WideText", "\xA5", ""},
      {"Value", "v", ""},
      {"Text", "t", ""},
      {"text", "t", "Property text is read-only"},
      {"Lines", "a", "Invalid property type: TStrings"},
      {"OnChange", "x", "Invalid property type: TNotifyEvent"},
  };
  for (const auto& c : cases) {
    TAll all;
    // TAll's table holds only the read-only "text", so the writable "Text" case takes TBase's
    // entry, whose setter still works on a TAll.
    const TPropInfo& prop = c.name == std::string_view("Text") ? Prop(TBase(), "Text") : Prop(all, c.name);
    EXPECT_EQ(FailureMessage([&] { rtl::SetPropValue(all, prop, Variant::FromString(c.text)); }),
              *c.failure ? c.failure : "(nothing raised)")
        << c.name << " " << c.text;
  }
  TAll all;
  rtl::SetPropValue(all, Prop(all, "Colors"), Variant::FromString("[clGreen, clBlue]"));
  // clGreen is bit 1 and clBlue is bit 2, giving 0b110, which is 6; the brackets and the blank
  // after the comma are accepted.
  EXPECT_EQ(all.Colors, 0b110u);
  rtl::SetPropValue(all, Prop(all, "Color"), Variant::FromString("CLGREEN"));
  EXPECT_EQ(all.Color, TColor::clGreen);
  rtl::SetPropValue(all, Prop(all, "WideText"), Variant::FromString("\xA5"));
  // The one-byte text is converted into the UTF-16 letter shown, not stored as the raw byte value.
  EXPECT_EQ(all.WideText, u"Ą");
  rtl::SetPropValue(all, Prop(all, "Value"), Variant::FromString("v"));
  EXPECT_EQ(all.Value, Variant::FromString("v"));
  rtl::SetPropValue(all, Prop(all, "Flag"), Variant::FromString("true"));
  EXPECT_TRUE(all.Flag);
  rtl::SetPropValue(all, Prop(all, "Letter"), Variant::FromString("90"));
  // A text set on a char property is read as a number: 90 gives 'Z'.
  EXPECT_EQ(all.Letter, 'Z');
  rtl::SetPropValue(all, Prop(TBase(), "Text"), Variant::FromString("t"));  // through the base class's setter
  EXPECT_EQ(all.Text, "t!");
}

TEST(PublishedProperties, SetsAreNamesInOrdinalOrder) {
  EXPECT_EQ(rtl::SetToString(ColorType, 0), "");
  EXPECT_EQ(rtl::SetToString(ColorType, 0b111), "clRed,clGreen,clBlue");
  // Bit 3 has no name in ColorType, so it is written as its number, after clRed from bit 0.
  EXPECT_EQ(rtl::SetToString(ColorType, 0b1001), "clRed,3");
  const struct {
    const char* text;
    uint32_t value;
  } cases[] = {
      {"", 0}, {"[]", 0}, {"clBlue,clRed", 0b101}, {"[ clGreen ]", 0b010}, {"[clRed]clBlue", 0b101}, {"clRed clRed", 1},
  };
  // Brackets are optional, blanks around names are dropped, a name after ']' still counts, and a
  // repeated name sets its bit only once.
  for (const auto& c : cases) EXPECT_EQ(rtl::StringToSet(ColorType, c.text), c.value) << c.text;
  // Names match without regard to case. An unknown name gives -1, and an ordinal without a name
  // gives its digits.
  EXPECT_EQ(rtl::GetEnumValue(ColorType, "clgreen"), 1);
  EXPECT_EQ(rtl::GetEnumValue(ColorType, "green"), -1);
  EXPECT_EQ(rtl::GetEnumName(ColorType, 7), "7");
}

// Assigns itself to a TBase, and takes one.
class TCopyable : public TBase {
 public:
  std::string_view ClassName() const override { return "TCopyable"; }
  // Takes only Number from any TBase source; other sources go on to TBase::Assign.
  void Assign(rtl::TPersistent* Source) override {
    if (auto* base = dynamic_cast<TBase*>(Source)) {
      Number = base->Number;
      return;
    }
    TBase::Assign(Source);
  }

 protected:
  // Lets a TCopyable write its Number into any TBase target; for other targets the base class
  // decides.
  void AssignTo(rtl::TPersistent* Dest) override {
    if (auto* base = dynamic_cast<TBase*>(Dest)) {
      base->Number = Number;
      return;
    }
    TBase::AssignTo(Dest);
  }
};

TEST(Persistent, AssignTakesWhatEitherClassKnowsAndRefusesTheRest) {
  TBase base;
  TCopyable copyable;
  copyable.Number = 3;
  base.Assign(&copyable);  // the source knows the target
  EXPECT_EQ(base.Number, 3);
  base.Number = 4;
  copyable.Assign(&base);  // the target knows the source
  EXPECT_EQ(copyable.Number, 4);

  TAll all;
  // Neither class has rules for the other, so the failure names both by ClassName; a null source
  // is named nil.
  EXPECT_EQ(FailureMessage([&] { base.Assign(&all); }), "Cannot assign a TAll to a TBase");
  EXPECT_EQ(FailureMessage([&] { base.Assign(nullptr); }), "Cannot assign a nil to a TBase");
  EXPECT_EQ(FailureMessage([&] { copyable.Assign(nullptr); }), "Cannot assign a nil to a TCopyable");
  // TAll knows no TBase source, and TBase knows no TAll target, so this assignment fails too.
  EXPECT_THROW(all.Assign(&base), rtl::EConvertError);
}

// Inherits the constructor that takes the collection, or nullptr for an item that belongs to none.
class TNamedItem : public rtl::TCollectionItem {
 public:
  using rtl::TCollectionItem::TCollectionItem;
  std::string_view ClassName() const override { return "TNamedItem"; }
  std::string name;
};

TEST(Collection, OwnsItemsOfItsItemClassThatLeaveItWhenFreed) {
  // ItemClassOf tells the collection which class Add makes, as the ClassName of an added item
  // shows.
  rtl::TCollection collection(rtl::ItemClassOf<TNamedItem>);
  for (const char* name : {"a", "b", "c"}) static_cast<TNamedItem*>(collection.Add())->name = name;
  ASSERT_EQ(collection.Count(), 3);
  EXPECT_EQ(collection.Items(2)->ClassName(), "TNamedItem");
  EXPECT_EQ(collection.Items(1)->Index(), 1);
  EXPECT_EQ(collection.Items(1)->Collection(), &collection);
  EXPECT_EQ(FailureMessage([&] { collection.Items(3); }), "List index out of bounds (3)");

  // Freeing an item removes it from its collection and renumbers the items after it, so "c" moves
  // from index 2 to 1.
  rtl::FreeObject(collection.Items(1));
  ASSERT_EQ(collection.Count(), 2);
  EXPECT_EQ(static_cast<TNamedItem*>(collection.Items(1))->name, "c");
  EXPECT_EQ(collection.Items(1)->Index(), 1);

  collection.BeginUpdate();
  collection.BeginUpdate();
  // BeginUpdate calls nest: each one counts up and each EndUpdate counts down.
  EXPECT_EQ(collection.UpdateCount(), 2);
  collection.EndUpdate();
  collection.EndUpdate();
  EXPECT_EQ(collection.UpdateCount(), 0);

  collection.Clear();
  EXPECT_EQ(collection.Count(), 0);
  collection.Add();  // freed with the collection

  TNamedItem loose(nullptr);
  // An item made without a collection has index -1.
  EXPECT_EQ(loose.Index(), -1);
}

}  // namespace
