// ReadFromFile and WriteToFile of the deliverables built on the framework
// base class: the host's strings in and out of a format object that the
// export has created and set up. Each works with both variants of the base
// class.
#pragma once

#include "SysString.h"
#include "framework/C_DLLBankImportExportPersist.h"

namespace bank {

// Runs the import pipeline on the host's variables: Errors is released and
// emptied first; XMLData is replaced only when the packet is ready; when the
// import fails, Errors keeps the refused record texts gathered so far and
// the failure goes on to the boundary guard.
template <class... WholeText>
void ReadFromFileWith(TDLLBankImportExportPersistOf<WholeText...>& format, BSTR FileName, BSTR* XMLData, BSTR* Errors);

// LoadFromXML with the packet (an empty one refused, CopyPacket), then
// SaveToFile with the file name.
template <class... WholeText>
void WriteToFileWith(TDLLBankImportExportPersistOf<WholeText...>& format, BSTR XMLData, BSTR FileName);

// LoadFromXML with the packet (an empty one refused, CopyPacket), whose
// failure goes on to the boundary guard;
// then the file name and SaveToFile under a guard of their own: whatever
// fails there is shown as the write-failure message and the export ends normally.
template <class... WholeText>
void WriteToFileGuarded(TDLLBankImportExportPersistOf<WholeText...>& format, BSTR XMLData, BSTR FileName);

}  // namespace bank
