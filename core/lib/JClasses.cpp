#include "lib/JClasses.h"

#include "platform/SystemCalls.h"

namespace bank {
namespace {

// A blank, the maker's brand in parentheses, a blank, then the format.
constexpr const char* kPrintFooterText = " (Bank Plug-ins) Wydrukowano programem %s %s firmy %s (wer.%s) %s";

}  // namespace

constinit rtl::IntfRef<IAppSupport> AppSupport;
constinit rtl::IntfRef<IUserDialogs> UserDialogs;
constinit rtl::IntfRef<IAppLanguages> AppLanguages;

std::string& PrintFooterText() {
  static std::string text;
  return text;
}

// --- TJmInterfacedComponent ---

TJmInterfacedComponent::TJmInterfacedComponent(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TJmInterfacedComponent::~TJmInterfacedComponent() {
  // Out of the owner's list before the owner is released: a release that
  // frees a counting owner must not find this component among its own.
  RemoveFromOwner();
  ownerUnknown_.reset();
}

void TJmInterfacedComponent::AfterConstruction() {
  rtl::TComponent::AfterConstruction();
  if (Owner() != nullptr) rtl::Supports(static_cast<rtl::TObject*>(Owner()), ownerUnknown_);
}

int32_t TJmInterfacedComponent::AddRef() {
  if (ownerUnknown_) {
    heldThroughOwner_.fetch_add(1);
    return ownerUnknown_->_AddRef();
  }
  if (refCounted_) return refCount_.fetch_add(1) + 1;
  return rtl::TComponent::_AddRef();
}

int32_t TJmInterfacedComponent::Release() {
  if (ownerUnknown_) {
    int32_t held = heldThroughOwner_.load();
    while (held > 0 && !heldThroughOwner_.compare_exchange_weak(held, held - 1)) {
    }
    return ownerUnknown_->_Release();
  }
  if (refCounted_) {
    const int32_t count = refCount_.fetch_sub(1) - 1;
    if (count == 0) rtl::FreeObject(this);
    return count;
  }
  return rtl::TComponent::_Release();
}

void TJmInterfacedComponent::OwnerDestroying() {
  const int32_t held = heldThroughOwner_.exchange(0);
  if (held <= 0) {
    rtl::TComponent::OwnerDestroying();
    return;
  }
  // The owner is within its destructor and counts nothing any more.
  ownerUnknown_.reset();
  refCounted_ = true;
  refCount_.store(held);
}

// --- TApplicationSupportClass ---

bool TApplicationSupportClass::GetInterface(const rtl::TGUID& iid, void** obj) {
  if (iid == IAppSupport::IID) return rtl::ProvideInterface<IAppSupport>(this, obj);
  return rtl::TInterfacedObject::GetInterface(iid, obj);
}

bool TApplicationSupportClass::DebuggerAttached() { return rtl::system::DebuggerAttached(); }

// --- the unit ---

void InitializeJClasses() {
  PrintFooterText() = kPrintFooterText;
  rtl::StoreService(AppSupport, rtl::New<TApplicationSupportClass>());
  rtl::StoreService(AppLanguages, rtl::New<TAppLanguagesPersist>());
  // UserDialogs is left as it is: nothing in the system installs a service.
}

void FinalizeJClasses() {
  AppLanguages.reset();
  UserDialogs.reset();
  AppSupport.reset();
  PrintFooterText().clear();
}

}  // namespace bank
