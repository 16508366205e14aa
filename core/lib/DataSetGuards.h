// Guards that put a data set into its editing state and out of it again,
// for callers that may hold no data set at all.
#pragma once

#include "platform/ClientDataSet.h"

namespace bank {

// Puts the data set into its edit state unless it is null or already being
// edited or inserted into. A closed data set raises the closed-data-set error.
void DataSetEdit(rtl::TClientDataSet* dataSet);
// Posts the record being edited or inserted; nothing for a null data set or
// in any other state.
void DataSetPost(rtl::TClientDataSet* dataSet);

}  // namespace bank
