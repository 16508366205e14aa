// The statement import as the host runs it: the plug-in's ReadFromFile,
// called in this process, and what the host holds afterwards.
#pragma once

#include <string>

#include "SysString.h"
#include "plugins/stmtimport/LiteralImport.h"

namespace exported {

// The packet and error text (both released here) and the failure message,
// as the host reads them.
literal::ImportOutcome Outcome(BSTR xml, BSTR errors, std::string failure);
// A file name as the host passes it.
BSTR FileNameOf(const std::string& path);
// ReadFromFile of the statement import with the account lookup mode given.
literal::ImportOutcome ImportThroughTheExport(const std::string& path, int accountLookupMode);

}  // namespace exported
