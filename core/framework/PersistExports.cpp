/*
 * Carries the host's strings into and out of a format object. The read path always stores the
 * error text, whether the import succeeds or throws, and stores the packet only when the import
 * returns one. The write paths load the packet before saving. One of them turns a failed save into
 * a message instead of an exception.
 */
#include "framework/PersistExports.h"

#include <string>

#include "framework/ExportContract.h"

namespace bank {

template <class... WholeText>
void ReadFromFileWith(TDLLBankImportExportPersistOf<WholeText...>& format, BSTR FileName, BSTR* XMLData, BSTR* Errors) {
  RequireVariable(XMLData, "XMLData");
  RequireVariable(Errors, "Errors");
  // Errors is emptied before the import runs, so a failure that comes before any record is refused
  // leaves it empty and not stale.
  StoreWide(Errors, u"");
  // The pipeline sets the packet only once it is ready, and a packet is never
  // empty: an empty one here means the caller's value stays.
  rtl::WideString packet;
  rtl::WideString errors;
  try {
    format.ImportFromFile(CopyFileName(FileName), packet, errors);
  } catch (...) {
    // The refused record texts gathered so far still reach the host before the exception goes on.
    StoreOwnWide(Errors, std::move(errors));
    throw;
  }
  if (!packet.empty()) StoreOwnWide(XMLData, std::move(packet));
  StoreOwnWide(Errors, std::move(errors));
}

template <class... WholeText>
void WriteToFileWith(TDLLBankImportExportPersistOf<WholeText...>& format, BSTR XMLData, BSTR FileName) {
  format.LoadFromXML(CopyPacket(XMLData));
  format.SaveToFile(CopyFileName(FileName));
}

template <class... WholeText>
void WriteToFileGuarded(TDLLBankImportExportPersistOf<WholeText...>& format, BSTR XMLData, BSTR FileName) {
  format.LoadFromXML(CopyPacket(XMLData));
  try {
    format.SaveToFile(CopyFileName(FileName));
  } catch (...) {
    ShowWriteFailure();
  }
}

// Instantiations for the two base-class variants; the plain write is made only for the current
// variant.
template void ReadFromFileWith(TDLLBankImportExportPersist&, BSTR, BSTR*, BSTR*);
template void ReadFromFileWith(older::TDLLBankImportExportPersist&, BSTR, BSTR*, BSTR*);
template void WriteToFileWith(TDLLBankImportExportPersist&, BSTR, BSTR);
template void WriteToFileGuarded(TDLLBankImportExportPersist&, BSTR, BSTR);
template void WriteToFileGuarded(older::TDLLBankImportExportPersist&, BSTR, BSTR);

}  // namespace bank
