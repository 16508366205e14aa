/*
 * Creates the one global sort agent at load and frees it at unload. The global is cleared before
 * the agent is freed, so it never points at a freed agent.
 */
#include "lib/JIndex.h"

namespace bank {

constinit TDBSortAgent* SortAgent = nullptr;

TDBSortAgent::TDBSortAgent()
    : indexFields_(std::make_unique<rtl::TStringList>()),
      descFields_(std::make_unique<rtl::TStringList>()),
      caseInsFields_(std::make_unique<rtl::TStringList>()) {}

TDBSortAgent::~TDBSortAgent() {
  indexFields_.reset();
  descFields_.reset();
  caseInsFields_.reset();
}

void InitializeJIndex() { SortAgent = rtl::New<TDBSortAgent>(); }

void FinalizeJIndex() {
  TDBSortAgent* agent = SortAgent;
  SortAgent = nullptr;
  rtl::FreeObject(agent);
}

}  // namespace bank
