// The object-state serializer: documents written from objects, objects
// restored from documents, and the errors of both directions.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "FailureMessage.h"
#include "lib/JVarUtils.h"
#include "lib/JmStoreUtils.h"
#include "lib/StoreSamples.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Regional.h"

namespace {

using rtl::Variant;
using samples::TKindsSample;
using samples::TSample;
using samples::TSampleMode;

// A saved document: the declaration, then the lines, each ended by CR LF.
std::string Document(std::initializer_list<std::string_view> lines) {
  // Every expected document starts with this declaration and ends each line with CR LF, the form
  // the writer saves in.
  std::string text = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n";
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// The state of a TSample in one line.
std::string Dump(const TSample& sample) {
  // Puts every property the tests compare into one line, so one EXPECT_EQ shows which part
  // differs. Options goes through rtl::SetToString and Rate through the point notation, so the
  // line does not depend on the decimal separator.
  std::string out = "Title=" + sample.title + "|Count=" + std::to_string(sample.Count) +
                    "|Mode=" + std::string(samples::kModeNames[static_cast<int>(sample.Mode)]) +
                    "|Options=" + rtl::SetToString(samples::OptionType, sample.Options) +
                    "|Rate=" + bank::FloatToDotText(sample.Rate) + "|Lines=" + sample.lines->CommaText() + "|Items=";
  // Each item caption is bracketed, so an empty one still shows as [].
  for (int i = 0; i < sample.items->Count(); ++i) out += "[" + sample.items->Item(i)->Caption + "]";
  return out;
}

// The example object: every kind of the example document, one item empty.
void FillExample(TSample& sample) {
  // Holds a <, a > and two blanks, each of which the writer escapes.
  sample.SetTitle("a<b>  c");
  sample.Count = 5;
  sample.Mode = TSampleMode::mdSafe;
  sample.Options = samples::opA | samples::opC;
  sample.Rate = 1.5;
  sample.lines->SetCommaText("one,two");
  static_cast<samples::TSampleItem*>(sample.items->Add())->Caption = "x";
  // A second item left at its defaults; it is written with no element and so is missing when read
  // back.
  sample.items->Add();
}

class Serializer : public testing::Test {
 protected:
  void SetUp() override { rtl::ResetFormatSettings(); }
  void TearDown() override { rtl::ResetFormatSettings(); }

  // Saves the object into the service and returns the stored text; EXPECT_TRUE records a failed
  // read without stopping the test.
  std::string Save(rtl::TObject& object) {
    EXPECT_TRUE(service->ReadFromObject(&object));
    return service->GetStoredValue().ToString();
  }
  // Stores the text as a string variant, then writes the document into the object and returns the
  // service's result.
  bool Restore(std::string_view text, rtl::TObject& object) {
    service->SetStoredValue(Variant::FromString(text));
    return service->WriteToObject(&object);
  }
  // The document the writer holds, which a failed read can leave different from the stored value.
  std::string SavedDocument() const { return writer->XmlDocument().SaveToString(); }

  // Created reference counted and held through service below; writer is used for what only the
  // class offers, the options and the document.
  bank::TObjReaderWriter* writer = bank::TJmInterfacedComponent::CreateRefCounted<bank::TObjReaderWriter>(nullptr);
  rtl::IntfRef<bank::IObjectReaderWriter> service{writer};
};

TEST_F(Serializer, TheExampleObjectGivesTheExampleDocumentAndReadsBackWithoutTheEmptyItem) {
  TSample sample;
  FillExample(sample);
  const std::string text = Save(sample);
  // The title shows both escapes: < and > become entities whose ampersand is escaped again, and
  // the pair of blanks becomes $32. Count is written as 5 differs from the default, and the items
  // sit in CollectionItems. inside Items.
  EXPECT_EQ(text, Document({
                      "<FORM>",
                      "  <TSample>",
                      "    <Title>a&amp;lt;b&amp;gt;$32c</Title>",
                      "    <Count>5</Count>",
                      "    <Mode>mdSafe</Mode>",
                      "    <Options>opA,opC</Options>",
                      "    <Rate>1.5</Rate>",
                      "    <Lines>one,two</Lines>",
                      "    <Items>",
                      "      <CollectionItems.>",
                      "        <TSampleItem>",
                      "          <Caption>x</Caption>",
                      "        </TSampleItem>",
                      "      </CollectionItems.>",
                      "    </Items>",
                      "  </TSample>",
                      "</FORM>",
                  }));
  // The stored value is a string variant, not any other text kind.
  EXPECT_EQ(service->GetStoredValue().VarType(), rtl::varString);

  TSample copy;
  // Reading back gives one item, since the empty one had no element.
  ASSERT_TRUE(Restore(text, copy));
  EXPECT_EQ(Dump(copy), "Title=a<b>  c|Count=5|Mode=mdSafe|Options=opA,opC|Rate=1.5|Lines=one,two|Items=[x]");
}

// With nothing set, defaults and empty texts are left out; what remains is Rate, which has no
// default, and the empty Lines and Items directly under the object.
TEST_F(Serializer, DefaultsAndEmptyTextsAreLeftOutBelowTheObjectOnlyEmptyElementsGo) {
  TSample sample;
  // A floating-point value has no default: 0 is written.
  EXPECT_EQ(Save(sample), Document({"<FORM>", "  <TSample>", "    <Rate>0</Rate>", "    <Lines/>", "    <Items/>",
                                    "  </TSample>", "</FORM>"}));

  // TKindsSample holds every property kind, including a nested object, a missing one and kinds
  // that are not streamed.
  TKindsSample kinds;
  kinds.Letter = 'A';
  kinds.nested->Level = 3;  // the nested object's empty list is left out, the object's own kept
  const std::string text = Save(kinds);
  // An empty element is kept only on the object's own level.
  EXPECT_NE(text.find("    <Lines/>\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    <Nested>\r\n      <Level>3</Level>\r\n    </Nested>\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    <Items/>\r\n"), std::string::npos) << text;
  // Enabled is at its default (True), Options at its default (the empty set).
  EXPECT_EQ(text.find("<Enabled>"), std::string::npos) << text;
  EXPECT_EQ(text.find("<Options>"), std::string::npos) << text;
  // A wide character is never tested against a default; without one, a
  // value of 0 is written.
  EXPECT_NE(text.find("<WideLetter>87</WideLetter>"), std::string::npos) << text;
  // Number is 0 and still written, as is the wide character, with no default to skip them.
  EXPECT_NE(text.find("<Number>0</Number>"), std::string::npos) << text;
  // No element for a missing object, a non-persistent one, or the kinds
  // that are not streamed.
  for (const char* absent : {"<Missing", "<Other", "<OnChange", "<Big", "<Secret", "<Transient"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

// TDerivedSample redeclares Count with default 7. The property is written once, where the base
// class lists it, and the redeclared default decides whether it goes: 0 is written, 7 is left out.
TEST_F(Serializer, ARedeclaredPropertyIsListedOnceAtItsBaseClassesPlace) {
  samples::TDerivedSample derived;
  derived.Count = 0;  // the redeclaration's default is 7
  derived.Extra = "e";
  EXPECT_EQ(Save(derived),
            Document({"<FORM>", "  <TDerivedSample>", "    <Count>0</Count>", "    <Rate>0</Rate>", "    <Lines/>",
                      "    <Items/>", "    <Extra>e</Extra>", "  </TDerivedSample>", "</FORM>"}));
  // At the redeclared default, Count is dropped altogether.
  derived.Count = 7;
  EXPECT_EQ(Save(derived).find("<Count>"), std::string::npos);
}

// Every kind of published property is saved and restored, and the copy must save to the very same
// text.
TEST_F(Serializer, ARoundTripKeepsEveryPublishedPropertyOfEveryKind) {
  TKindsSample source;
  source.Letter = '\xA5';  // Ą
  source.WideLetter = u'Ż';
  source.Enabled = false;
  source.Mode = TSampleMode::mdFast;
  source.Options = samples::opB | samples::opC;
  // The lowest 32-bit integer, written so the literal does not overflow.
  source.Number = -2147483647 - 1;
  source.Small = 255;
  source.Ratio = 0.1f;
  source.Rate = 0.1 + 0.2;
  source.When = 40270.5;
  source.Price = rtl::Currency::FromRaw(-12345678);
  source.Short = rtl::Utf8ToAnsi("zażółć gęślą  jaźń");
  // Every byte but NUL, which no XML text can hold.
  for (int byte = 1; byte < 256; ++byte) source.Text += static_cast<char>(byte);
  source.Wide = u"Łódź \u20AC <&>";
  // Leading blanks and every character XML escapes.
  source.Value = Variant::FromString("  a<b>c\"'&");
  // Quoted blanks, a quoted comma, a doubled quote, an empty line, a non-ASCII letter and a quoted
  // tab: six lines.
  source.lines->SetCommaText(rtl::Utf8ToAnsi("\"a b\",\"c,d\",\"e\"\"f\",,Ź,\"\t\""));
  source.items->Label = "set";
  for (const char* caption : {"first", "second"}) {
    auto* item = static_cast<samples::TWeightedItem*>(source.items->Add());
    item->Caption = caption;
    item->Weight = 2.5;
  }
  source.nested->Note = "  note  ";
  source.nested->Level = -1;
  source.nested->lines->SetCommaText("x,y");
  source.Secret = "kept";
  // Secret is written only while StoreSecret is true.
  source.StoreSecret = true;

  const std::string text = Save(source);
  // Bytes from 128 up stand as character references; nothing else does.
  EXPECT_NE(text.find("&#xA5;"), std::string::npos);
  // The raw byte appears nowhere in the saved text.
  EXPECT_EQ(text.find('\xA5'), std::string::npos);

  TKindsSample copy;
  ASSERT_TRUE(Restore(text, copy));
  EXPECT_EQ(copy.Letter, source.Letter);
  EXPECT_EQ(copy.WideLetter, source.WideLetter);
  EXPECT_EQ(copy.Enabled, source.Enabled);
  EXPECT_EQ(copy.Mode, source.Mode);
  EXPECT_EQ(copy.Options, source.Options);
  EXPECT_EQ(copy.Number, source.Number);
  EXPECT_EQ(copy.Small, source.Small);
  EXPECT_EQ(copy.Ratio, source.Ratio);
  EXPECT_EQ(copy.Rate, 0.3);  // fifteen significant digits
  EXPECT_EQ(copy.When, source.When);
  EXPECT_EQ(copy.Price, source.Price);
  EXPECT_EQ(copy.Short, source.Short);
  EXPECT_EQ(copy.Text, source.Text);
  EXPECT_EQ(copy.Wide, source.Wide);
  EXPECT_EQ(copy.Value, source.Value);
  EXPECT_EQ(copy.lines->CommaText(), source.lines->CommaText());
  // The comma text alone would not show that the empty line survived; the count does.
  EXPECT_EQ(copy.lines->Count(), 6);
  EXPECT_EQ(copy.items->Label, "set");
  ASSERT_EQ(copy.items->Count(), 2);
  EXPECT_EQ(copy.items->Item(1)->Caption, "second");
  EXPECT_EQ(copy.items->Item(1)->Weight, 2.5);
  // No update of the collection is left open once the read ends.
  EXPECT_EQ(copy.items->UpdateCount(), 0);
  EXPECT_EQ(copy.nested->Note, "  note  ");
  EXPECT_EQ(copy.nested->Level, -1);
  EXPECT_EQ(copy.nested->lines->CommaText(), "x,y");
  EXPECT_EQ(copy.Secret, "kept");
  // Setting StoreSecret on the copy too lets its saved text hold Secret, so it can equal the
  // source's text byte for byte.
  copy.StoreSecret = true;
  EXPECT_EQ(Save(copy), text);
}

// Each case restores one document into the same filled object and compares the dump; Restore
// returns true in every case, even when nothing changes.
TEST_F(Serializer, WritingToAnObjectFollowsTheDocumentsRules) {
  const std::string before = "Title=old|Count=1|Mode=mdFast|Options=opB|Rate=2|Lines=l1,l2|Items=[i]";
  const struct {
    const char* what;
    std::string document;
    std::string after;
  } cases[] = {
      {"a root of another name is read all the same", Document({"<ROOT><TSample><Count>9</Count></TSample></ROOT>"}),
       "Title=old|Count=9|Mode=mdFast|Options=opB|Rate=2|Lines=l1,l2|Items=[i]"},
      {"without the class's element nothing changes", Document({"<FORM><TOther><Count>9</Count></TOther></FORM>"}),
       before},
      {"the class's element without regard to case, property names with regard to it",
       "<FORM><tsample><title>t</title><Title>T</Title><COUNT>4</COUNT></tsample></FORM>",
       "Title=T|Count=1|Mode=mdFast|Options=opB|Rate=2|Lines=l1,l2|Items=[i]"},
      {"the last of several class elements",
       "<FORM><TSample><Count>2</Count></TSample><TSAMPLE><Count>3</Count></TSAMPLE></FORM>",
       "Title=old|Count=3|Mode=mdFast|Options=opB|Rate=2|Lines=l1,l2|Items=[i]"},
      {"unknown elements are ignored, a property twice keeps the later value",
       "<FORM><TSample><Nothing>1</Nothing><Count>5</Count><Count>6</Count></TSample></FORM>",
       "Title=old|Count=6|Mode=mdFast|Options=opB|Rate=2|Lines=l1,l2|Items=[i]"},
      {"an empty element leaves a scalar, empties a list and a collection",
       "<FORM><TSample><Title/><Count></Count><Mode/><Options/><Rate/><Lines/><Items/></TSample></FORM>",
       "Title=old|Count=1|Mode=mdFast|Options=opB|Rate=2|Lines=|Items="},
      {"escapes are undone, and have no escape of their own",
       "<FORM><TSample><Title>$32&amp;lt;x&amp;gt;$3$32</Title></TSample></FORM>",
       "Title=  <x>$3  |Count=1|Mode=mdFast|Options=opB|Rate=2|Lines=l1,l2|Items=[i]"},
      {"a list's comma text is not unescaped", "<FORM><TSample><Lines>$32,&amp;lt;</Lines></TSample></FORM>",
       "Title=old|Count=1|Mode=mdFast|Options=opB|Rate=2|Lines=$32,&lt;|Items=[i]"},
      {"names of values and members without regard to case, blanks in a set",
       "<FORM><TSample><Mode>MDSAFE</Mode><Options> opc , OPA</Options></TSample></FORM>",
       "Title=old|Count=1|Mode=mdSafe|Options=opA,opC|Rate=2|Lines=l1,l2|Items=[i]"},
      {"items in order, an item's element named after anything",
       "<FORM><TSample><Items><CollectionItems.><A><Caption>p</Caption></A><B/><C><Caption>r</Caption></C>"
       "</CollectionItems.></Items></TSample></FORM>",
       "Title=old|Count=1|Mode=mdFast|Options=opB|Rate=2|Lines=l1,l2|Items=[p][][r]"},
      {"the last of several item lists",
       "<FORM><TSample><Items><CollectionItems.><A/></CollectionItems.><collectionitems.><B/><C/></collectionitems.>"
       "</Items></TSample></FORM>",
       "Title=old|Count=1|Mode=mdFast|Options=opB|Rate=2|Lines=l1,l2|Items=[][]"},
      {"attributes, comments and other nodes are not read",
       "<!-- c --><FORM a=\"1\"><TSample><?pi?><Count x=\"8\">8</Count><![CDATA[junk]]></TSample></FORM>",
       "Title=old|Count=8|Mode=mdFast|Options=opB|Rate=2|Lines=l1,l2|Items=[i]"},
      {"the empty text is no document of the class", "", before},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TSample sample;
    sample.SetTitle("old");
    sample.Count = 1;
    sample.Mode = TSampleMode::mdFast;
    sample.Options = samples::opB;
    sample.Rate = 2;
    sample.lines->SetCommaText("l1,l2");
    // One item captioned i, so the item cases can show it replaced.
    static_cast<samples::TSampleItem*>(sample.items->Add())->Caption = "i";
    // Guards the starting state, so any difference afterwards comes from the document.
    ASSERT_EQ(Dump(sample), before);
    EXPECT_TRUE(Restore(c.document, sample));
    EXPECT_EQ(Dump(sample), c.after);
  }
}

// Each title is saved, found in its escaped form, and read back. The $32 escape has no escape of
// its own, so a title that holds $32 comes back as two blanks; three blanks save as $32 and a
// blank.
TEST_F(Serializer, TextsAreEscapedAndTheEscapeHasNoEscapeOfItsOwn) {
  const struct {
    std::string text;
    std::string element;  // as it stands in the saved text
    std::string restored;
  } cases[] = {
      {"a<b>c", "a&amp;lt;b&amp;gt;c", "a<b>c"},
      {"a  b", "a$32b", "a  b"},
      {"   ", "$32 ", "   "},
      {"    ", "$32$32", "    "},
      {" x ", " x ", " x "},
      {"$32", "$32", "  "},
      {"&lt;&gt;", "&amp;lt;&amp;gt;", "<>"},
      {"\"&'", "&quot;&amp;&apos;", "\"&'"},
  };
  for (const auto& c : cases) {
    TSample sample;
    sample.SetTitle(c.text);
    const std::string text = Save(sample);
    EXPECT_NE(text.find("    <Title>" + c.element + "</Title>\r\n"), std::string::npos) << text;
    TSample copy;
    ASSERT_TRUE(Restore(text, copy));
    EXPECT_EQ(copy.title, c.restored) << c.text;
    // The setter runs once per read: one Title element, one write.
    EXPECT_EQ(copy.titleWrites, 1);
  }
}

// Rate, Ratio, Price and When read a point or a comma whichever the regional decimal separator is.
TEST_F(Serializer, FloatsReadBackInEitherRegionalNotation) {
  for (const char separator : {',', '.'}) {
    rtl::FormatSettings().DecimalSeparator = separator;
    TKindsSample sample;
    ASSERT_TRUE(
        Restore("<FORM><TKindsSample><Rate>1.5</Rate><Ratio>-2,5</Ratio><Price>3.25</Price>"
                "<When>40270.5</When></TKindsSample></FORM>",
                sample));
    EXPECT_EQ(sample.Rate, 1.5) << separator;
    EXPECT_EQ(sample.Ratio, -2.5f) << separator;
    EXPECT_EQ(sample.Price, rtl::Currency::FromRaw(32500)) << separator;
    EXPECT_EQ(sample.When, 40270.5) << separator;
  }
  // Default settings again before reading a date-time text.
  rtl::ResetFormatSettings();
  TKindsSample sample;
  ASSERT_TRUE(Restore("<FORM><TKindsSample><When>2010-04-02 06:00</When></TKindsSample></FORM>", sample));
  // A date-time text is also read; 06:00 adds a quarter day.
  EXPECT_EQ(sample.When, 40270.25);
}

// Small values are saved in fixed notation down to 0.00001, and a currency
// value is read from the digits of the saved text, a half away from zero.
TEST_F(Serializer, SmallNumbersAreSavedAsPlainDecimalsAndReadBack) {
  const struct {
    double rate;
    const char* text;
  } cases[] = {{0.00005, "<Rate>0.00005</Rate>"}, {1e-5, "<Rate>0.00001</Rate>"}, {9e-6, "<Rate>9E-6</Rate>"}};
  for (const auto& c : cases) {
    TSample sample;
    sample.Rate = c.rate;
    const std::string text = Save(sample);
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
    TSample copy;
    ASSERT_TRUE(Restore(text, copy));
    EXPECT_EQ(copy.Rate, c.rate);
  }
  // Price is read from the digits of 0.00005, half of the currency's step of 0.0001, which rounds
  // away from zero to raw 1.
  TKindsSample kinds;
  ASSERT_TRUE(Restore("<FORM><TKindsSample><Price>0.00005</Price></TKindsSample></FORM>", kinds));
  EXPECT_EQ(kinds.Price, rtl::Currency::FromRaw(1));
}

// A variant is saved as its text and always comes back as a string variant in the regional
// notation; a text whose first C is its last character is read as a number first, so "ABC" comes
// back as "0".
TEST_F(Serializer, AVariantComesBackAsTheTextOfItsValue) {
  const struct {
    Variant value;
    char separator;
    Variant restored;
  } cases[] = {
      {Variant::FromDouble(1.5), ',', Variant::FromString("1,5")},
      {Variant::FromDouble(1.5), '.', Variant::FromString("1.5")},
      {Variant::FromInteger(42), ',', Variant::FromString("42")},
      {Variant::FromDate(40270.5), ',', Variant::FromString("2010-04-02 12:00:00")},
      {Variant::FromBoolean(true), ',', Variant::FromString("True")},
      // A text whose first C is its last character comes back as a number.
      {Variant::FromString("ABC"), ',', Variant::FromString("0")},
      {Variant::FromString("12C"), ',', Variant::FromString("12")},
      {Variant::FromString("a  b"), ',', Variant::FromString("a  b")},
      {Variant::FromOleStr(u"ż"), ',', Variant::FromString(rtl::Utf8ToAnsi("ż"))},
  };
  for (const auto& c : cases) {
    // The separator stays set for both saving and reading, which is why 1.5 comes back as "1,5"
    // under a comma.
    rtl::FormatSettings().DecimalSeparator = c.separator;
    TKindsSample sample;
    sample.Value = c.value;
    const std::string text = Save(sample);
    TKindsSample copy;
    ASSERT_TRUE(Restore(text, copy));
    EXPECT_EQ(copy.Value, c.restored) << text;
  }
}

// Read-only properties are written, but not read back; properties that are not stored stay out
// unless their stored condition holds; a filtered object is asked about each property.
TEST_F(Serializer, ReadOnlyNotStoredAndFilteredPropertiesStayOut) {
  TKindsSample sample;
  sample.Fixed = "f";
  sample.fixedLines->SetCommaText("r");
  sample.Secret = "s";
  sample.Transient = "t";
  std::string text = Save(sample);
  EXPECT_NE(text.find("<Fixed>f</Fixed>"), std::string::npos);
  EXPECT_NE(text.find("<FixedLines>r</FixedLines>"), std::string::npos);
  EXPECT_EQ(text.find("<Secret>"), std::string::npos);
  EXPECT_EQ(text.find("<Transient>"), std::string::npos);
  // Secret goes in once its condition turns true.
  sample.StoreSecret = true;
  EXPECT_NE(Save(sample).find("<Secret>s</Secret>"), std::string::npos);

  // Written, but not read back: neither a read-only text nor a read-only list.
  TKindsSample copy;
  ASSERT_TRUE(Restore(text, copy));
  // Neither the read-only text nor the read-only list is restored from the document that holds
  // them.
  EXPECT_EQ(copy.Fixed, "");
  EXPECT_EQ(copy.fixedLines->Count(), 0);
  ASSERT_TRUE(Restore("<FORM><TKindsSample><Transient>t</Transient></TKindsSample></FORM>", copy));
  EXPECT_EQ(copy.Transient, "t");  // not stored, yet read

  samples::TFilteredSample filtered;
  FillExample(filtered);
  text = Save(filtered);
  EXPECT_EQ(text.find("<Rate>"), std::string::npos);
  EXPECT_NE(text.find("<Caption>x</Caption>"), std::string::npos);
  // Asked anew for each property, those of the items included.
  EXPECT_EQ(filtered.questions, 7 + 2);
  // Rejecting Caption drops it from every item.
  filtered.rejected = u"Caption";
  EXPECT_EQ(Save(filtered).find("<Caption>"), std::string::npos);
  // Reading back does not ask.
  filtered.questions = 0;
  // Restoring never consults the filter.
  ASSERT_TRUE(Restore(text, filtered));
  EXPECT_EQ(filtered.questions, 0);
}

// Null arguments and a null or empty stored value give false in both directions and leave the
// stored value and the document as they were.
TEST_F(Serializer, NothingToReadOrWriteGivesFalseAndChangesNothing) {
  EXPECT_FALSE(service->WriteToObject(nullptr));
  TSample sample;
  // Nothing stored yet, so there is nothing to write.
  EXPECT_FALSE(service->WriteToObject(&sample));  // nothing stored yet
  EXPECT_TRUE(service->GetStoredValue().IsNull());
  EXPECT_FALSE(service->ReadFromObject(nullptr));
  EXPECT_TRUE(service->GetStoredValue().IsNull());

  sample.Count = 3;
  const std::string text = Save(sample);
  // Taken after a successful read, to check the failed calls below do not touch it.
  const std::string document = SavedDocument();
  EXPECT_FALSE(service->ReadFromObject(nullptr));
  EXPECT_FALSE(service->ReadFromInstance(nullptr));
  EXPECT_FALSE(service->WriteToInstance(nullptr));
  EXPECT_FALSE(service->ReadFromInterface(nullptr));
  EXPECT_FALSE(service->WriteToInterface(nullptr));
  EXPECT_EQ(service->GetStoredValue().ToString(), text);
  EXPECT_EQ(SavedDocument(), document);
  // After a successful read, the writer's document and the stored text are the same text.
  EXPECT_EQ(document, text);

  for (const Variant& nothing : {Variant(), Variant::Null()}) {
    service->SetStoredValue(nothing);
    EXPECT_FALSE(service->WriteToObject(&sample));
  }
  EXPECT_EQ(SavedDocument(), document);
  // An empty text is a value: it reads as a document without the class.
  service->SetStoredValue(Variant::FromString(""));
  EXPECT_TRUE(service->WriteToObject(&sample));
  // The empty document has no TSample element, so Count keeps 3.
  EXPECT_EQ(sample.Count, 3);
}

// Hands over the object it holds.
class TInstance : public rtl::TInterfacedObject, public bank::IObjectInstance {
 public:
  // Holds the pointer without owning it; the tests keep the object alive on the stack.
  explicit TInstance(rtl::TObject* object) : object_(object) {}
  // Returns null when built with null, and the service then answers false.
  rtl::TObject* GetInstance() override { return object_; }

 private:
  rtl::TObject* object_;
};

// The interface forms reach the object through GetInstance; the instance forms take the object
// directly; both read or write the same stored text.
TEST_F(Serializer, TheInterfaceFormsAndSecondEntriesEndInTheObjectForms) {
  TSample sample;
  sample.Count = 4;
  const rtl::IntfRef<bank::IObjectInstance> none(rtl::New<TInstance>(nullptr));
  EXPECT_FALSE(service->ReadFromInterface(none.get()));
  EXPECT_FALSE(service->WriteToInterface(none.get()));
  const rtl::IntfRef<bank::IObjectInstance> held(rtl::New<TInstance>(&sample));
  EXPECT_TRUE(service->ReadFromInterface(held.get()));
  const std::string text = service->GetStoredValue().ToString();
  EXPECT_NE(text.find("<Count>4</Count>"), std::string::npos);

  TSample copy;
  EXPECT_TRUE(service->WriteToInstance(&copy));
  EXPECT_EQ(copy.Count, 4);
  sample.Count = 0;
  // Writing through the interface puts the saved 4 back into the very object it came from.
  EXPECT_TRUE(service->WriteToInterface(held.get()));
  EXPECT_EQ(sample.Count, 4);
  sample.Count = 6;
  // A second read replaces the stored text instead of adding to it.
  EXPECT_TRUE(service->ReadFromInstance(&sample));
  // Reading again leaves only the second text.
  EXPECT_EQ(service->GetStoredValue().ToString(), Save(sample));
  EXPECT_EQ(service->GetStoredValue().ToString().find("<Count>4"), std::string::npos);
}

// Every broken or unconvertible document raises EObjectReaderWriterError with the fixed write
// message, and the stored text stays as it was set.
TEST_F(Serializer, AFailedWriteRaisesItsMessageAndKeepsWhatWasSetBefore) {
  const std::string writeError = rtl::Utf8ToAnsi("Błąd zapisu do obiektu.");
  // The message is kept in the ANSI code page, as the Polish letters show.
  EXPECT_EQ(bank::SObjectWriteError(), writeError);
  const struct {
    const char* what;
    std::string document;
  } cases[] = {
      {"not XML", "<FORM><TKindsSample>"},
      {"no root element", "just text"},
      {"two root elements", "<FORM/><FORM/>"},
      {"text beside the root", "<FORM/>text"},
      {"a NUL byte", std::string("<FORM><TKindsSample/></FORM>\0", 29)},
      {"a reference to NUL", "<FORM><TKindsSample><Text>a&#x0;</Text></TKindsSample></FORM>"},
      {"an integer that is none", "<FORM><TKindsSample><Number>1.5</Number></TKindsSample></FORM>"},
      {"an integer beyond 32 bits", "<FORM><TKindsSample><Number>2147483648</Number></TKindsSample></FORM>"},
      {"a byte beyond its range", "<FORM><TKindsSample><Small>256</Small></TKindsSample></FORM>"},
      {"a character beyond its range", "<FORM><TKindsSample><Letter>256</Letter></TKindsSample></FORM>"},
      {"a character given as a letter", "<FORM><TKindsSample><Letter>A</Letter></TKindsSample></FORM>"},
      {"an unknown enumeration value", "<FORM><TKindsSample><Mode>mdSlow</Mode></TKindsSample></FORM>"},
      {"an unknown Boolean", "<FORM><TKindsSample><Enabled>1</Enabled></TKindsSample></FORM>"},
      {"an unknown set member", "<FORM><TKindsSample><Options>opA,opZ</Options></TKindsSample></FORM>"},
      {"a float that is none", "<FORM><TKindsSample><Rate>1.5.1</Rate></TKindsSample></FORM>"},
      {"a float beyond a double", "<FORM><TKindsSample><Rate>1E400</Rate></TKindsSample></FORM>"},
      {"a float beyond a single", "<FORM><TKindsSample><Ratio>1E300</Ratio></TKindsSample></FORM>"},
      {"a currency beyond its range", "<FORM><TKindsSample><Price>1E300</Price></TKindsSample></FORM>"},
      {"a date-time that is none", "<FORM><TKindsSample><When>tomorrow</When></TKindsSample></FORM>"},
      {"an error in a nested object", "<FORM><TKindsSample><Nested><Level>x</Level></Nested></TKindsSample></FORM>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TKindsSample sample;
    service->SetStoredValue(Variant::FromString(c.document));
    // FailureMessage catches the exception and returns its text; the next check confirms its type.
    EXPECT_EQ(bank::test::FailureMessage([&] { service->WriteToObject(&sample); }), writeError);
    EXPECT_EQ(service->GetStoredValue().ToString(), c.document);
    EXPECT_THROW(service->WriteToObject(&sample), bank::EObjectReaderWriterError);
  }

  // Nothing is rolled back.
  TKindsSample sample;
  EXPECT_THROW(Restore("<FORM><TKindsSample><Text>set</Text><Number>x</Number><Short>not</Short>"
                       "</TKindsSample></FORM>",
                       sample),
               bank::EObjectReaderWriterError);
  EXPECT_EQ(sample.Text, "set");
  EXPECT_EQ(sample.Short, "");
}

// The failing item is dropped together with every item after it in the list, yet the collection's
// own Label and the properties after the collection are read and the call succeeds.
TEST_F(Serializer, AnItemThatFailsGoesWithTheItemsAfterItAndTheRestIsRead) {
  TKindsSample sample;
  ASSERT_TRUE(
      Restore("<FORM><TKindsSample><Items>"
              "<CollectionItems.><I><Caption>a</Caption></I><I><Caption>b</Caption><Weight>bad</Weight></I>"
              "<I><Caption>c</Caption></I></CollectionItems.>"
              "<Label>own</Label></Items><Text>after</Text></TKindsSample></FORM>",
              sample));
  ASSERT_EQ(sample.items->Count(), 1);
  EXPECT_EQ(sample.items->Item(0)->Caption, "a");
  // The failed item still leaves no update of the collection open.
  EXPECT_EQ(sample.items->UpdateCount(), 0);
  EXPECT_EQ(sample.items->Label, "own");
  EXPECT_EQ(sample.Text, "after");
}

// Its getter fails.
class TFailingSample : public rtl::TPersistent {
 public:
  std::string_view ClassName() const override { return "TFailingSample"; }
  // The base list plus one text property, so reading the object reaches the getter that throws;
  // the list is built once and kept in a static.
  const rtl::TPropList& PublishedProperties() const override {
    static const rtl::TPropInfo own[] = {
        rtl::StringProperty<&TFailingSample::Text, &TFailingSample::SetText>("Text"),
    };
    static const rtl::TPropList list(TPersistent::PublishedProperties(), own);
    return list;
  }
  // Always throws, so every read of this object fails at Text.
  std::string Text() const { throw rtl::EConvertError("getter failed"); }
  void SetText(std::string) {}
};

TEST_F(Serializer, AFailedReadRaisesItsMessageAndKeepsTheStoredText) {
  const std::string readError = rtl::Utf8ToAnsi("Błąd odczytu z obiektu.");
  EXPECT_EQ(bank::SObjectReadError(), readError);
  TSample sample;
  const std::string text = Save(sample);

  TFailingSample failing;
  // The read error message is raised, and the stored value keeps the last good text.
  EXPECT_EQ(bank::test::FailureMessage([&] { service->ReadFromObject(&failing); }), readError);
  EXPECT_EQ(service->GetStoredValue().ToString(), text);
  // What was built so far stays in the document.
  EXPECT_NE(SavedDocument().find("<TFailingSample/>"), std::string::npos);

  // No XML text can hold a NUL byte.
  TKindsSample withNul;
  // A text with NUL in it fails the read the same way.
  withNul.Text = std::string("a\0b", 3);
  EXPECT_THROW(service->ReadFromObject(&withNul), bank::EObjectReaderWriterError);
  EXPECT_EQ(service->GetStoredValue().ToString(), text);
}

// With all four options off, defaults and empty values are written, texts keep only XML's own
// escapes, and the items go directly under the object without an Items element.
TEST_F(Serializer, OptionsTurnedOffChangeWhatIsWritten) {
  TSample sample;
  FillExample(sample);
  writer->SkipEmptyValues = false;
  writer->SkipDefaultValues = false;
  writer->EscapeText = false;
  writer->CollectionElements = false;
  // Count at 0, left out by a default save, now gets its element.
  sample.Count = 0;
  const std::string text = Save(sample);
  EXPECT_EQ(text, Document({
                      "<FORM>",
                      "  <TSample>",
                      "    <Title>a&lt;b&gt;  c</Title>",
                      "    <Count>0</Count>",
                      "    <Mode>mdSafe</Mode>",
                      "    <Options>opA,opC</Options>",
                      "    <Rate>1.5</Rate>",
                      "    <Lines>one,two</Lines>",
                      "    <CollectionItems.>",
                      "      <TSampleItem>",
                      "        <Caption>x</Caption>",
                      "      </TSampleItem>",
                      "    </CollectionItems.>",
                      "  </TSample>",
                      "</FORM>",
                  }));
  // Empty elements below the object's own still go; on its own level an
  // empty text is written.
  sample.SetTitle("");
  // The empty title now gets an empty element of its own.
  EXPECT_NE(Save(sample).find("    <Title/>\r\n"), std::string::npos);

  // Without escaping, "$32" is a text like any other; the collection is not
  // found without its element.
  TSample copy;
  // Without the Items element the collection is not found, so CollectionItems. directly under the
  // object gives no item.
  ASSERT_TRUE(
      Restore("<FORM><TSample><Title>$32</Title><CollectionItems.><A/></CollectionItems.></TSample></FORM>", copy));
  EXPECT_EQ(copy.title, "$32");
  EXPECT_EQ(copy.items->Count(), 0);
}

// Nesting 200000 deep inside Title and 100000 deep inside the items must read without failing; the
// nested markup gives the title no text and makes one item.
TEST_F(Serializer, DeepDocumentsAndLongTextsAreNoTrouble) {
  std::string deep = "<FORM><TSample><Count>1</Count><Title>";
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  for (int i = 0; i < 200000; ++i) deep += "</a>";
  deep += "</Title><Items><CollectionItems.>";
  for (int i = 0; i < 100000; ++i) deep += "<b>";
  for (int i = 0; i < 100000; ++i) deep += "</b>";
  deep += "</CollectionItems.></Items></TSample></FORM>";
  TSample sample;
  ASSERT_TRUE(Restore(deep, sample));
  EXPECT_EQ(sample.Count, 1);
  EXPECT_EQ(sample.title, "");
  // Only the outer element is an item; the elements inside it are no properties.
  EXPECT_EQ(sample.items->Count(), 1);
  // Reading from an object replaces the deep document.
  EXPECT_NE(Save(sample).find("<Count>1</Count>"), std::string::npos);

  // A megabyte of blanks, escaped as $32 pairs, must survive the round trip.
  sample.SetTitle(std::string(1 << 20, ' '));
  const std::string text = Save(sample);
  TSample copy;
  ASSERT_TRUE(Restore(text, copy));
  EXPECT_EQ(copy.title, sample.title);
}

// A service made with an owner is freed with it. The global service exists only between
// InitializeJmStoreUtils and FinalizeJmStoreUtils and starts with a null stored value.
TEST_F(Serializer, AnOwnedServiceGoesWithItsOwnerAndTheLoadedOneWithTheUnit) {
  auto* owner = rtl::New<rtl::TComponent>(nullptr);
  auto* owned = rtl::New<bank::TObjReaderWriter>(owner);
  TSample sample;
  EXPECT_TRUE(owned->ReadFromObject(&sample));
  EXPECT_EQ(owned->ClassName(), "TObjReaderWriter");
  // Frees owned along with its owner.
  rtl::FreeObject(owner);

  EXPECT_FALSE(bank::ObjectReaderWriter);
  bank::InitializeJmStoreUtils();
  ASSERT_TRUE(bank::ObjectReaderWriter);
  EXPECT_TRUE(bank::ObjectReaderWriter->GetStoredValue().IsNull());
  EXPECT_TRUE(bank::ObjectReaderWriter->ReadFromObject(&sample));
  bank::FinalizeJmStoreUtils();
  EXPECT_FALSE(bank::ObjectReaderWriter);
}

}  // namespace
