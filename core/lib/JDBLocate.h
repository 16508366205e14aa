// The locate-object service and its factory hook. The hook is set when the
// library loads and, like the rest of this unit, is not reset at unload;
// nothing in the system calls it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ClientDataSet.h"
#include "platform/Interfaces.h"
#include "platform/Variant.h"

namespace bank {

// Finds a record in a data set, or moves to one of its ends when it cannot.
class IDBLocateObject : public virtual rtl::IInterface {
 public:
  static constexpr rtl::TGUID IID = rtl::GuidFromText("{CDC28AF5-C40C-4ABC-8513-52781D4615C0}");
  // The data set worked on, or none.
  virtual rtl::TClientDataSet* GetDataSet() = 0;
  virtual bool CanLocate() = 0;
  virtual void BeginLocate() = 0;
  virtual void EndLocate() = 0;
  virtual bool LocateRecord(const std::string& KeyFields, const rtl::Variant& KeyValues, uint8_t Options,
                            uint8_t Mode) = 0;
  // LocateRecord; when it fails on an open data set, the data set moves to
  // its last record (ToLast) or its first. The result is LocateRecord's.
  virtual bool LocateOrMove(const std::string& KeyFields, const rtl::Variant& KeyValues, uint8_t Options, uint8_t Mode,
                            bool ToLast) = 0;

 protected:
  ~IDBLocateObject() = default;
};

// The default service: no data set, and nothing is ever found.
class TDBLocateObjectPersist : public rtl::TInterfacedObject, public IDBLocateObject {
 public:
  std::string_view ClassName() const override { return "TDBLocateObjectPersist"; }
  bool GetInterface(const rtl::TGUID& iid, void** obj) override;

  rtl::TClientDataSet* GetDataSet() override { return nullptr; }
  bool CanLocate() override { return true; }
  void BeginLocate() override {}
  void EndLocate() override {}
  bool LocateRecord(const std::string&, const rtl::Variant&, uint8_t, uint8_t) override { return false; }
  bool LocateOrMove(const std::string& KeyFields, const rtl::Variant& KeyValues, uint8_t Options, uint8_t Mode,
                    bool ToLast) override;
};

using TLocateObjectFactory = rtl::IntfRef<IDBLocateObject> (*)();

// Empty until the library loads.
extern TLocateObjectFactory LocateObjectFactory;
// A new TDBLocateObjectPersist.
rtl::IntfRef<IDBLocateObject> CreateLocateObject();

// The unit's load step; it has no unload step.
void InitializeJDBLocate();

}  // namespace bank
