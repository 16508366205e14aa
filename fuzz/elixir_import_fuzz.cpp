// Fuzz target for the Elixir-O line reader: the input is a bank file, read
// line by line into one transfer data set as an import does. A line is
// accepted, refused, or ends the import with a conversion error; nothing
// else may escape. The records of an import that ends normally must make a
// packet that reads back with the same number of records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/D_DLLBankImportExportPersist.h"
#include "mcashlink/C_multi.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePage.h"
#include "platform/DataPacket.h"
#include "platform/Exceptions.h"
#include "platform/StringList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rtl::TStringList lines;
  lines.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  bank::TMultiCash format;
  bank::TDDLLBankImportExportPersist module;
  rtl::TClientDataSet& dataSet = module.CdsImportExport;
  dataSet.CreateDataSet();
  for (const std::string& line : lines) {
    const int before = dataSet.RecordCount();
    bool accepted = false;
    try {
      accepted = format.ImportElixirLine(line, dataSet);
    } catch (const rtl::EConvertError&) {
      return 0;  // the import ends here, without a packet
    }
    // A short line is always passed over; a refused line adds nothing.
    if (line.size() < 5 && !accepted) std::abort();
    if (!accepted && dataSet.RecordCount() != before) std::abort();
    if (dataSet.RecordCount() > before + 1) std::abort();
  }
  rtl::TClientDataSet again;
  rtl::ReadDataPacket(again, rtl::WriteDataPacket(dataSet));  // anything it raises is a fault
  if (again.RecordCount() != dataSet.RecordCount()) std::abort();
  return 0;
}
