/*
 * Carries the base behaviour of persistent objects and components. Assign dispatches to the
 * source's AssignTo, whose default raises an EConvertError naming both classes. A component joins
 * its owner's component list when made. When destroyed, it detaches and frees each owned
 * component, the last first, and then leaves its own owner.
 */
#include "platform/Component.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/PublishedProperties.h"
#include "platform/Text.h"

namespace rtl {
namespace {

const TPropList kNoProperties;

}  // namespace

void TPersistent::Assign(TPersistent* Source) {
  // AssignError always throws, so a null source never reaches the call below.
  if (Source == nullptr) AssignError(nullptr);
  // The source decides how to copy itself; one that cannot do so makes the destination raise, with
  // the source's class name in the text.
  Source->AssignTo(this);
}

const TPropList& TPersistent::PublishedProperties() const { return kNoProperties; }

const TPropList& PublishedPropertiesOf(const TObject* object) {
  const auto* persistent = dynamic_cast<const TPersistent*>(object);
  // An object that is not persistent gets the empty list.
  return persistent != nullptr ? persistent->PublishedProperties() : kNoProperties;
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* Source) const {
  const std::string_view sourceName = Source != nullptr ? Source->ClassName() : "nil";
  throw EConvertError(Format("Cannot assign a %s to a %s", {sourceName, ClassName()}));
}

TComponent::TComponent(TComponent* owner) {
  if (owner == nullptr) return;
  owner->components_.push_back(this);
  owner_ = owner;
}

TComponent::~TComponent() {
  while (!components_.empty()) {
    TComponent* component = components_.back();
    // The child leaves the list and loses its owner before it is freed. Its own RemoveFromOwner
    // then returns early instead of searching the list.
    components_.pop_back();
    component->owner_ = nullptr;
    try {
      component->OwnerDestroying();
    } catch (...) {
      // A component that refuses to go is the owner's no longer; nothing may
      // leave a destructor.
    }
  }
  // Only after the children are gone does the component leave its own owner.
  RemoveFromOwner();
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError(Format("List index out of bounds (%d)", {int64_t{index}}));
  return components_[static_cast<size_t>(index)];
}

bool TComponent::GetInterface(const TGUID& iid, void** obj) {
  // IInterface is answered by the component itself; every other interface goes to TPersistent.
  if (iid == IInterface::IID) return ProvideInterface<IInterface>(this, obj);
  return TPersistent::GetInterface(iid, obj);
}

int32_t TComponent::QueryInterface(const TGUID& iid, void** obj) { return AnswerQuery(*this, iid, obj); }

void TComponent::OwnerDestroying() { FreeObject(this); }

void TComponent::RemoveFromOwner() noexcept {
  if (owner_ == nullptr) return;
  auto& siblings = owner_->components_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  owner_ = nullptr;
}

}  // namespace rtl
