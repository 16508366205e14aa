// The data module of the quoted-field plug-in: cdsData, into which an export
// loads the host's payments, and cdsImport, which an import of a tagged
// statement fills. A tagged statement is text lines: "#DATA#" gives the
// statement date, "#SALDO#" a balance (skipped), and each "#OPERACJA#" one
// operation in quoted columns (TaggedColumns.h):
//
//   #DATA# "01.08.2012"
//   #SALDO# "1 000,00"
//   #OPERACJA# "-12,30" "Opłata" "" "X1"
//   #OPERACJA# "1 234,56" "Wpłata" "" "X2" "02.08.2012"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ClientDataSet.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/StringList.h"

namespace bank {

// One parsed operation. One record serves a whole import: the fields a line
// does not set keep their value from the lines before.
struct TQLKBankImportRec {
  int32_t CounterpartyId = 0;
  rtl::TDateTime Date = 0;  // 0: no date read yet
  rtl::Currency Amount;
  int32_t Month = 0;
  int32_t Year = 0;
  int32_t BankId = 0;
  std::string Description;
  std::string SubAccount;
  std::string Guid;
  std::string FourthColumn;  // kept, never sent
  int32_t Income = 0;
};

// The bank identifier of every imported record: the statement names no bank,
// so the records go out with "none", as the month and year do.
inline constexpr int32_t kNoBank = 0;

class TD_Modul {
 public:
  // cdsImport's ten persistent fields defined (idnkontrah, kwota, data, mc,
  // rok, opis, GUID, subkonto, idnbank, dochod), both data sets closed.
  TD_Modul();
  TD_Modul(const TD_Modul&) = delete;
  TD_Modul& operator=(const TD_Modul&) = delete;

  // Imports the file (a 1250 name) into cdsImport, created afresh, and stores
  // its packet in XMLData. Flag is not read. A name of fewer than three
  // characters is first offered to the user-dialog service, when one is
  // installed. Raises, with XMLData empty, for a file that cannot be opened,
  // a file with bytes after a NUL (which its lines would leave out), a date
  // or amount that does not convert, a date that does not exist, and an
  // operation line with fewer than four columns. Records are in file order.
  void ImportBankFile(std::string FileName, bool Flag, std::u16string& XMLData);

  // Parses the line Line of Lines, the one at LineIndex; a "#DATA#" or
  // "#SALDO#" line goes on to the following line, moving LineIndex. A tag
  // line with nothing after it is read as if an untagged line followed. An
  // operation sets CounterpartyId to -1, the amount and income flag, the
  // description (column 2) and the fourth column, and the running date from
  // a fifth column that is not empty.
  void ParseLine(std::string_view Line, const rtl::TStringList& Lines, TQLKBankImportRec& Rec);

  rtl::TClientDataSet cdsData;
  rtl::TClientDataSet cdsImport;

 private:
  // The line after the current one, which LineIndex then names; empty past the last.
  std::string_view NextLine(const rtl::TStringList& Lines);
  void InsertRecord(const TQLKBankImportRec& Rec);

  // The index, from 0, of the line being parsed.
  int32_t LineIndex = 0;
};

}  // namespace bank
