// The exports of the mcashlink deliverable.
#include "common/LoadTimeUnits.h"
#include "framework/PersistExports.h"
#include "mcashlink/C_multi.h"

extern constinit const bank::PluginIdentity kPlugin{1, "MCASHLINK.DLL  [2007-10-11]",
                                                    bank::kDefaultUnits};

// Payments to the bank: Elixir-O lines, or an MT100 file for a foreign currency.
BANK_EXPORT void WriteToFile(BSTR XMLData, BSTR FileName) {
  bank::RunExport([&] {
    bank::TMultiCash format;
    // The export always writes the beneficiary joined and wrapped.
    format.KeepNameLines = false;
    bank::WriteToFileWith(format, XMLData, FileName);
  });
}

// Elixir-O lines from the bank, one record text per line.
BANK_EXPORT void ReadFromFile(BSTR FileName, BSTR* XMLData, BSTR* Errors) {
  bank::RunExport([&] {
    bank::TMultiCash format;
    format.RecordSeparator.clear();
    bank::ReadFromFileWith(format, FileName, XMLData, Errors);
  });
}
