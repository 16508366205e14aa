// Fuzz target for the statement reader's parse of one record text.
//
// Input: one byte that chooses the account lookup mode, then the record text.
// When the text holds a line "---", what stands before it is the whole text
// of the import (where the closing balance is looked up) and what follows is
// the record text; otherwise the record text is its own whole text.
//
// Every record text is accepted (with or without a record), refused (and
// leaves no record), or ends the import with the run-time's conversion error
// for its dates or its counterparty identifier. Nothing else may happen, and
// the data packet of whatever was posted must still be written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/D_DLLBankImportExportPersist.h"
#include "lib/JCDS_XMLUtils.h"
#include "lib/JPolish.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "stmtimport/C_Mt94x.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bank::BuildCodePageTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string_view whole = input;
  std::string_view line = input;
  if (const size_t mark = input.find("\n---\n"); mark != std::string_view::npos) {
    whole = input.substr(0, mark);
    line = input.substr(mark + 5);
  }

  bank::TMT940 reader;
  reader.RecordSeparator = ":61:";
  reader.AccountLookupMode = data[0] % 3;
  bank::TDDLLBankImportExportPersist module;
  rtl::TClientDataSet& dataSet = module.CdsImportExport;
  dataSet.CreateDataSet();

  for (int round = 0; round < 2; ++round) {  // the second time with what the first left in the reader
    const int before = dataSet.RecordCount();
    try {
      const bool accepted = reader.ImportLine(line, dataSet, whole);
      if (dataSet.State() != rtl::TDataSetState::dsBrowse) std::abort();
      const int added = dataSet.RecordCount() - before;
      if (added < 0 || added > 1 || (!accepted && added != 0)) std::abort();
    } catch (const rtl::EConvertError&) {
      // Dates and identifiers that are no numbers or no dates end the import.
      dataSet.Cancel();
    }
  }
  (void)bank::GetDataSetXML(dataSet);
  return 0;
}
