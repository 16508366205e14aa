// The statement import written out step by step, the plain way: a line list
// whose text is taken and set again after every cleaning step, record texts
// parsed with 1-based searches and windows that copy, a record kept as a
// table of field values, and a packet written field by field. It is slow and
// has no tricks on purpose: the real import is compared with it, byte for
// byte, over many statements (ImportComparisonTest).
//
// It follows the import as the plug-in reads today, including what the
// plug-in mends in the old steps: each import starts without a statement
// number; the amount comes from the ":61:" entry as SWIFT lays it out, and
// from the window only where the entry is laid out otherwise; a record whose
// amount neither reading finds is dropped and its text refused.
#pragma once

#include <string>
#include <string_view>

namespace literal {

// What ReadFromFile of the statement import hands the host.
struct ImportOutcome {
  bool failed = false;
  std::string failure;  // the message of the exception that ended the import (1250)
  std::string packet;   // the data packet (1250); empty when the import failed
  std::string errors;   // the error text (1250)

  friend bool operator==(const ImportOutcome&, const ImportOutcome&) = default;
};

// The import of a statement file with these bytes, as ReadFromFile of the
// statement import runs it (record separator ":61:", line feeds marked),
// with the free-text account lookup of the given mode. The code-page tables
// must be built.
ImportOutcome ImportStatement(std::string_view fileBytes, int accountLookupMode = 1);

}  // namespace literal
