// Collections: a persistent list that owns items of one item class. An item
// joins its collection when it is made and leaves it when it is freed.
#pragma once

#include <vector>

#include "platform/Component.h"

namespace rtl {

class TCollection;

class TCollectionItem : public TPersistent {
 public:
  // Joins collection at its end, when there is one.
  explicit TCollectionItem(TCollection* collection);
  // Leaves its collection.
  ~TCollectionItem() override;
  std::string_view ClassName() const override { return "TCollectionItem"; }

  TCollection* Collection() const noexcept { return collection_; }
  // The item's position in its collection; -1 without one.
  int Index() const;

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
};

class TCollection : public TPersistent {
 public:
  // The item class: makes an item of it in the collection.
  using TItemClass = TCollectionItem* (*)(TCollection*);
  explicit TCollection(TItemClass itemClass) : itemClass_(itemClass) {}
  // Frees the items, the last first.
  ~TCollection() override;
  std::string_view ClassName() const override { return "TCollection"; }

  // A new item of the item class, at the end.
  TCollectionItem* Add();
  // Frees every item, the last first.
  void Clear();
  // Nested updates: changes made between them count as one.
  void BeginUpdate() noexcept { ++updateCount_; }
  void EndUpdate() noexcept { --updateCount_; }
  int UpdateCount() const noexcept { return updateCount_; }

  int Count() const noexcept { return static_cast<int>(items_.size()); }
  // Raises EListError "List index out of bounds (%d)".
  TCollectionItem* Items(int index) const;

 private:
  friend class TCollectionItem;
  TItemClass itemClass_;
  std::vector<TCollectionItem*> items_;
  int updateCount_ = 0;
};

// The item class of T, made as New makes it.
template <class T>
TCollectionItem* ItemClassOf(TCollection* collection) {
  return New<T>(collection);
}

}  // namespace rtl
