// The units whose load-time state each deliverable builds when it is loaded,
// in load order, and frees in the reverse order when it is unloaded.
//
// Two units fill the translation global AppLanguages, and the one that loads
// later wins: in stmtimport the data-set unit (JDBLanguages) loads after
// JClasses and its service stays; in the other five it loads before and
// JClasses replaces it at once with the default service.
//
// The date lists come first, after the initialised texts; the time-span
// presets and the duration formatter come after the sort agent and before
// the serializer.
#pragma once

#include "framework/ExportContract.h"
#include "lib/JClasses.h"
#include "lib/JConsts.h"
#include "lib/JDBLanguages.h"
#include "lib/JDBLocate.h"
#include "lib/JDateUtils.h"
#include "lib/JIndex.h"
#include "lib/JPolish.h"
#include "lib/JTimeUtils.h"
#include "lib/JmStoreUtils.h"
#include "lib/JmTimeUtils.h"

namespace bank {

inline constexpr LoadTimeUnit kJConsts{"JConsts", InitializeJConsts, FinalizeJConsts};
inline constexpr LoadTimeUnit kJDateUtils{"JDateUtils", InitializeJDateUtils, FinalizeJDateUtils};
inline constexpr LoadTimeUnit kJClasses{"JClasses", InitializeJClasses, FinalizeJClasses};
inline constexpr LoadTimeUnit kJDBLocate{"JDBLocate", InitializeJDBLocate, nullptr};
inline constexpr LoadTimeUnit kJIndex{"JIndex", InitializeJIndex, FinalizeJIndex};
inline constexpr LoadTimeUnit kJTimeUtils{"JTimeUtils", InitializeJTimeUtils, FinalizeJTimeUtils};
inline constexpr LoadTimeUnit kJmTimeUtils{"JmTimeUtils", InitializeJmTimeUtils, FinalizeJmTimeUtils};
inline constexpr LoadTimeUnit kJmStoreUtils{"JmStoreUtils", InitializeJmStoreUtils, FinalizeJmStoreUtils};
inline constexpr LoadTimeUnit kJDBLanguages{"JDBLanguages", InitializeJDBLanguages, FinalizeJDBLanguages};
inline constexpr LoadTimeUnit kJPolish{"JPolish", BuildCodePageTables, FreeCodePageTables};

// stmtimport: the data-set translation service stays.
inline constexpr LoadTimeUnit kStmtImportUnits[] = {
    kJConsts, kJDateUtils, kJClasses,     kJDBLocate,    kJIndex,
    kJTimeUtils, kJmTimeUtils, kJmStoreUtils, kJDBLanguages, kJPolish,
};

// mcashlink, mazorders, eurotransfer, netorders and textorders: the default
// translation service stays.
inline constexpr LoadTimeUnit kDefaultUnits[] = {
    kJConsts, kJDateUtils, kJDBLanguages, kJClasses,     kJDBLocate,
    kJIndex,  kJTimeUtils, kJmTimeUtils,  kJmStoreUtils, kJPolish,
};

}  // namespace bank
