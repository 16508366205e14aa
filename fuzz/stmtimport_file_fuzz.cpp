// Fuzz target for the whole statement import of a file: the import text made
// from the file, every record text parsed, the packet and the error text, as
// ReadFromFile hands them to the host.
//
// Input: one byte that chooses the account lookup mode, then the file's bytes.
//
// The import must give exactly what its literal form gives (the steps written
// out the plain way, tests/plugins/stmtimport/LiteralImport.h): the same
// packet, the same error text, the same failure. Any difference aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "FuzzFolder.h"
#include "lib/JPolish.h"
#include "plugins/stmtimport/ExportedImport.h"
#include "plugins/stmtimport/LiteralImport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bank::BuildCodePageTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int mode = data[0] % 3;
  const std::string path = fuzz::FileIn("stmtimport_file_fuzz", "statement.sta");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
  }

  const literal::ImportOutcome got = exported::ImportThroughTheExport(path, mode);
  if (!(got == literal::ImportStatement(bytes, mode))) std::abort();
  return 0;
}
