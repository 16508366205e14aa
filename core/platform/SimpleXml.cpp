/*
 * Implements the attribute-less XML document on pugixml. LoadFromString refuses NUL bytes and
 * references to NUL and parses into a fresh document, reading each byte as Latin-1. It checks that
 * there is exactly one root element and no text beside it, then turns each non-ASCII name and
 * value back into its original bytes. Element handles wrap pugixml node pointers and skip all but
 * element nodes when walking children. SaveToString walks the tree without recursion and escapes
 * values with AppendXmlEscaped, which data packets use in its control-byte form.
 */
#include "platform/SimpleXml.h"

#include <array>

#include <pugixml.hpp>

#include "platform/CodePage.h"
#include "platform/Text.h"

namespace rtl {
namespace {

// Whitespace between elements is layout; a value that is only blanks, alone
// in its element, is kept. Line ends in values are kept as they stand.
constexpr unsigned kParseOptions =
    (pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment) & ~pugi::parse_eol;

// Throws, so LoadFromString never reaches the point where document_ is replaced, and the old
// document stays.
[[noreturn]] void Fail(std::string_view what) {
  throw EJvSimpleXMLError(Format("Not a simple XML document: %s", {what}));
}

// Names and values go to pugixml through c_str(), where a NUL byte would cut the text short, so
// such input is refused instead.
void RefuseNul(std::string_view text, std::string_view what) {
  if (text.find('\0') != std::string_view::npos)
    throw EJvSimpleXMLError(Format("An XML %s cannot hold a NUL byte", {what}));
}

bool IsText(const pugi::xml_node node) { return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata; }

pugi::xml_node FirstElement(const pugi::xml_node parent) {
  pugi::xml_node child = parent.first_child();
  while (child && child.type() != pugi::node_element) child = child.next_sibling();
  return child;
}

pugi::xml_node NextElement(const pugi::xml_node node) {
  pugi::xml_node next = node.next_sibling();
  while (next && next.type() != pugi::node_element) next = next.next_sibling();
  return next;
}

// pugixml holds the parsed text as UTF-8, each byte of the input read as the
// character of the same number: back to those bytes. A character above 255
// (from a reference) takes its 1250 byte.
std::string ToBytes(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    // A byte from 0x80 to 0xBF cannot lead a sequence: it gets length 1, stays invalid and becomes
    // '?'. The same happens to a sequence cut off by the end of the text.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    uint32_t code = length == 4 ? lead & 0x07u : length == 3 ? lead & 0x0Fu : lead & 0x1Fu;
    bool valid = length > 1 && i + length <= utf8.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3Fu);
    }
    if (!valid) {
      out += '?';
      ++i;
      continue;
    }
    // For example, C3 A9 gives code 0xE9, which is below 0x100, so it becomes the single byte E9;
    // a code above 0xFFFF gives '?'.
    if (code < 0x100)
      out += static_cast<char>(code);
    else
      out += code <= 0xFFFF ? WideCharToAnsi(static_cast<char16_t>(code)) : '?';
    i += length;
  }
  return out;
}

bool IsAscii(const char* text) {
  for (; *text != '\0'; ++text)
    if (static_cast<unsigned char>(*text) >= 0x80) return false;
  return true;
}

// Every name and value of a parsed document back to its bytes, node by node
// without recursion, however deep the document.
void NamesAndValuesToBytes(pugi::xml_document& document) {
  pugi::xml_node node = document.first_child();
  while (node) {
    if (!IsAscii(node.name())) node.set_name(ToBytes(node.name()).c_str());
    if (!IsAscii(node.value())) node.set_value(ToBytes(node.value()).c_str());
    // Parents are visited before children: go down to the first child where there is one, else
    // climb until a node has a next sibling. Climbing past the top-level nodes reaches the
    // document node, which has no sibling, and its null parent ends the loop.
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
}

constexpr std::array<bool, 256> EscapeTable(TXmlReferences references) {
  std::array<bool, 256> table{};
  // ControlBytesDecimal marks bytes 0 to 31 and HighBytesHex marks bytes 128 to 255; the five
  // markup characters are marked in both. The tables are built at compile time.
  for (int c = 0; c < 256; ++c) table[c] = references == TXmlReferences::ControlBytesDecimal ? c < 32 : c >= 0x80;
  for (unsigned char c : {'&', '<', '>', '"', '\''}) table[c] = true;
  return table;
}
constexpr std::array<bool, 256> kControlEscapes = EscapeTable(TXmlReferences::ControlBytesDecimal);
constexpr std::array<bool, 256> kHighByteEscapes = EscapeTable(TXmlReferences::HighBytesHex);

}  // namespace

size_t FindNulReference(std::string_view text) {
  // Matches &#, an optional x or X, at least one 0, then a semicolon: &#x00; and &#0; match, &#10;
  // stops at the 1, and &#; has no digit.
  for (size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
    size_t i = at + 2;
    if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) ++i;
    const size_t digits = i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i > digits && i < text.size() && text[i] == ';') return at;
  }
  return std::string_view::npos;
}

void AppendXmlEscaped(std::string& out, std::string_view text, TXmlReferences references) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto& escaped = references == TXmlReferences::ControlBytesDecimal ? kControlEscapes : kHighByteEscapes;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!escaped[c]) continue;
    // Bytes that need no reference are copied in runs, from start up to the escaped byte, instead
    // of one at a time.
    out.append(text, start, i - start);
    start = i + 1;
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // In this mode only bytes below 32 reach here, so there are at most two digits: 9 gives
        // &#9; and 13 gives &#13;. In hex mode, 0xE1 gives &#xE1;.
        if (references == TXmlReferences::ControlBytesDecimal) {
          out += "&#";
          if (c >= 10) out += static_cast<char>('0' + c / 10);
          out += static_cast<char>('0' + c % 10);
        } else {
          out += "&#x";
          out += kHex[c >> 4];
          out += kHex[c & 0x0F];
        }
        out += ';';
    }
  }
  out.append(text, start, text.size() - start);
}

// --- TJvSimpleXMLElem ---

std::string TJvSimpleXMLElem::Name() const { return pugi::xml_node(node_).name(); }

void TJvSimpleXMLElem::SetName(std::string_view name) {
  RefuseNul(name, "name");
  pugi::xml_node(node_).set_name(std::string(name).c_str());
}

std::string TJvSimpleXMLElem::Value() const { return pugi::xml_node(node_).text().get(); }

void TJvSimpleXMLElem::SetValue(std::string_view value) {
  RefuseNul(value, "value");
  pugi::xml_node node(node_);
  // Every text child is removed, not only the first, so no old fragment stays. The new value goes
  // before any child elements, and an empty value leaves none, so SaveToString writes a childless
  // element as <Name/>.
  for (pugi::xml_node child = node.first_child(); child;) {
    const pugi::xml_node next = child.next_sibling();
    if (IsText(child)) node.remove_child(child);
    child = next;
  }
  if (!value.empty()) node.prepend_child(pugi::node_pcdata).set_value(std::string(value).c_str());
}

TJvSimpleXMLElem TJvSimpleXMLElem::Parent() const {
  const pugi::xml_node parent = pugi::xml_node(node_).parent();
  return parent.type() == pugi::node_element ? TJvSimpleXMLElem(parent.internal_object()) : TJvSimpleXMLElem();
}

int TJvSimpleXMLElem::ChildCount() const {
  int count = 0;
  for (pugi::xml_node child = FirstElement(pugi::xml_node(node_)); child; child = NextElement(child)) ++count;
  return count;
}

TJvSimpleXMLElem TJvSimpleXMLElem::FirstChild() const {
  return TJvSimpleXMLElem(FirstElement(pugi::xml_node(node_)).internal_object());
}

TJvSimpleXMLElem TJvSimpleXMLElem::NextSibling() const {
  return TJvSimpleXMLElem(NextElement(pugi::xml_node(node_)).internal_object());
}

TJvSimpleXMLElem TJvSimpleXMLElem::AddChild(std::string_view name) {
  RefuseNul(name, "name");
  pugi::xml_node child = pugi::xml_node(node_).append_child(pugi::node_element);
  child.set_name(std::string(name).c_str());
  return TJvSimpleXMLElem(child.internal_object());
}

TJvSimpleXMLElem TJvSimpleXMLElem::FindChild(std::string_view name) const {
  pugi::xml_node found;
  // Each match overwrites found, so the last child of that name wins; with no match, the null node
  // gives the empty handle.
  for (pugi::xml_node child = FirstElement(pugi::xml_node(node_)); child; child = NextElement(child))
    if (SameText(child.name(), name)) found = child;
  return TJvSimpleXMLElem(found.internal_object());
}

void TJvSimpleXMLElem::RemoveChild(TJvSimpleXMLElem child) {
  pugi::xml_node(node_).remove_child(pugi::xml_node(child.node_));
}

// --- TJvSimpleXML ---

TJvSimpleXML::TJvSimpleXML() : document_(std::make_unique<pugi::xml_document>()) {
  document_->append_child(pugi::node_element);
}

TJvSimpleXML::~TJvSimpleXML() = default;

TJvSimpleXMLElem TJvSimpleXML::Root() const {
  return TJvSimpleXMLElem(document_->document_element().internal_object());
}

void TJvSimpleXML::LoadFromString(std::string_view text) {
  // Parsed into a new document, so document_ changes only once every check has passed.
  auto document = std::make_unique<pugi::xml_document>();
  if (text.empty()) {
    // A new root of the old name: freeing a whole document never recurses,
    // where removing a deep subtree would.
    document->append_child(pugi::node_element).set_name(document_->document_element().name());
    document_ = std::move(document);
    return;
  }
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
    Fail(Format("a NUL byte at byte %d", {static_cast<int64_t>(nul)}));
  if (const size_t nul = FindNulReference(text); nul != std::string_view::npos)
    Fail(Format("a character reference to NUL at byte %d", {static_cast<int64_t>(nul)}));
  // Latin-1 makes each byte the character of the same number, whatever a declaration says, and
  // ToBytes undoes exactly that.
  const pugi::xml_parse_result parsed =
      document->load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_latin1);
  if (!parsed) Fail(parsed.description());

  int elements = 0;
  // parse_fragment lets the parser accept any number of top-level elements and text beside them,
  // so these rules are checked here.
  for (const pugi::xml_node node : document->children()) {
    if (IsText(node)) Fail("text outside the root element");
    if (node.type() == pugi::node_element) ++elements;
  }
  if (elements == 0) Fail("no root element");
  if (elements > 1) Fail("more than one root element");
  NamesAndValuesToBytes(*document);
  document_ = std::move(document);
}

std::string TJvSimpleXML::SaveToString() const {
  std::string out = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n";
  const pugi::xml_node root = document_->document_element();
  const auto open = [&out](const pugi::xml_node element, size_t depth, bool hasChildren) {
    out.append(2 * depth, ' ');
    out += '<';
    out += element.name();
    const std::string_view value = element.text().get();
    // An element with children has its value right after the opening tag, on the same line, and
    // its children on the lines below.
    if (hasChildren) {
      out += '>';
      AppendXmlEscaped(out, value, TXmlReferences::HighBytesHex);
    } else if (value.empty()) {
      out += "/>";
    } else {
      out += '>';
      AppendXmlEscaped(out, value, TXmlReferences::HighBytesHex);
      out += "</";
      out += element.name();
      out += '>';
    }
    out += "\r\n";
  };
  const auto close = [&out](const pugi::xml_node element, size_t depth) {
    out.append(2 * depth, ' ');
    out += "</";
    out += element.name();
    out += ">\r\n";
  };

  // Depth first without recursion, however deep the document.
  pugi::xml_node element = root;
  size_t depth = 0;
  while (element) {
    const pugi::xml_node child = FirstElement(element);
    open(element, depth, static_cast<bool>(child));
    if (child) {
      element = child;
      ++depth;
      continue;
    }
    // After a leaf, climb: move to the next sibling element where there is one, otherwise up to
    // the parent, closing it. For a root with one leaf child A, this opens the root, writes A,
    // climbs back to the root and closes it.
    while (element != root) {
      if (const pugi::xml_node next = NextElement(element)) {
        element = next;
        break;
      }
      element = element.parent();
      --depth;
      close(element, depth);
    }
    if (element == root) break;
  }
  return out;
}

}  // namespace rtl
