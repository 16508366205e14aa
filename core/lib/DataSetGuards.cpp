/*
 * Both edit and insert count as editing, so a repeated call or a null data set leaves things as
 * they are.
 */
#include "lib/DataSetGuards.h"

namespace bank {
namespace {

bool IsEditing(const rtl::TClientDataSet& dataSet) {
  return dataSet.State() == rtl::TDataSetState::dsEdit || dataSet.State() == rtl::TDataSetState::dsInsert;
}

}  // namespace

void DataSetEdit(rtl::TClientDataSet* dataSet) {
  if (dataSet != nullptr && !IsEditing(*dataSet)) dataSet->Edit();
}

void DataSetPost(rtl::TClientDataSet* dataSet) {
  if (dataSet != nullptr && IsEditing(*dataSet)) dataSet->Post();
}

}  // namespace bank
