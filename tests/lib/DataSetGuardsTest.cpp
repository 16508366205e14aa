/*
 * Checks the guards that put a data set into editing and post it. Both ignore a null pointer, and
 * posting acts only while a record is being edited or inserted. Editing leaves an insert in
 * progress as it is, starts an insert on an empty data set, edits the current record otherwise,
 * and raises on a closed data set. Each test runs on a fresh in-memory data set with one integer
 * column, opened in SetUp.
 */
#include <gtest/gtest.h>

#include "lib/DataSetGuards.h"
#include "platform/Exceptions.h"

namespace {

using rtl::TDataSetState;

class DataSetGuardsTest : public testing::Test {
 protected:
  void SetUp() override {
    ds.FieldDefs().Add("nr", rtl::TFieldType::ftInteger);
    ds.CreateDataSet();
  }
  rtl::TClientDataSet ds;
};

// Passes as long as neither call dereferences the null pointer or raises.
TEST_F(DataSetGuardsTest, ANullDataSetIsLeftAlone) {
  bank::DataSetEdit(nullptr);
  bank::DataSetPost(nullptr);
}

TEST_F(DataSetGuardsTest, PostDoesNothingOutsideEditing) {
  bank::DataSetPost(&ds);
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  ds.Close();
  bank::DataSetPost(&ds);
  EXPECT_EQ(ds.State(), TDataSetState::dsInactive);
}

TEST_F(DataSetGuardsTest, EditLeavesARecordBeingInsertedAloneAndPostPostsIt) {
  ds.Append();
  ds.FieldByName("nr").SetAsInteger(1);
  bank::DataSetEdit(&ds);
  EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
  EXPECT_EQ(ds.FieldByName("nr").AsInteger(), 1);
  bank::DataSetPost(&ds);
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(ds.RecordCount(), 1);

  bank::DataSetEdit(&ds);
  EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
  ds.FieldByName("nr").SetAsInteger(2);
  bank::DataSetPost(&ds);
  EXPECT_EQ(ds.FieldByName("nr").AsInteger(), 2);
  EXPECT_EQ(ds.RecordCount(), 1);
}

TEST_F(DataSetGuardsTest, EditOnAnEmptyDataSetInsertsAndAnUntouchedRecordVanishesOnAppend) {
  // The Elixir-O import edits, then appends: nothing may be left behind.
  bank::DataSetEdit(&ds);
  EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
  // Append discards the untouched record that the edit inserted, so after the post one record
  // remains, not two.
  ds.Append();
  ds.FieldByName("nr").SetAsInteger(7);
  bank::DataSetPost(&ds);
  EXPECT_EQ(ds.RecordCount(), 1);
}

TEST_F(DataSetGuardsTest, EditOnAClosedDataSetRaises) {
  ds.Close();
  try {
    bank::DataSetEdit(&ds);
    FAIL();
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Cannot perform this operation on a closed dataset");
  }
}

}  // namespace
