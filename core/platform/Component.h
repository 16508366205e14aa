// Persistent objects and components. A component may have an owner, which
// frees it when the owner goes; it answers to IInterface but does not count
// references (its _AddRef and _Release answer -1).
#pragma once

#include <vector>

#include "platform/Interfaces.h"

namespace rtl {

class TPropList;  // platform/PublishedProperties.h

// An object with published properties that can take the state of another.
class TPersistent : public TObject {
 public:
  std::string_view ClassName() const override { return "TPersistent"; }

  // Takes the state of Source: by default Source assigns itself to this
  // object (AssignTo), and without Source, or when neither class knows the
  // other, raises EConvertError "Cannot assign a %s to a %s" (the source's
  // class name or nil, then this object's).
  virtual void Assign(TPersistent* Source);

  // The class's published properties, its base classes' first; none here.
  virtual const TPropList& PublishedProperties() const;

 protected:
  // Gives Dest this object's state; by default refuses (AssignError).
  virtual void AssignTo(TPersistent* Dest);
  [[noreturn]] void AssignError(const TPersistent* Source) const;
};

// The published properties of any object: none for one that is not persistent.
const TPropList& PublishedPropertiesOf(const TObject* object);

class TComponent : public TPersistent, public virtual IInterface {
 public:
  // Joins the owner's components when there is an owner.
  explicit TComponent(TComponent* owner);
  // Frees the components it owns, the last first, and leaves its owner.
  ~TComponent() override;
  std::string_view ClassName() const override { return "TComponent"; }

  TComponent* Owner() const noexcept { return owner_; }
  int ComponentCount() const noexcept { return static_cast<int>(components_.size()); }
  // Raises EListError "List index out of bounds (%d)".
  TComponent* Components(int index) const;

  bool GetInterface(const TGUID& iid, void** obj) override;
  int32_t QueryInterface(const TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

 protected:
  // The owner is being destroyed and has let the component go: by default
  // the component goes with it.
  virtual void OwnerDestroying();
  // Leaves the owner's components now, ahead of the destructor.
  void RemoveFromOwner() noexcept;

 private:
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
};

}  // namespace rtl
