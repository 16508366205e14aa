// Fuzz target for the order class's statement-line parser: the input is a
// statement file, read line by line into one transfer data set as its import
// does. A line is accepted (with or without a record), refused (without one),
// or ends the import with a conversion error, and then the record it began
// is gone. Nothing else may happen; the records posted must make a packet
// that reads back with the same number of records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/C_Defcom.h"
#include "framework/D_DLLBankImportExportPersist.h"
#include "lib/JPolish.h"
#include "platform/ClientDataSet.h"
#include "platform/DataPacket.h"
#include "platform/Exceptions.h"
#include "platform/StringList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bank::BuildCodePageTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rtl::TStringList lines;
  lines.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  bank::mazorders::TDEFCOM format;
  bank::TDDLLBankImportExportPersist module;
  rtl::TClientDataSet& dataSet = module.CdsImportExport;
  dataSet.CreateDataSet();
  for (const std::string& line : lines) {
    const int before = dataSet.RecordCount();
    try {
      const bool accepted = format.ImportLine(line, dataSet);
      if (!accepted && dataSet.RecordCount() != before) std::abort();
      if (dataSet.RecordCount() > before + 1) std::abort();
    } catch (const rtl::EConvertError&) {
      // The import ends here; the record begun must not be left open.
      if (dataSet.State() != rtl::TDataSetState::dsBrowse || dataSet.RecordCount() != before) std::abort();
      break;
    }
    if (dataSet.State() != rtl::TDataSetState::dsBrowse) std::abort();
  }
  rtl::TClientDataSet again;
  rtl::ReadDataPacket(again, rtl::WriteDataPacket(dataSet));  // anything it raises is a fault
  if (again.RecordCount() != dataSet.RecordCount()) std::abort();
  return 0;
}
