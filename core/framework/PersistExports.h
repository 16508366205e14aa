// ReadFromFile and WriteToFile of the deliverables built on the framework
// base class: the host's strings in and out of a format object that the
// export has created and set up.
#pragma once

#include "SysString.h"
#include "framework/C_DLLBankImportExportPersist.h"

namespace bank {

// Runs the import pipeline on the host's variables: Errors is released and
// emptied first; XMLData is replaced only when the packet is ready; when the
// import fails, Errors keeps the refused record texts gathered so far and
// the failure goes on to the boundary guard.
void ReadFromFileWith(TDLLBankImportExportPersist& format, BSTR FileName, BSTR* XMLData, BSTR* Errors);

// LoadFromXML with the packet, then SaveToFile with the file name.
void WriteToFileWith(TDLLBankImportExportPersist& format, BSTR XMLData, BSTR FileName);

}  // namespace bank
