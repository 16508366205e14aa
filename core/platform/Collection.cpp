/*
 * Keeps collection membership: an item's constructor appends it to its collection's items_ and its
 * destructor erases it, so the list follows items as they are made and freed. Add makes items
 * through the item class, and Clear relies on each freed item taking itself out of the list.
 */
#include "platform/Collection.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace rtl {

TCollectionItem::TCollectionItem(TCollection* collection) {
  if (collection == nullptr) return;
  collection->items_.push_back(this);
  collection_ = collection;
}

TCollectionItem::~TCollectionItem() {
  if (collection_ == nullptr) return;
  // Items mostly go from the end: the search starts there.
  auto& items = collection_->items_;
  // base() - 1 turns the reverse iterator of the match into the forward position of that element.
  items.erase(std::find(items.rbegin(), items.rend(), this).base() - 1);
}

int TCollectionItem::Index() const {
  if (collection_ == nullptr) return -1;
  const auto& items = collection_->items_;
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

TCollection::~TCollection() { Clear(); }

// The item class constructs the item, and the item's constructor appends it to items_.
TCollectionItem* TCollection::Add() { return itemClass_(this); }

void TCollection::Clear() {
  while (!items_.empty()) FreeObject(items_.back());
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {int64_t{index}}));
  return items_[static_cast<size_t>(index)];
}

}  // namespace rtl
