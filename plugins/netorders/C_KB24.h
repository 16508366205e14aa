// The seven-field transfer class of the netorders deliverable. Each record
// becomes one line of seven fields joined by ";", written in the system code
// page as the data set gives it. Its import accepts no line, so it always
// returns an empty record set. It shares only its name with the payment
// exchange's TMultiCash (bank::TMultiCash).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "framework/C_DLLBankImportExportPersist.h"
#include "platform/ClientDataSet.h"

namespace bank::netorders {

// A text of at most N characters: a longer value put into it keeps its first N.
template <size_t N>
class TShortText {
 public:
  TShortText& operator=(std::string_view value) {
    text_.assign(value.substr(0, N));
    return *this;
  }
  std::string_view Text() const { return text_; }

 private:
  std::string text_;
};

// The seven fields of one line, in the line's order.
struct TKB24Rec {
  TShortText<34> OrderingAccount;
  TShortText<140> Title;
  std::string Amount;
  TShortText<3> Currency;
  TShortText<35> Name;
  TShortText<72> Address;
  TShortText<34> Account;

  // The fields joined by ";", with none at the end.
  std::string Line() const;
};

class TMultiCash : public older::TDLLBankImportExportPersist {
 public:
  // KeepNameLines on (nothing here reads it), RecordSeparator empty.
  TMultiCash();

  // Lines cleared, then one BuildSevenFieldLine per record.
  void DataSetToList(rtl::TClientDataSet& dataSet) override;
  // Refuses every line and adds nothing.
  bool ImportLine(std::string_view Line, rtl::TClientDataSet& dataSet) override;

  // The line of the current record; the record is not moved.
  std::string BuildSevenFieldLine(rtl::TClientDataSet& dataSet) const;
};

}  // namespace bank::netorders
