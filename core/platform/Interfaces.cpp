/*
 * Implements the counting and freeing of interfaced objects: _AddRef and _Release move an atomic
 * count, and the release that brings it to zero frees the object through FreeObject, whose
 * BeforeDestruction check passes only at zero.
 */
#include "platform/Interfaces.h"

#include "platform/Exceptions.h"

namespace rtl {

bool TObject::GetInterface(const TGUID& /*iid*/, void** /*obj*/) { return false; }

int32_t AnswerQuery(TObject& object, const TGUID& iid, void** obj) {
  if (obj == nullptr) return kNoInterface;
  *obj = nullptr;
  return object.GetInterface(iid, obj) ? kInterfaceFound : kNoInterface;
}

void FreeObject(TObject* object) {
  if (object == nullptr) return;
  object->BeforeDestruction();
  delete object;
}

// This drops the count of 1 held during construction; a reference taken and released in the
// constructor goes 1 to 2 to 1 and never frees the object.
void TInterfacedObject::AfterConstruction() { refCount_.fetch_sub(1); }

void TInterfacedObject::BeforeDestruction() {
  if (refCount_.load() != 0) throw EInvalidPointer();
}

bool TInterfacedObject::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IInterface::IID) return ProvideInterface<IInterface>(this, obj);
  return TObject::GetInterface(iid, obj);
}

int32_t TInterfacedObject::QueryInterface(const TGUID& iid, void** obj) { return AnswerQuery(*this, iid, obj); }

int32_t TInterfacedObject::_AddRef() { return refCount_.fetch_add(1) + 1; }

int32_t TInterfacedObject::_Release() {
  const int32_t count = refCount_.fetch_sub(1) - 1;
  if (count == 0) FreeObject(this);
  return count;
}

}  // namespace rtl
