// What the quoted-field plug-in's exports do, around the one piece of state
// they share: the data module D_Modul, which holds nothing between calls.
#pragma once

#include <memory>

#include "SysString.h"
#include "textorders/DModule.h"

namespace bank {

// Empty at load; each export creates the data module and frees it again.
extern std::unique_ptr<TD_Modul> D_Modul;

// WriteToFile: the host's packet into cdsData, the order lines built and
// written to the file. The writer and then the data module are freed however
// the call ends.
void WriteOrders(BSTR XMLData, BSTR FileName);

// DLL_ImportFromFile: the tagged statement imported; XMLData gets the packet
// of cdsImport only when the import ends without an error. Flag is handed on.
void ImportStatement(BSTR FileName, bool Flag, BSTR* XMLData);

}  // namespace bank
