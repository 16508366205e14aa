// The Mazovia order class. From the host's transfer records it writes two
// pipe-separated files in the Mazovia code page: the order file, one payment
// order per record, and the counterparty file, one counterparty per record,
// saved beside the order file as "kontrah_" and the order file's name. Its
// import side reads MT940-style statement lines whose ":86" details mark
// their sub-fields with "^"; no export reaches it.
//
// The class is written once for both variants of the base class: the order
// plug-in uses it on the older one (mazorders::TDEFCOM), and the euro
// transfer plug-in derives its own TDEFCOM from it on the newer one and
// replaces the record builder (DataSetToList) alone.
#pragma once

#include <string>
#include <string_view>

#include "framework/C_DLLBankImportExportPersist.h"
#include "platform/ClientDataSet.h"
#include "platform/StringList.h"

namespace bank {

// The statement number of the statement-line parser: taken from the last
// record text that held ":28C", kept from one import to the next. Its own,
// not the MT940 reader's.
namespace defcom {
extern std::string StatementNo;
}  // namespace defcom

template <class... WholeText>
class TDEFCOMOf : public TDLLBankImportExportPersistOf<WholeText...> {
 public:
  // KeepNameLines on (nothing here reads it), RecordSeparator empty, no counterparties.
  TDEFCOMOf();
  // Frees Counterparties with what the base frees. LoadFromXML and
  // ImportFromFile are the base's.
  ~TDEFCOMOf() override;

  // The order file into Lines and the counterparty file into Counterparties,
  // each headed by its fixed line, one line of each per record.
  void DataSetToList(rtl::TClientDataSet& dataSet) override;
  // When Counterparties holds a line, the order file and the counterparty
  // file beside it, both written whole before both replace their targets:
  // when either cannot be written, neither target changes. The order file's
  // failure shows the base's message, a failure of the counterparty file is
  // raised (also after the order file's), and the saved message comes only
  // when both were replaced. Without counterparty lines, the base's saving.
  void SaveToFile(std::string_view FileName) override;
  // One statement line: a record text holding ":61:" and ":86" becomes a
  // record (true); one holding ":25:" and "CYC" is accepted without one;
  // any other is refused (false). A date, identifier or amount that does not
  // convert raises rtl::EConvertError, and the record begun is cancelled.
  bool ImportLine(std::string_view Line, rtl::TClientDataSet& dataSet, WholeText... wholeText) override;

  // The counterparty line of the current record goes into Counterparties;
  // the order line is returned. Both are in Mazovia.
  std::string BuildOrderLines(rtl::TClientDataSet& dataSet);

  // The lines of the counterparty file, header first.
  rtl::TStringList Counterparties;
};

extern template class TDEFCOMOf<>;
extern template class TDEFCOMOf<std::string_view>;

namespace mazorders {
using TDEFCOM = TDEFCOMOf<>;
}  // namespace mazorders

// The counterparty file that goes with an order file: its last path
// component prefixed with "kontrah_" ("/data/1/1" gives "/data/1/kontrah_1").
// A name that ends with the path delimiter, or an empty one, is kept as it is.
std::string CounterpartyFileName(std::string_view FileName);

}  // namespace bank
