// The exports of the eurotransfer deliverable.
#include "common/LoadTimeUnits.h"
#include "common/Refusals.h"

extern constinit const bank::PluginIdentity kPlugin{1, "EUROTRANSFER.DLL  [2013-10-25]",
                                                    bank::LoadTimeUnitsOf("eurotransfer")};

// This deliverable exports only.
BANK_EXPORT void ReadFromFile(BSTR /*FileName*/, BSTR* /*XMLData*/, BSTR* /*Errors*/) {
  bank::RunExport([] { bank::ShowImportRefusal(); });
}
