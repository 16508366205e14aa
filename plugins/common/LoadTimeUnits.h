// The units whose load-time state every deliverable builds when it is loaded,
// in load order, and frees in the reverse order when it is unloaded.
#pragma once

#include "framework/ExportContract.h"
#include "lib/JClasses.h"
#include "lib/JPolish.h"

namespace bank {

inline constexpr LoadTimeUnit kLoadTimeUnits[] = {
    {"JClasses", InitializeJClasses, FinalizeJClasses},
    {"JPolish", BuildCodePageTables, FreeCodePageTables},
};

}  // namespace bank
