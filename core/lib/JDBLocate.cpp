/*
 * Provides the default locate object and a factory that makes it. LocateOrMove is built only on
 * LocateRecord and GetDataSet, so a descendant that overrides those two gets the move-to-an-end
 * fallback unchanged.
 */
#include "lib/JDBLocate.h"

namespace bank {

constinit TLocateObjectFactory LocateObjectFactory = nullptr;

bool TDBLocateObjectPersist::GetInterface(const rtl::TGUID& iid, void** obj) {
  if (iid == IDBLocateObject::IID) return rtl::ProvideInterface<IDBLocateObject>(this, obj);
  return rtl::TInterfacedObject::GetInterface(iid, obj);
}

bool TDBLocateObjectPersist::LocateOrMove(const std::string& KeyFields, const rtl::Variant& KeyValues, uint8_t Options,
                                          uint8_t Mode, bool ToLast) {
  const bool found = LocateRecord(KeyFields, KeyValues, Options, Mode);
  if (!found) {
    rtl::TClientDataSet* dataSet = GetDataSet();
    // A missing or closed data set is not moved, and the result is false either way.
    if (dataSet != nullptr && dataSet->Active()) {
      if (ToLast)
        dataSet->Last();
      else
        dataSet->First();
    }
  }
  return found;
}

rtl::IntfRef<IDBLocateObject> CreateLocateObject() {
  return rtl::IntfRef<IDBLocateObject>(rtl::New<TDBLocateObjectPersist>());
}

void InitializeJDBLocate() { LocateObjectFactory = CreateLocateObject; }

}  // namespace bank
