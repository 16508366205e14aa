/*
 * Saves an object's published properties as an XML text in StoredValue and writes such a text back
 * into an object. ReadFromObject and WriteToObject set the filter source first. TObjReaderWriter
 * then walks the properties recursively: scalars become element values, string lists their comma
 * text, collections a "CollectionItems." element with one child per item, and other persistent
 * objects nested elements. Writing matches child element names to property names and sets each
 * settable property, rebuilding collections item by item. The unit's load step stores a
 * reference-counted TObjReaderWriter as the ObjectReaderWriter service, and unload drops it.
 */
#include "lib/JmStoreUtils.h"

#include "lib/JSysUtils.h"
#include "lib/JVarUtils.h"
#include "platform/CodePage.h"
#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/Regional.h"
#include "platform/StringList.h"
#include "platform/Text.h"

namespace bank {
namespace {

using rtl::TTypeKind;

// Used both when collection items are saved and when they are looked up for writing back.
constexpr std::string_view kCollectionItems = "CollectionItems.";

// The kinds whose value the document holds as a text.
bool IsScalar(TTypeKind kind) {
  // Kinds outside this list, class aside, are not stored.
  switch (kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkFloat:
    case TTypeKind::tkString:
    case TTypeKind::tkSet:
    case TTypeKind::tkWChar:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkVariant:
      return true;
    default:
      return false;
  }
}

// The kinds whose value may be left out as its declared default (a wide
// character is never tested).
bool HasDefault(const rtl::TPropInfo& prop) {
  const TTypeKind kind = prop.Kind;
  return prop.Default != rtl::kNoDefault && (kind == TTypeKind::tkInteger || kind == TTypeKind::tkChar ||
                                             kind == TTypeKind::tkEnumeration || kind == TTypeKind::tkSet);
}

// Angle brackets as entities and pairs of blanks as "$32", so that the
// document keeps them as they are; the escape has no escape for itself.
std::string Escaped(std::string_view text) {
  // Replaced left to right: "a  b" becomes "a$32b", and three blanks become "$32" followed by one
  // blank.
  return rtl::ReplaceAll(rtl::ReplaceAll(rtl::ReplaceAll(text, "<", "&lt;"), ">", "&gt;"), "  ", "$32");
}

std::string Unescaped(std::string_view text) {
  return rtl::ReplaceAll(rtl::ReplaceAll(rtl::ReplaceAll(text, "&lt;", "<"), "&gt;", ">"), "$32", "  ");
}

// A floating-point text with "." read back in the regional notation.
std::string InRegionalNotation(std::string text) {
  // With a "," separator "1.5" becomes "1,5"; with any other separator a comma is replaced by that
  // separator, so with "." "1,5" becomes "1.5".
  const char separator = rtl::FormatSettings().DecimalSeparator;
  for (char& c : text) {
    if (separator == ',' && c == '.')
      c = ',';
    else if (separator != ',' && c == ',')
      c = separator;
  }
  return text;
}

// Ends an update of a collection whatever happens while it runs.
class TCollectionUpdate {
 public:
  // EndUpdate runs in the destructor, so it also runs when an exception leaves the block.
  explicit TCollectionUpdate(rtl::TCollection& collection) : collection_(collection) { collection_.BeginUpdate(); }
  ~TCollectionUpdate() { collection_.EndUpdate(); }
  TCollectionUpdate(const TCollectionUpdate&) = delete;
  TCollectionUpdate& operator=(const TCollectionUpdate&) = delete;

 private:
  rtl::TCollection& collection_;
};

}  // namespace

// Converted to the ANSI code page at every call.
std::string SObjectReadError() { return rtl::Utf8ToAnsi("Błąd odczytu z obiektu."); }
std::string SObjectWriteError() { return rtl::Utf8ToAnsi("Błąd zapisu do obiektu."); }

constinit rtl::IntfRef<IObjectReaderWriter> ObjectReaderWriter;

// --- TStoredContainerPersist ---

TStoredContainerPersist::TStoredContainerPersist(rtl::TComponent* AOwner)
    : TJmInterfacedComponent(AOwner), StoredValue(rtl::Variant::Null()) {}

TStoredContainerPersist::~TStoredContainerPersist() { StoredValue = rtl::Variant::Null(); }

void TStoredContainerPersist::BeforeDestruction() {
  // The stored value is cleared before the base class's destruction steps run.
  StoredValue = rtl::Variant::Null();
  TJmInterfacedComponent::BeforeDestruction();
}

bool TStoredContainerPersist::GetInterface(const rtl::TGUID& iid, void** obj) {
  // Answers IObjectReaderWriter with this object; every other IID goes to the base class.
  if (iid == IObjectReaderWriter::IID) return rtl::ProvideInterface<IObjectReaderWriter>(this, obj);
  return TJmInterfacedComponent::GetInterface(iid, obj);
}

// --- TObjectReaderWriter_ ---

TObjectReaderWriter_::TObjectReaderWriter_(rtl::TComponent* AOwner) : TStoredContainerPersist(AOwner) {}

bool TObjectReaderWriter_::ReadFromInterface(IObjectInstance* Intf) {
  // A null interface, or one without an instance, gives false before any filter source is set.
  if (Intf == nullptr) return false;
  rtl::TObject* instance = Intf->GetInstance();
  return instance != nullptr && ReadFromObject(instance);
}

bool TObjectReaderWriter_::ReadFromObject(rtl::TObject* Obj) {
  // Set before the walk, which asks GetPropertyFilter for a filter at every property.
  SetFilterSource(Obj);
  return DoReadFromObject(Obj);
}

bool TObjectReaderWriter_::WriteToInterface(IObjectInstance* Intf) {
  if (Intf == nullptr) return false;
  rtl::TObject* instance = Intf->GetInstance();
  return instance != nullptr && WriteToObject(instance);
}

bool TObjectReaderWriter_::WriteToObject(rtl::TObject* Obj) {
  SetFilterSource(Obj);
  return DoWriteToObject(Obj);
}

rtl::IntfRef<IPropertyFilter> TObjectReaderWriter_::GetPropertyFilter() {
  rtl::IntfRef<IPropertyFilter> filter;
  // Stays empty when FilterSource lacks IPropertyFilter, and then every property passes.
  rtl::Supports(FilterSource, filter);
  return filter;
}

// --- TObjReaderWriter ---

TObjReaderWriter::TObjReaderWriter(rtl::TComponent* AOwner)
    : TObjectReaderWriter_(AOwner), xmlDocument_(std::make_unique<rtl::TJvSimpleXML>()) {}

TObjReaderWriter::~TObjReaderWriter() { xmlDocument_.reset(); }

bool TObjReaderWriter::DoReadFromObject(rtl::TObject* Obj) {
  if (Obj == nullptr) return false;
  try {
    // Each read starts a fresh document: a "FORM" root holding one element named after the class,
    // walked at depth 1.
    xmlDocument_->LoadFromString("");
    rtl::TJvSimpleXMLElem root = xmlDocument_->Root();
    root.SetName("FORM");
    ReadObjectProperties(root.AddChild(Obj->ClassName()), Obj, 1);
    // Replaced only on success; any failure becomes EObjectReaderWriterError, and the previous
    // value stays.
    StoredValue = rtl::Variant::FromString(xmlDocument_->SaveToString());
  } catch (...) {
    throw EObjectReaderWriterError(SObjectReadError());
  }
  return true;
}

bool TObjReaderWriter::DoWriteToObject(rtl::TObject* Obj) {
  // Returns false when there is no stored value, and the object is then left untouched.
  if (Obj == nullptr || !VarHasValue(StoredValue)) return false;
  try {
    xmlDocument_->LoadFromString(StoredValue.ToString());
    // The root's own name is not looked at.
    const rtl::TJvSimpleXMLElem element = xmlDocument_->Root().FindChild(Obj->ClassName());
    // A document without an element for the class changes nothing and still answers true.
    if (element) WriteObjectProperties(element, Obj, std::string(Obj->ClassName()));
  } catch (...) {
    throw EObjectReaderWriterError(SObjectWriteError());
  }
  return true;
}

void TObjReaderWriter::ReadObjectProperties(rtl::TJvSimpleXMLElem Parent, rtl::TObject* Obj, int32_t Depth) {
  rtl::TJvSimpleXMLElem current = Parent;
  int32_t depth = Depth;
  const auto open = [&](std::string_view name) {
    current = current.AddChild(name);
    current.SetValue("");
    ++depth;
  };
  // An element closed without children and value goes, unless it sits
  // directly in the object's element.
  const auto close = [&] {
    rtl::TJvSimpleXMLElem parent = current.Parent();
    --depth;
    // Called at depth 1, a property element opens at 2 and closes back to 1, so it stays; in a
    // nested object opened at 2, a child opens at 3 and closes back to 2, and is removed if it is
    // empty.
    if (depth > 1 && !current.FirstChild() && current.Value().empty()) parent.RemoveChild(current);
    current = parent;
  };

  for (const rtl::TPropInfo* prop : rtl::PublishedPropertiesOf(Obj)) {
    // The filter is fetched anew for every property.
    if (const rtl::IntfRef<IPropertyFilter> filter = GetPropertyFilter();
        filter && !filter->AcceptProperty(rtl::AnsiToWide(prop->Name)))
      continue;
    if (!prop->IsStored(*Obj)) continue;

    if (prop->Kind == TTypeKind::tkClass) {
      rtl::TObject* object = rtl::GetObjectProp(*Obj, *prop);
      if (object == nullptr) continue;
      // TStringList is tested before TCollection and TPersistent; a list is stored as its comma
      // text in one element.
      if (const auto* list = dynamic_cast<rtl::TStringList*>(object)) {
        open(prop->Name);
        current.SetValue(list->CommaText());
        close();
      } else if (auto* collection = dynamic_cast<rtl::TCollection*>(object)) {
        // Without CollectionElements, the collection's properties and items land in the current
        // element, with no wrapper named after the property.
        if (CollectionElements) open(prop->Name);
        // The collection's own properties come first, then its items.
        ReadObjectProperties(current, collection, depth);
        if (collection->Count() > 0) {
          open(kCollectionItems);
          for (int i = 0; i < collection->Count(); ++i) {
            rtl::TCollectionItem* item = collection->Items(i);
            // Items are named after their class; writing back reads every child whatever its name.
            open(item->ClassName());
            ReadObjectProperties(current, item, depth);
            close();
          }
          close();
        }
        if (CollectionElements) close();
      } else if (dynamic_cast<rtl::TPersistent*>(object) != nullptr) {
        open(prop->Name);
        ReadObjectProperties(current, object, depth);
        close();
      }
      continue;
    }
    if (!IsScalar(prop->Kind)) continue;

    std::string text;
    // Variants and floats use the tagged and dotted forms, so the text does not depend on the
    // region.
    if (prop->Kind == TTypeKind::tkVariant)
      text = VariantToTaggedText(rtl::GetPropValue(*Obj, *prop));
    else if (prop->Kind == TTypeKind::tkFloat)
      text = FloatToDotText(rtl::GetFloatProp(*Obj, *prop));
    else
      text = rtl::GetPropValue(*Obj, *prop).ToString();
    // Empty values are tested before escaping.
    if (SkipEmptyValues && text.empty()) continue;
    // Defaults are 32-bit ordinals, as the values are compared.
    if (SkipDefaultValues && HasDefault(*prop) &&
        static_cast<int32_t>(static_cast<uint32_t>(rtl::GetOrdProp(*Obj, *prop))) == prop->Default)
      continue;
    if (EscapeText) text = Escaped(text);
    open(prop->Name);
    current.SetValue(text);
    close();
  }
}

void TObjReaderWriter::WriteObjectProperties(rtl::TJvSimpleXMLElem Elem, rtl::TObject* Obj,
                                             const std::string& /*Name*/) {
  const rtl::TPropList& props = rtl::PublishedPropertiesOf(Obj);
  // Children are read in document order; a name that no property has is ignored, and the first
  // matching property wins.
  for (rtl::TJvSimpleXMLElem child = Elem.FirstChild(); child; child = child.NextSibling()) {
    const std::string name = child.Name();
    for (const rtl::TPropInfo* prop : props) {
      if (prop->Name != name) continue;
      WritePropertyValue(child, Obj, rtl::Variant::FromString(child.Value()), *prop);
      break;
    }
  }
}

void TObjReaderWriter::WritePropertyValue(rtl::TJvSimpleXMLElem Elem, rtl::TObject* Obj, const rtl::Variant& Value,
                                          const rtl::TPropInfo& Prop) {
  // A read-only property is not read into, an object property neither.
  if (!Prop.HasSetter()) return;
  const std::string S = Value.ToString();

  if (IsScalar(Prop.Kind)) {
    // An empty stored text leaves the property as it is rather than clearing it.
    if (S.empty()) return;
    if (Prop.Kind == TTypeKind::tkVariant) {
      // A tagged number or date-time reaches the property as its text in
      // the regional notation.
      const rtl::Variant value = UnescapeValue(TaggedTextToVariant(Value));
      rtl::SetPropValue(*Obj, Prop, rtl::Variant::FromString(value.ToString()));
      return;
    }
    std::string text = UnescapeValue(rtl::Variant::FromString(S)).ToString();
    // A TDateTime text is parsed by VariantToFloat and set as that number's text; a float text
    // takes the regional separator; a set's "a,b" becomes "[a,b]".
    if (Prop.Kind == TTypeKind::tkFloat && Prop.TypeName == "TDateTime")
      text = VariantToFloat(rtl::Variant::FromString(text)).ToString();
    else if (Prop.Kind == TTypeKind::tkFloat)
      text = InRegionalNotation(std::move(text));
    else if (Prop.Kind == TTypeKind::tkSet)
      text = "[" + text + "]";
    rtl::SetPropValue(*Obj, Prop, rtl::Variant::FromString(text));
    return;
  }
  if (Prop.Kind != TTypeKind::tkClass) return;

  rtl::TObject* object = rtl::GetObjectProp(*Obj, Prop);
  if (object == nullptr) return;
  if (auto* list = dynamic_cast<rtl::TStringList*>(object)) {
    // Not unescaped, and an empty text empties the list.
    list->SetCommaText(S);
  } else if (auto* collection = dynamic_cast<rtl::TCollection*>(object)) {
    const TCollectionUpdate update(*collection);
    // Emptied even when the element has no items, which leaves the collection empty.
    collection->Clear();
    if (const rtl::TJvSimpleXMLElem items = Elem.FindChild(kCollectionItems)) {
      for (rtl::TJvSimpleXMLElem child = items.FirstChild(); child; child = child.NextSibling()) {
        // The item is added before its properties are written into it.
        rtl::TCollectionItem* item = collection->Add();
        try {
          WriteObjectProperties(child, item, std::string(item->ClassName()));
        } catch (const rtl::Exception&) {
          // The item that failed goes, the items after it are not read,
          // and the rest of the document is.
          rtl::FreeObject(item);
          break;
        }
      }
    }
    // The collection's own properties are written after its items.
    WriteObjectProperties(Elem, collection, std::string(Prop.Name));
  } else {
    WriteObjectProperties(Elem, object, std::string(Prop.Name));
  }
}

rtl::Variant TObjReaderWriter::UnescapeValue(const rtl::Variant& V) const {
  // Only texts are unescaped; a number or date returned by TaggedTextToVariant passes through
  // unchanged.
  if (EscapeText && V.VarType() == rtl::varString) return rtl::Variant::FromString(Unescaped(V.ToString()));
  return V;
}

// --- the unit ---

void InitializeJmStoreUtils() {
  // Created with no owner; the service holds the reference-counted object.
  rtl::StoreService(ObjectReaderWriter, TJmInterfacedComponent::CreateRefCounted<TObjReaderWriter>(nullptr));
}

void FinalizeJmStoreUtils() { ObjectReaderWriter.reset(); }

}  // namespace bank
