// A simple XML document: a root element, elements with a name, a text value
// and child elements, and no attributes. It is what the object-state
// serializer keeps an object's state in, and the only way that state is
// parsed or written.
//
// Texts are 1250, as everything inside a plug-in. The saved text is
//   <?xml version="1.0" encoding="iso-8859-1"?>
// and the root element, each element on its own line indented by two blanks
// per level, lines ended by CR LF: an element with children on lines around
// them, one with only a value on one line, one with neither as <Name/>. In
// values the double quote, ampersand, apostrophe and angle brackets are
// written as &quot; &amp; &apos; &lt; &gt; and every byte from 128 up as a
// character reference of two upper-case hexadecimal digits (&#xE1;); the
// other bytes stand as they are.
//
// Parsing (on pugixml) reads every byte as the character of the same number,
// whatever encoding a declaration names, so &#xE1; and the byte E1 are the
// same 1250 letter; a reference to a character above 255 gives its 1250 byte
// ('?' when 1250 has none). No DTD is read and no entity but the five named
// ones is expanded.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Exceptions.h"

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace rtl {

// A text that is no well-formed document, or a name or value that no
// document can hold (a NUL byte).
class EJvSimpleXMLError : public Exception {
 public:
  using Exception::Exception;
};

// An element: a handle that stays valid while the element is in its
// document. The empty handle stands for no element.
class TJvSimpleXMLElem {
 public:
  TJvSimpleXMLElem() = default;
  explicit operator bool() const noexcept { return node_ != nullptr; }
  friend bool operator==(TJvSimpleXMLElem, TJvSimpleXMLElem) = default;

  std::string Name() const;
  void SetName(std::string_view name);
  // The element's text; empty when it has none.
  std::string Value() const;
  // The empty text removes the value.
  void SetValue(std::string_view value);

  // None for the root.
  TJvSimpleXMLElem Parent() const;
  // Child elements, in document order.
  int ChildCount() const;
  TJvSimpleXMLElem FirstChild() const;
  TJvSimpleXMLElem NextSibling() const;
  // A new last child element.
  TJvSimpleXMLElem AddChild(std::string_view name);
  // The last child of that name, names compared without regard to case.
  TJvSimpleXMLElem FindChild(std::string_view name) const;
  // Removes a child element that has no children of its own.
  void RemoveChild(TJvSimpleXMLElem child);

 private:
  friend class TJvSimpleXML;
  explicit TJvSimpleXMLElem(pugi::xml_node_struct* node) : node_(node) {}
  pugi::xml_node_struct* node_ = nullptr;
};

// The position of the first character reference to NUL (&#0; &#x00; ...),
// which no XML text can hold; npos when there is none.
size_t FindNulReference(std::string_view text);

// Which bytes an XML text writes as character references besides the five
// markup characters (&quot; &amp; &apos; &lt; &gt;).
enum class TXmlReferences {
  ControlBytesDecimal,  // 0 to 31, as &#13; (a data packet: CR, LF and tab come back as they were)
  HighBytesHex,         // 128 to 255, as &#xE9; (the simple XML document)
};
// Appends text as the value of an XML text or attribute.
void AppendXmlEscaped(std::string& out, std::string_view text, TXmlReferences references);

class TJvSimpleXML {
 public:
  // A document whose root has an empty name and nothing in it.
  TJvSimpleXML();
  ~TJvSimpleXML();
  TJvSimpleXML(const TJvSimpleXML&) = delete;
  TJvSimpleXML& operator=(const TJvSimpleXML&) = delete;

  // Replaces the root with the document's root element, its name included;
  // the empty text only empties the root and keeps its name. A text that is
  // no well-formed document (no root element, or more than one, text beside
  // the root, a NUL byte or a reference to one) raises EJvSimpleXMLError and
  // leaves the document as it was.
  void LoadFromString(std::string_view text);
  std::string SaveToString() const;

  TJvSimpleXMLElem Root() const;

 private:
  std::unique_ptr<pugi::xml_document> document_;
};

}  // namespace rtl
