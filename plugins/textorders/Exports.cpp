// The exports of the textorders deliverable.
#include "common/LoadTimeUnits.h"

extern constinit const bank::PluginIdentity kPlugin{5, "TEXTORDERS.DLL [2012-08-01]",
                                                    bank::LoadTimeUnitsOf("textorders")};
