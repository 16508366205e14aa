// The exports of the mazorders deliverable.
#include "common/LoadTimeUnits.h"
#include "common/Refusals.h"
#include "formats/C_Defcom.h"
#include "framework/PersistExports.h"

extern constinit const bank::PluginIdentity kPlugin{1, "MAZORDERS.DLL  [2012-06-08]",
                                                    bank::kDefaultUnits};

// Payments to the bank: the order file and, beside it, the counterparty file.
// A packet that cannot be read fails the export; whatever fails while the
// files are saved is shown as the write-failure message.
BANK_EXPORT void WriteToFile(BSTR XMLData, BSTR FileName) {
  bank::RunExport([&] {
    bank::mazorders::TDEFCOM format;
    format.KeepNameLines = false;
    bank::WriteToFileGuarded(format, XMLData, FileName);
  });
}

// This deliverable exports only.
BANK_EXPORT void ReadFromFile(BSTR /*FileName*/, BSTR* /*XMLData*/, BSTR* /*Errors*/) {
  bank::RunExport([] { bank::ShowImportRefusal(); });
}
