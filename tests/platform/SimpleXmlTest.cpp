/*
 * Checks the XML reader and writer through TJvSimpleXML. A tree is built under Root() with
 * SetName, AddChild and SetValue, written out with SaveToString and read back with LoadFromString.
 * The cases fix the exact saved layout and require every nonzero byte of a value to round-trip.
 * They also cover how references and raw bytes are read, which texts are refused with which
 * message, and that a refused load leaves the previous tree in place. Very deep nesting must load
 * and save.
 */
#include "platform/SimpleXml.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"

namespace {

using rtl::TJvSimpleXML;
using rtl::TJvSimpleXMLElem;

// Each saved text begins with this declaration ending in CR LF, so every expected output is built
// as kDeclaration plus the body.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n";

// The expected text fixes the layout. Each level indents by two spaces and each element ends with
// CR LF. An element with neither value nor children is written as <Empty/>. A value with children
// stays on the start tag's line, before them. The five markup characters become named entities and
// bytes from 0x80 up become hexadecimal references, while tab, CR, LF and 0x7F stay literal.
TEST(SimpleXml, SavesOneElementALineIndentedWithEncodedValues) {
  TJvSimpleXML xml;
  TJvSimpleXMLElem root = xml.Root();
  root.SetName("FORM");
  TJvSimpleXMLElem object = root.AddChild("TSample");
  object.AddChild("Empty");
  // Utf8ToAnsi turns the UTF-8 literal into single bytes, so Ą and € reach SetValue as one byte
  // each and save as &#xA5; and &#x80;.
  object.AddChild("Text").SetValue(rtl::Utf8ToAnsi("\"&'<>Ą\x7F\t\r\n€"));
  TJvSimpleXMLElem both = object.AddChild("Both");
  both.SetValue("v");
  both.AddChild("Inner").SetValue("i");
  EXPECT_EQ(xml.SaveToString(), kDeclaration +
                                    "<FORM>\r\n"
                                    "  <TSample>\r\n"
                                    "    <Empty/>\r\n"
                                    "    <Text>&quot;&amp;&apos;&lt;&gt;&#xA5;\x7F\t\r\n&#x80;</Text>\r\n"
                                    "    <Both>v\r\n"
                                    "      <Inner>i</Inner>\r\n"
                                    "    </Both>\r\n"
                                    "  </TSample>\r\n"
                                    "</FORM>\r\n");
}

// Bytes 1 to 255 in one value, an all-blank text, blanks around a word and a bare CR LF must all
// come back unchanged, so loading neither trims whitespace nor changes line ends.
TEST(SimpleXml, EveryByteOfAValueSurvivesSavingAndLoading) {
  std::string value;
  // Byte 0 is left out because a NUL is refused in a value, as ANulByteCannotBeAValueOrAName
  // shows.
  for (int byte = 1; byte < 256; ++byte) value += static_cast<char>(byte);
  for (const std::string& text : {value, std::string(" "), std::string("  two  "), std::string("\r\n")}) {
    TJvSimpleXML xml;
    xml.Root().SetName("R");
    xml.Root().AddChild("V").SetValue(text);
    TJvSimpleXML loaded;
    loaded.LoadFromString(xml.SaveToString());
    EXPECT_EQ(loaded.Root().FindChild("V").Value(), text) << testing::PrintToString(text);
  }
}

// Although the declaration names utf-8, raw bytes are kept as they are: the byte A5 in the name
// and in the text stays A5, the same byte that &#xa5; and &#165; give. An unknown entity such as
// &foo; is kept as written.
TEST(SimpleXml, LoadingReadsBytesAndReferencesAsTheSameCharacters) {
  TJvSimpleXML xml;
  xml.LoadFromString(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<r\xA5>\xA5&#xa5;&#165;&#x104;&#x10000;&#xFFFF;&lt;&foo;</r\xA5>");
  EXPECT_EQ(xml.Root().Name(), "r\xA5");
  // A character above 255 takes its 1250 byte (Ą is A5), or '?'.
  EXPECT_EQ(xml.Root().Value(), "\xA5\xA5\xA5\xA5?\?<&foo;");

  // No DTD is read: an entity it declares stays unexpanded.
  xml.LoadFromString("<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;<![CDATA[<c>]]></r>");
  // The CDATA text <c> is absent from the expected value, so a CDATA section adds nothing to Value
  // here.
  EXPECT_EQ(xml.Root().Value(), "&e;");
}

// An empty string is not refused the way a blank one is: it clears the root's value and children
// but keeps its name, which SaveToString then writes as an empty element.
TEST(SimpleXml, LoadingTheEmptyTextEmptiesTheRootAndKeepsItsName) {
  TJvSimpleXML xml;
  xml.LoadFromString("<FORM>value<a/><b><c/></b></FORM>");
  // Only a and b count; c is a grandchild and "value" is the root's text, not a child.
  EXPECT_EQ(xml.Root().ChildCount(), 2);
  xml.LoadFromString("");
  EXPECT_EQ(xml.Root().Name(), "FORM");
  EXPECT_EQ(xml.Root().ChildCount(), 0);
  EXPECT_EQ(xml.Root().Value(), "");
  EXPECT_EQ(xml.SaveToString(), kDeclaration + "<FORM/>\r\n");
}

// Each case first loads a valid document and then a bad one. The EJvSimpleXMLError message gives
// the reason and, for NUL, a zero-based byte offset: the NUL in "<a/>\0" is at 4, and the '&' of
// &#0; in "<a>&#0;</a>" is at 3. After each refusal the earlier tree must still be intact.
TEST(SimpleXml, ATextThatIsNoDocumentIsRefusedAndTheDocumentStays) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"<a><b></a>", "Not a simple XML document: Start-end tags mismatch"},
      {"<a", "Not a simple XML document: Error parsing start element tag"},
      {"plain", "Not a simple XML document: text outside the root element"},
      {"   ", "Not a simple XML document: no root element"},
      {"<!-- only -->", "Not a simple XML document: no root element"},
      {"<a/><b/>", "Not a simple XML document: more than one root element"},
      {"<a/>tail", "Not a simple XML document: text outside the root element"},
      {"<a/><![CDATA[x]]>", "Not a simple XML document: text outside the root element"},
      {std::string("<a/>\0", 5), "Not a simple XML document: a NUL byte at byte 4"},
      {"<a>&#0;</a>", "Not a simple XML document: a character reference to NUL at byte 3"},
      {"<a>&#x000;</a>", "Not a simple XML document: a character reference to NUL at byte 3"},
      {"<a>&#X0;</a>", "Not a simple XML document: a character reference to NUL at byte 3"},
  };
  for (const auto& c : cases) {
    TJvSimpleXML xml;
    xml.LoadFromString("<kept><x>1</x></kept>");
    try {
      xml.LoadFromString(c.text);
      // Reaching this line means the bad text loaded without an exception.
      ADD_FAILURE() << "loaded " << testing::PrintToString(c.text);
    } catch (const rtl::EJvSimpleXMLError& e) {
      EXPECT_EQ(e.Message(), c.message) << testing::PrintToString(c.text);
    }
    EXPECT_EQ(xml.Root().Name(), "kept");
    EXPECT_EQ(xml.Root().FindChild("x").Value(), "1");
  }
  // References that are not to NUL are read.
  TJvSimpleXML xml;
  // &amp;#0; decodes to the literal text &#0; and is not read again as a reference, so it is no
  // NUL.
  xml.LoadFromString("<a>&#10;&#x0A;&amp;#0;</a>");
  EXPECT_EQ(xml.Root().Value(), "\n\n&#0;");
}

// Names and values holding a NUL throw EJvSimpleXMLError, and the refused AddChild adds no child.
TEST(SimpleXml, ANulByteCannotBeAValueOrAName) {
  TJvSimpleXML xml;
  TJvSimpleXMLElem root = xml.Root();
  EXPECT_THROW(root.SetValue(std::string("a\0b", 3)), rtl::EJvSimpleXMLError);
  EXPECT_THROW(root.AddChild(std::string("a\0", 2)), rtl::EJvSimpleXMLError);
  EXPECT_THROW(root.SetName(std::string(1, '\0')), rtl::EJvSimpleXMLError);
  EXPECT_EQ(root.ChildCount(), 0);
}

// Comments are not children. FindChild ignores case and returns the last match, so A then a gives
// 3. A missing name gives a false handle instead of throwing, and the root has no parent.
TEST(SimpleXml, ChildrenAreElementsFoundLastFirstWithoutRegardToCase) {
  TJvSimpleXML xml;
  xml.LoadFromString("<r>text<A>1</A><!-- c --><b>2</b><a>3</a></r>");
  TJvSimpleXMLElem root = xml.Root();
  EXPECT_FALSE(root.Parent());
  EXPECT_EQ(root.Value(), "text");
  EXPECT_EQ(root.ChildCount(), 3);
  EXPECT_EQ(root.FirstChild().Name(), "A");
  EXPECT_EQ(root.FirstChild().NextSibling().Name(), "b");
  EXPECT_FALSE(root.FirstChild().NextSibling().NextSibling().NextSibling());
  EXPECT_EQ(root.FindChild("A").Value(), "3");
  EXPECT_EQ(root.FindChild("a").Parent(), root);
  EXPECT_FALSE(root.FindChild("c"));

  // Removing the later a leaves the earlier A as the only match, so FindChild now gives 1.
  root.RemoveChild(root.FindChild("a"));
  EXPECT_EQ(root.FindChild("a").Value(), "1");
  // An empty value saves as <b/>, the same as an element that never had one.
  root.FindChild("b").SetValue("");
  EXPECT_EQ(root.FindChild("b").Value(), "");
  EXPECT_EQ(xml.SaveToString(), kDeclaration + "<r>text\r\n  <A>1</A>\r\n  <b/>\r\n</r>\r\n");
}

// Loads 300000 levels and clears them with an empty load, then round-trips 2000 levels to the same
// saved text.
TEST(SimpleXml, DeepDocumentsLoadAndSaveWithoutRecursion) {
  const auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e>";
    // E9 is a byte above 0x7F, so the innermost value saves as the reference &#xE9;.
    text += "\xE9";
    for (int i = 0; i < depth; ++i) text += "</e>";
    return text;
  };
  TJvSimpleXML xml;
  xml.LoadFromString(nested(300000));
  xml.LoadFromString("");
  EXPECT_EQ(xml.Root().Name(), "e");
  EXPECT_EQ(xml.Root().ChildCount(), 0);

  // Each level indents its line: a saved text grows with the square of the depth.
  constexpr int kDepth = 2000;
  xml.LoadFromString(nested(kDepth));
  const std::string saved = xml.SaveToString();
  // The innermost element is the 2000th e and the outermost is the root, which has no indent, so
  // it sits 1999 levels in at two spaces each: 3998 blanks.
  EXPECT_NE(saved.find(std::string(2 * (kDepth - 1), ' ') + "<e>&#xE9;</e>\r\n"), std::string::npos);
  TJvSimpleXML again;
  again.LoadFromString(saved);
  // Saving the reloaded text must give the same bytes, so the indent and line ends the writer adds
  // do not come back as values.
  EXPECT_EQ(again.SaveToString(), saved);
}

}  // namespace
