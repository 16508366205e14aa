// The exports of the mazorders deliverable.
#include "common/LoadTimeUnits.h"
#include "common/Refusals.h"

extern constinit const bank::PluginIdentity kPlugin{1, "MAZORDERS.DLL  [2012-06-08]",
                                                    bank::LoadTimeUnitsOf("mazorders")};

// This deliverable exports only.
BANK_EXPORT void ReadFromFile(BSTR /*FileName*/, BSTR* /*XMLData*/, BSTR* /*Errors*/) {
  bank::RunExport([] { bank::ShowImportRefusal(); });
}
