// The euro credit-transfer class: the Mazovia order class on the newer base
// class with its record builder replaced. Each record becomes one line of ten
// fields joined by ";", the Polish letters folded to plain ASCII. It never
// fills Counterparties, so saving writes the one file alone.
#pragma once

#include <string>
#include <string_view>

#include "formats/C_Defcom.h"
#include "platform/ClientDataSet.h"

namespace bank {

namespace eurotransfer {

class TDEFCOM : public TDEFCOMOf<std::string_view> {
 public:
  // One BuildSepaLine per record, added to Lines; no header. Lines is not
  // cleared first: every export has a fresh object.
  void DataSetToList(rtl::TClientDataSet& dataSet) override;

  // The line of the current record: amount, ordering account, BIC, country,
  // name, two address lines, beneficiary account, execution date and title,
  // with the Polish letters folded last. The record is not moved. An amount
  // whose text does not fit its 35 characters raises rtl::Exception.
  std::string BuildSepaLine(rtl::TClientDataSet& dataSet) const;
};

}  // namespace eurotransfer

// Every "&" replaced by "and" (no blanks added), then the Polish letters folded.
std::string AmpersandToAnd(std::string_view Text);
// S fitted to N characters: its rightmost N when it is longer, else filled
// with Ch on the left (PadLeft).
std::string FitLeft(std::string_view S, int N, char Ch);
// S filled with Ch on the left to N characters; S unchanged when it is not shorter.
std::string PadLeft(char Ch, std::string_view S, int N);

}  // namespace bank
