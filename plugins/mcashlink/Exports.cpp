// The exports of the mcashlink deliverable.
#include "common/LoadTimeUnits.h"

extern const bank::PluginIdentity kPlugin{1, "MCASHLINK.DLL  [2007-10-11]", bank::kLoadTimeUnits};
