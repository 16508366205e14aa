// The exports of the stmtimport deliverable.
#include "common/LoadTimeUnits.h"
#include "common/Refusals.h"
#include "framework/PersistExports.h"
#include "stmtimport/C_Mt94x.h"

extern constinit const bank::PluginIdentity kPlugin{1, "STMTIMPORT.DLL  [2010-04-02]",
                                                    bank::kStmtImportUnits};

// This deliverable imports only.
BANK_EXPORT void WriteToFile(BSTR /*XMLData*/, BSTR /*FileName*/) {
  bank::RunExport([] { bank::ShowExportRefusal(); });
}

// Reads an MT940 statement file: one record text per statement line (the
// file cut before every ":61:"), read with the free-text account lookup.
BANK_EXPORT void ReadFromFile(BSTR FileName, BSTR* XMLData, BSTR* Errors) {
  bank::RunExport([&] {
    bank::TMT940 reader;
    reader.RecordSeparator = ":61:";
    reader.AccountLookupMode = 1;
    bank::ReadFromFileWith(reader, FileName, XMLData, Errors);
  });
}
