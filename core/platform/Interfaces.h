// Reference-counted interfaces and the objects that implement them, as the
// in-house services use them:
// - an interface is an abstract class that derives virtually from
//   IInterface and names its identifier as IID (an interface without an
//   identifier cannot be asked for);
// - IntfRef holds one counted reference, as an interface variable does:
//   storing a reference counts the new object before releasing the old one;
// - objects are made with New, which runs AfterConstruction once the
//   constructors have finished, and freed with FreeObject, which runs
//   BeforeDestruction first.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/Guid.h"

namespace rtl {

// The answers of QueryInterface.
inline constexpr int32_t kInterfaceFound = 0;
inline constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002);

class IInterface {
 public:
  static constexpr TGUID IID = GuidFromText("{00000000-0000-0000-C000-000000000046}");
  // The reference for iid, counted, in obj; kNoInterface and a null obj when
  // the object does not implement it.
  virtual int32_t QueryInterface(const TGUID& iid, void** obj) = 0;
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;

 protected:
  ~IInterface() = default;  // an object is never deleted through an interface
};

// One counted reference to an interface, or none.
template <class T>
class IntfRef {
 public:
  constexpr IntfRef() noexcept = default;
  constexpr IntfRef(std::nullptr_t) noexcept {}
  // A new reference: the object is counted.
  IntfRef(T* intf) noexcept : intf_(intf) {
    if (intf_ != nullptr) intf_->_AddRef();
  }
  IntfRef(const IntfRef& other) noexcept : IntfRef(other.intf_) {}
  IntfRef(IntfRef&& other) noexcept : intf_(std::exchange(other.intf_, nullptr)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> IntfRef(const IntfRef<U>& other)
  noexcept : IntfRef(other.get()) {}
  ~IntfRef() { reset(); }

  IntfRef& operator=(const IntfRef& other) noexcept {
    T* incoming = other.intf_;
    if (incoming != nullptr) incoming->_AddRef();
    T* old = std::exchange(intf_, incoming);
    if (old != nullptr) old->_Release();
    return *this;
  }
  IntfRef& operator=(IntfRef&& other) noexcept {
    if (this != &other) {
      T* old = std::exchange(intf_, std::exchange(other.intf_, nullptr));
      if (old != nullptr) old->_Release();
    }
    return *this;
  }

  // The variable is empty before the object is released, so whatever the
  // object's destruction reads through it finds it empty.
  void reset() noexcept {
    T* old = std::exchange(intf_, nullptr);
    if (old != nullptr) old->_Release();
  }

  // A reference that is counted already, as QueryInterface hands it out.
  static IntfRef Adopt(T* counted) noexcept {
    IntfRef ref;
    ref.intf_ = counted;
    return ref;
  }

  T* get() const noexcept { return intf_; }
  T* operator->() const noexcept { return intf_; }
  explicit operator bool() const noexcept { return intf_ != nullptr; }
  friend bool operator==(const IntfRef& a, const IntfRef& b) noexcept { return a.intf_ == b.intf_; }

 private:
  T* intf_ = nullptr;
};

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  virtual std::string_view ClassName() const { return "TObject"; }
  // Run by New after the last constructor, and by FreeObject before the destructor.
  virtual void AfterConstruction() {}
  virtual void BeforeDestruction() {}

  // The object's table of implemented interfaces: the counted reference for
  // iid in obj, or false and obj left alone.
  virtual bool GetInterface(const TGUID& iid, void** obj);
};

// For GetInterface overrides: hands out self as I, counted.
template <class I, class C>
bool ProvideInterface(C* self, void** obj) {
  I* intf = self;
  intf->_AddRef();
  *obj = intf;
  return true;
}

// Constructs a T and runs its AfterConstruction; a failure on the way frees it.
template <class T, class... Args>
T* New(Args&&... args) {
  std::unique_ptr<T> object(new T(std::forward<Args>(args)...));
  object->AfterConstruction();
  return object.release();
}

// QueryInterface answered from the object's table of interfaces.
int32_t AnswerQuery(TObject& object, const TGUID& iid, void** obj);

// BeforeDestruction, then the destructor; nothing for null. When
// BeforeDestruction refuses, the object stays as it was.
void FreeObject(TObject* object);

// The object's or interface's reference for T, or none. out is released
// before the question is asked, as an out parameter is.
template <class T>
bool Supports(IInterface* instance, IntfRef<T>& out) {
  out.reset();
  void* intf = nullptr;
  if (instance == nullptr || instance->QueryInterface(T::IID, &intf) != kInterfaceFound || intf == nullptr)
    return false;
  out = IntfRef<T>::Adopt(static_cast<T*>(intf));
  return true;
}
template <class T>
bool Supports(TObject* instance, IntfRef<T>& out) {
  out.reset();
  void* intf = nullptr;
  if (instance == nullptr || !instance->GetInterface(T::IID, &intf) || intf == nullptr) return false;
  out = IntfRef<T>::Adopt(static_cast<T*>(intf));
  return true;
}

// An object freed when the last reference to it is released. It counts 1
// while it is being constructed, so that references taken and dropped then
// do not free it; AfterConstruction brings it to 0.
class TInterfacedObject : public TObject, public virtual IInterface {
 public:
  std::string_view ClassName() const override { return "TInterfacedObject"; }
  int32_t RefCount() const noexcept { return refCount_.load(); }

  void AfterConstruction() override;
  // Raises EInvalidPointer while references are counted.
  void BeforeDestruction() override;
  bool GetInterface(const TGUID& iid, void** obj) override;

  int32_t QueryInterface(const TGUID& iid, void** obj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;

 private:
  std::atomic<int32_t> refCount_{1};
};

// Stores a new object into an interface variable: the variable is released
// first and then asks the object for T by its identifier, as a service
// global is filled. An object that does not answer to T is freed and the
// variable stays empty.
template <class T>
void StoreService(IntfRef<T>& variable, TObject* object) {
  if (!Supports(object, variable)) FreeObject(object);
}

}  // namespace rtl
