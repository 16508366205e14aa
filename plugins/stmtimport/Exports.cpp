// The exports of the stmtimport deliverable.
#include "common/LoadTimeUnits.h"
#include "common/Refusals.h"

extern const bank::PluginIdentity kPlugin{1, "STMTIMPORT.DLL  [2010-04-02]", bank::kLoadTimeUnits};

// This deliverable imports only.
BANK_EXPORT void WriteToFile(BSTR /*XMLData*/, BSTR /*FileName*/) {
  bank::RunExport([] { bank::ShowExportRefusal(); });
}
