// Fuzz target for the tagged statement import: the input is the statement
// file, imported as DLL_ImportFromFile imports it. It ends with a packet, or
// with the run-time's conversion error (a date or amount that is not one) or
// list index error (an operation line with too few columns), or, for a file
// with bytes after a NUL, the stream error that says they were not read;
// nothing else may escape. Every record of a packet is an operation of a non-zero amount,
// and the packet reads back with the same records.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "FuzzFolder.h"
#include "platform/CodePage.h"
#include "platform/DataPacket.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "textorders/DModule.h"

namespace {

const std::string& StatementFile() {
  static const std::string name = fuzz::FileIn("textorders_import_fuzz", "statement.txt");
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rtl::SetClock([] { return rtl::EncodeDate(2024, 2, 20) + 0.5; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(StatementFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
  }
  bank::TD_Modul module;
  std::u16string packet;
  try {
    module.ImportBankFile(StatementFile(), false, packet);
  } catch (const rtl::EConvertError&) {
    return 0;
  } catch (const rtl::EListError&) {
    return 0;
  } catch (const rtl::EStreamError&) {
    const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    if (nul == nullptr || nul + 1 == data + size) std::abort();
    return 0;
  }
  rtl::TClientDataSet again;
  rtl::ReadDataPacket(again, rtl::WideToAnsi(packet));  // anything it raises is a fault
  if (again.RecordCount() != module.cdsImport.RecordCount()) std::abort();
  for (again.First(); !again.Eof(); again.Next()) {
    if (again.FieldByName("idnkontrah").AsInteger() != -1) std::abort();
    if (!(again.FieldByName("kwota").AsFloat() > 0)) std::abort();
    if (again.FieldByName("data").AsDateTime() <= 0) std::abort();
    if (again.FieldByName("GUID").AsString().find("_-1_") == std::string::npos) std::abort();
  }
  return 0;
}
