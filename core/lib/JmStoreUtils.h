// The object-state serializer: saves the published properties of an object
// as an XML document text, and puts such a text back into an object of the
// same class. Reading from an object saves its state into the document
// (ReadFromObject); writing to an object restores its state from the
// document (WriteToObject). The service keeps the text (StoredValue); where
// it is kept between runs is the caller's business.
//
// The document: a root element FORM holding one element named after the
// object's class, which holds one element per published property written,
// in the order of the class's property list. A scalar's element holds its
// text; a string list's its comma text; a nested persistent object's the
// object's own property elements; a collection's the collection's own
// property elements and then "CollectionItems.", one element per item named
// after the item's class. Empty elements below the object's own are left
// out, and so are empty texts and values equal to a declared default.
//
// One instance is made when a plug-in loads (ObjectReaderWriter) and released
// when it unloads; no import or export uses it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "lib/JClasses.h"
#include "platform/Exceptions.h"
#include "platform/Interfaces.h"
#include "platform/PublishedProperties.h"
#include "platform/SimpleXml.h"
#include "platform/Variant.h"

namespace bank {

// The only error the service raises; it carries one of the two messages
// below, never the text of the error that caused it.
class EObjectReaderWriterError : public rtl::EStreamError {
 public:
  using rtl::EStreamError::EStreamError;
};

// "Błąd odczytu z obiektu." and "Błąd zapisu do obiektu.", in 1250.
std::string SObjectReadError();
std::string SObjectWriteError();

// What ReadFromInterface and WriteToInterface ask of the interface they are
// handed: the object behind it, or none.
class IObjectInstance : public virtual rtl::IInterface {
 public:
  virtual rtl::TObject* GetInstance() = 0;

 protected:
  ~IObjectInstance() = default;
};

// An object being read may implement this to keep properties out of the document.
class IPropertyFilter : public virtual rtl::IInterface {
 public:
  static constexpr rtl::TGUID IID = rtl::GuidFromText("{A15164B4-76DB-4AA4-9946-814CAFDEFE32}");
  // False keeps the property of that name out.
  virtual bool AcceptProperty(const std::u16string& PropName) = 0;

 protected:
  ~IPropertyFilter() = default;
};

class IObjectReaderWriter : public virtual rtl::IInterface {
 public:
  static constexpr rtl::TGUID IID = rtl::GuidFromText("{3A8746A3-3BFD-47D1-A95E-236626E51802}");
  // False for none, or when the interface gives no object; else ReadFromObject.
  virtual bool ReadFromInterface(IObjectInstance* Intf) = 0;
  // Saves Obj's state into the document and StoredValue; false for none.
  // Raises EObjectReaderWriterError "Błąd odczytu z obiektu.", and then
  // StoredValue stays as it was.
  virtual bool ReadFromObject(rtl::TObject* Obj) = 0;
  virtual bool ReadFromInstance(rtl::TObject* Obj) = 0;  // ReadFromObject
  // As ReadFromInterface, with WriteToObject.
  virtual bool WriteToInterface(IObjectInstance* Intf) = 0;
  // Restores Obj's state from StoredValue; false for none, and while
  // StoredValue is Null or empty. Raises EObjectReaderWriterError "Błąd
  // zapisu do obiektu.", and then properties set before the error keep their
  // new values.
  virtual bool WriteToObject(rtl::TObject* Obj) = 0;
  virtual bool WriteToInstance(rtl::TObject* Obj) = 0;  // WriteToObject
  virtual rtl::Variant GetStoredValue() = 0;
  virtual void SetStoredValue(const rtl::Variant& Value) = 0;

 protected:
  ~IObjectReaderWriter() = default;
};

// A component that keeps a stored value and answers IObjectReaderWriter;
// the six operations that read and write are its descendants'.
class TStoredContainerPersist : public TJmInterfacedComponent, public IObjectReaderWriter {
 public:
  // StoredValue is Null.
  explicit TStoredContainerPersist(rtl::TComponent* AOwner);
  ~TStoredContainerPersist() override;
  std::string_view ClassName() const override { return "TStoredContainerPersist"; }
  void BeforeDestruction() override;
  bool GetInterface(const rtl::TGUID& iid, void** obj) override;

  rtl::Variant GetStoredValue() override { return StoredValue; }
  void SetStoredValue(const rtl::Variant& Value) override { StoredValue = Value; }

 protected:
  rtl::Variant StoredValue;  // the document text as an 8-bit text, or Null
};

class TObjectReaderWriter_ : public TStoredContainerPersist {
 public:
  // Every option on.
  explicit TObjectReaderWriter_(rtl::TComponent* AOwner);
  std::string_view ClassName() const override { return "TObjectReaderWriter_"; }

  bool ReadFromInterface(IObjectInstance* Intf) override;
  bool ReadFromObject(rtl::TObject* Obj) override;
  bool ReadFromInstance(rtl::TObject* Obj) override { return ReadFromObject(Obj); }
  bool WriteToInterface(IObjectInstance* Intf) override;
  bool WriteToObject(rtl::TObject* Obj) override;
  bool WriteToInstance(rtl::TObject* Obj) override { return WriteToObject(Obj); }

  // The IPropertyFilter of FilterSource, or none.
  virtual rtl::IntfRef<IPropertyFilter> GetPropertyFilter();
  virtual void SetFilterSource(rtl::TObject* Value) { FilterSource = Value; }
  virtual bool DoWriteToObject(rtl::TObject* Obj) = 0;
  virtual bool DoReadFromObject(rtl::TObject* Obj) = 0;

  // Reading from an object leaves out empty texts, and ordinal values equal
  // to their declared default; texts are escaped ("<", ">", two blanks);
  // a collection's elements go into an element named after its property.
  // Nothing in the system turns them off.
  bool SkipEmptyValues = true;
  bool EscapeText = true;
  bool CollectionElements = true;
  bool SkipDefaultValues = true;

 protected:
  rtl::TObject* FilterSource = nullptr;  // the object of the last call, not owned
};

// The service: the document is a simple XML document it owns.
class TObjReaderWriter : public TObjectReaderWriter_ {
 public:
  explicit TObjReaderWriter(rtl::TComponent* AOwner);
  ~TObjReaderWriter() override;
  std::string_view ClassName() const override { return "TObjReaderWriter"; }

  bool DoWriteToObject(rtl::TObject* Obj) override;
  bool DoReadFromObject(rtl::TObject* Obj) override;
  // Appends Obj's property elements under Parent. Depth counts the levels
  // below the object's element (1 there): an element closed empty further
  // down than its first level is removed.
  virtual void ReadObjectProperties(rtl::TJvSimpleXMLElem Parent, rtl::TObject* Obj, int32_t Depth);
  // Sets Obj's properties from Elem's children: each child names the
  // property (with regard to case); children that name none are ignored.
  virtual void WriteObjectProperties(rtl::TJvSimpleXMLElem Elem, rtl::TObject* Obj, const std::string& Name);
  // Sets one property from its element's text (Value).
  void WritePropertyValue(rtl::TJvSimpleXMLElem Elem, rtl::TObject* Obj, const rtl::Variant& Value,
                          const rtl::TPropInfo& Prop);
  // An 8-bit text with the escapes undone ("&lt;", "&gt;", "$32"); any other
  // Variant, or any with EscapeText off, as it is.
  rtl::Variant UnescapeValue(const rtl::Variant& V) const;

  // The last document built or loaded.
  const rtl::TJvSimpleXML& XmlDocument() const { return *xmlDocument_; }

 private:
  std::unique_ptr<rtl::TJvSimpleXML> xmlDocument_;
};

// The instance made at load; empty before load and after unload.
extern rtl::IntfRef<IObjectReaderWriter> ObjectReaderWriter;

// The unit's load and unload steps.
void InitializeJmStoreUtils();
void FinalizeJmStoreUtils();

}  // namespace bank
