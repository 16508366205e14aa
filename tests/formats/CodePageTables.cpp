// The code-page tables are load-time state of a plug-in; the format tests
// build them once for the whole test program, as loading a plug-in does.
#include <gtest/gtest.h>

#include "lib/JPolish.h"

namespace {

class CodePageTables : public testing::Environment {
 public:
  void SetUp() override { bank::BuildCodePageTables(); }
  void TearDown() override { bank::FreeCodePageTables(); }
};

const testing::Environment* const kCodePageTables = testing::AddGlobalTestEnvironment(new CodePageTables);

}  // namespace
