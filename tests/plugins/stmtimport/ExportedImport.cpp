/*
 * Runs the statement import the way the host runs it: the path becomes a BSTR, a reader configured
 * like the plug-in's reads the file through ReadFromFileWith inside RunExport, and the failure
 * message is taken from LastFailure afterwards. Outcome converts packet and errors to ANSI text
 * and releases both BSTRs, so a caller must not use them after passing them in.
 */
#include "plugins/stmtimport/ExportedImport.h"

#include <string_view>

#include "RaisedFailures.h"
#include "framework/ExportContract.h"
#include "framework/PersistExports.h"
#include "platform/CodePage.h"
#include "stmtimport/C_Mt94x.h"

namespace exported {

literal::ImportOutcome Outcome(BSTR xml, BSTR errors, std::string failure) {
  literal::ImportOutcome outcome;
  // failed depends on the message alone: an empty failure text counts as success.
  outcome.failed = !failure.empty();
  outcome.failure = std::move(failure);
  outcome.packet = rtl::WideToAnsi(std::u16string_view(xml, SysStringLen(xml)));
  outcome.errors = rtl::WideToAnsi(std::u16string_view(errors, SysStringLen(errors)));
  SysFreeString(xml);
  SysFreeString(errors);
  return outcome;
}

BSTR FileNameOf(const std::string& path) {
  const std::u16string name = rtl::AnsiToWide(path);
  return SysAllocStringLen(name.data(), static_cast<uint32_t>(name.size()));
}

literal::ImportOutcome ImportThroughTheExport(const std::string& path, int accountLookupMode) {
  BSTR fileName = FileNameOf(path);
  BSTR xml = nullptr;
  BSTR errors = nullptr;
  // On Windows a failed export leaves with a structured exception besides
  // its message: seen and continued here, as a host's handler would.
  const bank::test::RaisedFailures raised;
  bank::RunExport([&] {
    bank::TMT940 reader;
    reader.RecordSeparator = ":61:";
    reader.AccountLookupMode = accountLookupMode;
    bank::ReadFromFileWith(reader, fileName, &xml, &errors);
  });
  SysFreeString(fileName);
  // LastFailure is read only after RunExport returns; it is empty when the import ended without a
  // failure.
  return Outcome(xml, errors, bank::LastFailure());
}

}  // namespace exported
