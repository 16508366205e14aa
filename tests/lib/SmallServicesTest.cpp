// NewGuidText, VarHasValue, the sort agent and the locate-object service.
#include <gtest/gtest.h>

#include "lib/JDBLocate.h"
#include "lib/JIndex.h"
#include "lib/JSysUtils.h"
#include "platform/Guid.h"

namespace {

TEST(NewGuidText, GivesTheRegistryFormOrItsDigitsAndNothingWhenNoGuidCanBeMade) {
  const std::string first = bank::NewGuidText();
  // 38 characters: 32 hex digits, four hyphens and two braces.
  ASSERT_EQ(first.size(), 38u);
  EXPECT_EQ(first.front(), '{');
  EXPECT_EQ(first.back(), '}');
  // at counts from one, so the hyphens sit at indexes 9, 14, 19 and 24.
  for (size_t at : {10u, 15u, 20u, 25u}) EXPECT_EQ(first[at - 1], '-') << at;
  EXPECT_EQ(first.find_first_not_of("{}-0123456789ABCDEF"), std::string::npos);
  EXPECT_NE(bank::NewGuidText(), first);

  const std::string digits = bank::NewGuidText(true);
  EXPECT_EQ(digits.size(), 32u);
  EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos);

  // A fixed generator makes the output known in advance, and one that returns false shows that
  // both forms come back empty on failure.
  rtl::SetGuidGenerator([](rtl::TGUID& guid) {
    guid = rtl::GuidFromText("{0A0B0C0D-0E0F-1011-1213-141516171819}");
    return true;
  });
  EXPECT_EQ(bank::NewGuidText(), "{0A0B0C0D-0E0F-1011-1213-141516171819}");
  EXPECT_EQ(bank::NewGuidText(true), "0A0B0C0D0E0F10111213141516171819");
  rtl::SetGuidGenerator([](rtl::TGUID&) { return false; });
  EXPECT_EQ(bank::NewGuidText(), "");
  EXPECT_EQ(bank::NewGuidText(true), "");
  rtl::SetGuidGenerator(nullptr);
}

TEST(VarHasValue, OnlyNullAndEmptyHoldNoValue) {
  using rtl::Variant;
  EXPECT_FALSE(bank::VarHasValue(Variant()));
  EXPECT_FALSE(bank::VarHasValue(Variant::Null()));
  // Zeros, false and empty strings still count as values.
  for (const Variant& v : {Variant::FromInteger(0), Variant::FromBoolean(false), Variant::FromString(""),
                           Variant::FromOleStr(u""), Variant::FromDouble(0), Variant::FromDate(0)})
    EXPECT_TRUE(bank::VarHasValue(v)) << v.VarType();
}

TEST(JIndexUnit, TheSortAgentLivesFromLoadToUnloadWithThreeEmptyLists) {
  // Requires that nothing earlier set SortAgent, so the test shows InitializeJIndex creates it and
  // FinalizeJIndex clears it again.
  EXPECT_EQ(bank::SortAgent, nullptr);
  bank::InitializeJIndex();
  ASSERT_NE(bank::SortAgent, nullptr);
  for (rtl::TStringList* list :
       {bank::SortAgent->IndexFields(), bank::SortAgent->DescFields(), bank::SortAgent->CaseInsFields()}) {
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 0);
  }
  bank::FinalizeJIndex();
  EXPECT_EQ(bank::SortAgent, nullptr);
}

// A locate service with a data set, which finds nothing.
class TDataSetLocate : public bank::TDBLocateObjectPersist {
 public:
  // Holds a reference, not a copy, so the data set must outlive this object.
  explicit TDataSetLocate(rtl::TClientDataSet& dataSet) : dataSet_(dataSet) {}
  rtl::TClientDataSet* GetDataSet() override { return &dataSet_; }

 private:
  rtl::TClientDataSet& dataSet_;
};

TEST(LocateObject, AFailedLocateMovesAnOpenDataSetToTheEndAskedFor) {
  const rtl::Variant key = rtl::Variant::FromInteger(1);
  bank::InitializeJDBLocate();
  ASSERT_EQ(bank::LocateObjectFactory, &bank::CreateLocateObject);
  // The factory's plain object has no data set, yet it reports CanLocate and answers each locate
  // with false.
  const rtl::IntfRef<bank::IDBLocateObject> plain = bank::LocateObjectFactory();
  EXPECT_EQ(plain->GetDataSet(), nullptr);
  EXPECT_TRUE(plain->CanLocate());
  EXPECT_FALSE(plain->LocateRecord("nr", key, 0, 0));
  EXPECT_FALSE(plain->LocateOrMove("nr", key, 0, 0, true));
  EXPECT_FALSE(plain->LocateOrMove("nr", key, 0, 0, false));

  rtl::TClientDataSet data;
  data.FieldDefs().Add("nr", rtl::TFieldType::ftInteger);
  data.CreateDataSet();
  for (int i = 1; i <= 3; ++i) {
    data.Append();
    data.FieldByName("nr").SetAsInteger(i);
    data.Post();
  }
  // locate is declared after data, so it is released first and its reference never outlives the
  // data set.
  const rtl::IntfRef<bank::IDBLocateObject> locate(rtl::New<TDataSetLocate>(data));
  data.First();
  // Starting from record 1, a failed locate with true moves to the last of the three records, and
  // with false back to the first.
  EXPECT_FALSE(locate->LocateOrMove("nr", key, 0, 0, true));
  EXPECT_EQ(data.RecNo(), 3);
  EXPECT_FALSE(locate->LocateOrMove("nr", key, 0, 0, false));
  EXPECT_EQ(data.RecNo(), 1);
  data.Close();
  EXPECT_FALSE(locate->LocateOrMove("nr", key, 0, 0, true));  // a closed data set is left alone
}

}  // namespace
