// The exports of the textorders deliverable.
#include "common/LoadTimeUnits.h"
#include "textorders/ProjectUnit.h"

extern constinit const bank::PluginIdentity kPlugin{5, "TEXTORDERS.DLL [2012-08-01]",
                                                    bank::kDefaultUnits};

// Quoted-field order lines from the host's payments, in the code page that textorders.ini chooses.
BANK_EXPORT void WriteToFile(BSTR XMLData, BSTR FileName) {
  bank::RunExport([&] { bank::WriteOrders(XMLData, FileName); });
}

// A tagged statement text into records. Flag is a Boolean byte that nothing
// reads; taking it as a byte keeps any value the host passes well defined.
BANK_EXPORT void DLL_ImportFromFile(BSTR FileName, uint8_t Flag, BSTR* XMLData) {
  bank::RunExport([&] { bank::ImportStatement(FileName, Flag != 0, XMLData); });
}
