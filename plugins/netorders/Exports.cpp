// The exports of the netorders deliverable.
#include "common/LoadTimeUnits.h"
#include "framework/PersistExports.h"
#include "netorders/C_KB24.h"

extern constinit const bank::PluginIdentity kPlugin{1, "NETORDERS.DLL  [2011-08-26]",
                                                    bank::kDefaultUnits};

// Payments to the bank: one seven-field line each. A packet that cannot be
// read fails the export; whatever fails while the file is saved is shown as
// the write-failure message.
BANK_EXPORT void WriteToFile(BSTR XMLData, BSTR FileName) {
  bank::RunExport([&] {
    bank::netorders::TMultiCash format;
    format.KeepNameLines = true;
    bank::WriteToFileGuarded(format, XMLData, FileName);
  });
}

// The import pipeline, whose line check refuses every line: the packet is
// always empty, and every line after the first is reported.
BANK_EXPORT void ReadFromFile(BSTR FileName, BSTR* XMLData, BSTR* Errors) {
  bank::RunExport([&] {
    bank::netorders::TMultiCash format;
    format.RecordSeparator.clear();
    bank::ReadFromFileWith(format, FileName, XMLData, Errors);
  });
}
