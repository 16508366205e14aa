// The sort agent: one global object with three string lists, made when the
// library loads and freed when it unloads. Nothing in the system fills or
// reads its lists.
#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/StringList.h"

namespace bank {

class TDBSortAgent : public rtl::TPersistent {
 public:
  // The three lists, empty.
  TDBSortAgent();
  // Frees the lists in the order they were made.
  ~TDBSortAgent() override;
  std::string_view ClassName() const override { return "TDBSortAgent"; }

  // The fields to sort on, those of them sorted descending, and those
  // compared without regard to letter case.
  rtl::TStringList* IndexFields() const noexcept { return indexFields_.get(); }
  rtl::TStringList* DescFields() const noexcept { return descFields_.get(); }
  rtl::TStringList* CaseInsFields() const noexcept { return caseInsFields_.get(); }

 private:
  std::unique_ptr<rtl::TStringList> indexFields_;
  std::unique_ptr<rtl::TStringList> descFields_;
  std::unique_ptr<rtl::TStringList> caseInsFields_;
};

// The agent from load to unload; none before and after.
extern TDBSortAgent* SortAgent;

// The unit's load and unload steps.
void InitializeJIndex();
void FinalizeJIndex();

}  // namespace bank
