// Guards that put a data set into its editing state and out of it again,
// for callers that may hold no data set at all; a row change that is given up
// when it fails; and a field's text by name.
#pragma once

#include <string>
#include <string_view>

#include "platform/ClientDataSet.h"

namespace bank {

// Puts the data set into its edit state unless it is null or already being
// edited or inserted into. A closed data set raises the closed-data-set error.
void DataSetEdit(rtl::TClientDataSet* dataSet);
// Posts the record being edited or inserted; nothing for a null data set or
// in any other state.
void DataSetPost(rtl::TClientDataSet* dataSet);

// Runs a change of the current row; when it fails the row is given up
// (cancelled), so that no half-written row is posted by the data set's next
// move, and the failure goes on.
template <class Change>
void ChangeRow(rtl::TClientDataSet& dataSet, Change&& change) {
  try {
    change();
  } catch (...) {
    dataSet.Cancel();
    throw;
  }
}

// The text of the current record's field; raises the field-not-found error.
inline std::string FieldText(rtl::TClientDataSet& dataSet, std::string_view field) {
  return dataSet.FieldByName(field).AsString();
}

}  // namespace bank
