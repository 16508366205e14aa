// The exports of the netorders deliverable.
#include "common/LoadTimeUnits.h"

extern constinit const bank::PluginIdentity kPlugin{1, "NETORDERS.DLL  [2011-08-26]",
                                                    bank::LoadTimeUnitsOf("netorders")};
