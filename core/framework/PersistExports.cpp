#include "framework/PersistExports.h"

#include <string>

#include "framework/ExportContract.h"

namespace bank {

void ReadFromFileWith(TDLLBankImportExportPersist& format, BSTR FileName, BSTR* XMLData, BSTR* Errors) {
  RequireVariable(XMLData, "XMLData");
  RequireVariable(Errors, "Errors");
  StoreWide(Errors, u"");
  // The pipeline sets the packet only once it is ready, and a packet is never
  // empty: an empty one here means the caller's value stays.
  std::u16string packet;
  std::u16string errors;
  try {
    format.ImportFromFile(CopyFileName(FileName), packet, errors);
  } catch (...) {
    StoreWide(Errors, errors);
    throw;
  }
  if (!packet.empty()) StoreWide(XMLData, packet);
  StoreWide(Errors, errors);
}

void WriteToFileWith(TDLLBankImportExportPersist& format, BSTR XMLData, BSTR FileName) {
  format.LoadFromXML(CopyWide(XMLData));
  format.SaveToFile(CopyFileName(FileName));
}

}  // namespace bank
