// Each deliverable's load-time units: what loading leaves in the service
// globals, and that unloading leaves nothing behind.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "common/LoadTimeUnits.h"
#include "lib/JConsts.h"
#include "lib/JDateUtils.h"
#include "lib/JPolish.h"
#include "lib/JTimeUtils.h"
#include "lib/JmTimeUtils.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Interfaces.h"

namespace {

// Ą in Windows-1250 and in Mazovia.
const std::string kWinA = rtl::Utf8ToAnsi("Ą");
// kWinA goes through the code-page tables and kMazA is the expected result after loading; after
// unloading, the same conversion must throw.
const std::string kMazA(1, '\x8F');

// Gets the run-time class name of the object behind the interface by casting it to rtl::TObject,
// so the test can tell which implementation loading installed.
std::string ClassOf(const rtl::IntfRef<bank::IAppLanguages>& service) {
  return std::string(dynamic_cast<rtl::TObject*>(service.get())->ClassName());
}

// Unloading frees the code-page tables that the test program built for all
// its tests (one process may run them all): they are built again after each test.
class LoadTimeUnits : public testing::Test {
 protected:
  // Rebuilding after every test, whether it passes or fails, lets later tests in the same process
  // still convert code pages.
  void TearDown() override { bank::BuildCodePageTables(); }
};

// Both unit lists install the same globals and differ only in the translation service's class.
// After FinalizeUnits each global checked here is cleared or back to its default: TodayYear is
// 2000, and the footer and language are empty.
TEST_F(LoadTimeUnits, OnlyStmtimportKeepsTheDataSetTranslationService) {
  // stmtimport's list, and the list of the other five.
  const struct {
    std::span<const bank::LoadTimeUnit> units;
    std::string_view translationService;
  } cases[] = {
      {bank::kStmtImportUnits, "TAppLanguagesDBPersist"},
      {bank::kDefaultUnits, "TAppLanguagesPersist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.translationService);
    // Initialize and Finalize get the same list, so the units that are unloaded are exactly those
    // that were loaded.
    const auto units = c.units;
    bank::InitializeUnits(units);
    ASSERT_TRUE(bank::AppLanguages);
    EXPECT_EQ(ClassOf(bank::AppLanguages), c.translationService);
    EXPECT_EQ(bank::AppLanguages->GetDataSet(), nullptr);
    EXPECT_EQ(bank::AppLanguages->GetTargetLanguage(), "pl");
    ASSERT_TRUE(bank::AppSupport);
    EXPECT_EQ(bank::AppSupport->DefaultFormWidth(), 800);
    EXPECT_EQ(bank::AppSupport->DefaultFormHeight(), 600);
    EXPECT_FALSE(bank::UserDialogs);
    EXPECT_TRUE(bank::ScreenCursor);
    EXPECT_NE(bank::SortAgent, nullptr);
    EXPECT_NE(bank::LocateObjectFactory, nullptr);
    ASSERT_TRUE(bank::ObjectReaderWriter);
    EXPECT_TRUE(bank::ObjectReaderWriter->GetStoredValue().IsNull());
    // Conversion works only while the loaded units keep the tables, and it throws once they are
    // unloaded.
    EXPECT_EQ(bank::ConvertCodePage(kWinA, "win", "maz"), kMazA);
    ASSERT_NE(bank::DefaultTimeFmtTool, nullptr);
    EXPECT_EQ(bank::DefaultTimeFmtTool->FormatText(), "#TH");
    ASSERT_NE(bank::TimeSpanPresets, nullptr);
    EXPECT_EQ(bank::TimeSpanPresets->Count(), 104);
    EXPECT_TRUE(bank::TimeSpanDigitChars.Contains(','));
    ASSERT_NE(bank::YearNameList, nullptr);
    EXPECT_EQ(bank::YearNameList->Count(), 16);
    EXPECT_NE(bank::TodayDate, 0);

    bank::FinalizeUnits(units);
    EXPECT_FALSE(bank::AppLanguages);
    EXPECT_FALSE(bank::AppSupport);
    EXPECT_FALSE(bank::ScreenCursor);
    EXPECT_EQ(bank::SortAgent, nullptr);
    EXPECT_FALSE(bank::ObjectReaderWriter);
    EXPECT_EQ(bank::DefaultTimeFmtTool, nullptr);
    EXPECT_EQ(bank::TimeSpanPresets, nullptr);
    EXPECT_FALSE(bank::TimeSpanDigitChars.Contains(','));
    EXPECT_EQ(bank::DayNumberList, nullptr);
    EXPECT_EQ(bank::YearNameList, nullptr);
    EXPECT_EQ(bank::TodayYear, 2000);
    EXPECT_EQ(bank::PrintFooterText(), "");
    EXPECT_EQ(bank::DefaultLanguage(), "");
    EXPECT_THROW(bank::ConvertCodePage(kWinA, "win", "maz"), rtl::Exception);
    // The factory hook is not reset at unload.
    EXPECT_NE(bank::LocateObjectFactory, nullptr);
  }
}

// The two orders differ only in where JDBLanguages comes: after JmStoreUtils for stmtimport, and
// after JDateUtils for the other deliverables.
TEST_F(LoadTimeUnits, TheUnitsLoadInTheDeliverablesOrder) {
  const auto names = [](std::span<const bank::LoadTimeUnit> units) {
    std::string joined;
    for (const bank::LoadTimeUnit& unit : units) joined += std::string(unit.name) + " ";
    return joined;
  };
  EXPECT_EQ(names(bank::kStmtImportUnits),
            "JConsts JDateUtils JClasses JDBLocate JIndex JTimeUtils JmTimeUtils JmStoreUtils JDBLanguages JPolish ");
  EXPECT_EQ(names(bank::kDefaultUnits),
            "JConsts JDateUtils JDBLanguages JClasses JDBLocate JIndex JTimeUtils JmTimeUtils JmStoreUtils JPolish ");
}

}  // namespace
