// The exports of the eurotransfer deliverable.
#include "common/LoadTimeUnits.h"
#include "common/Refusals.h"
#include "eurotransfer/C_Sepa.h"
#include "framework/PersistExports.h"

extern constinit const bank::PluginIdentity kPlugin{1, "EUROTRANSFER.DLL  [2013-10-25]",
                                                    bank::kDefaultUnits};

// Payments to the bank: one euro credit-transfer line each. A packet that
// cannot be read fails the export; whatever fails while the file is saved is
// shown as the write-failure message.
BANK_EXPORT void WriteToFile(BSTR XMLData, BSTR FileName) {
  bank::RunExport([&] {
    bank::eurotransfer::TDEFCOM format;
    format.KeepNameLines = false;
    bank::WriteToFileGuarded(format, XMLData, FileName);
  });
}

// This deliverable exports only.
BANK_EXPORT void ReadFromFile(BSTR /*FileName*/, BSTR* /*XMLData*/, BSTR* /*Errors*/) {
  bank::RunExport([] { bank::ShowImportRefusal(); });
}
