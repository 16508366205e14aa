/*
 * Tests the data module that holds the import and export data set: it starts closed with 25 field
 * definitions and an empty line list, and DataModuleDestroy frees that list. The packet of an
 * empty data set is compared against a fixture, field lookup is checked against several spellings,
 * and the last test shows how rows that were appended but not yet posted reach the packet.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "framework/D_DLLBankImportExportPersist.h"
#include "lib/DataSetGuards.h"
#include "lib/JCDS_XMLUtils.h"
#include "platform/Exceptions.h"

namespace {

using rtl::TFieldType;

// Reads a packet fixture as raw bytes; a missing file is reported as a test failure and gives an
// empty string.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(BANK_FIXTURES) + "/packets/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(D_DLLBankImportExportPersist, TheModuleStartsClosedWithTheTwentyFiveFieldsAndAnEmptyLineList) {
  bank::TDDLLBankImportExportPersist module;
  EXPECT_FALSE(module.CdsImportExport.Active());
  EXPECT_EQ(module.CdsImportExport.FieldDefs().Count(), 25);
  ASSERT_NE(module.Lines(), nullptr);
  EXPECT_EQ(module.Lines()->Count(), 0);
  // Moving through a closed data set throws rather than doing nothing.
  EXPECT_THROW(module.CdsImportExport.First(), rtl::EDatabaseError);
  module.DataModuleDestroy();
  EXPECT_EQ(module.Lines(), nullptr);
}

TEST(D_DLLBankImportExportPersist, AnImportWithoutRecordsGivesThePacketOfTheTwentyFiveFields) {
  bank::TDDLLBankImportExportPersist module;
  module.CdsImportExport.CreateDataSet();
  EXPECT_EQ(bank::GetDataSetXML(module.CdsImportExport), Fixture("import_empty.xml"));
}

TEST(D_DLLBankImportExportPersist, TheFormatCodesSpellingsFindTheirFields) {
  bank::TDDLLBankImportExportPersist module;
  auto& ds = module.CdsImportExport;
  ds.CreateDataSet();
  const struct {
    const char* spelling;
    const char* field;
  } cases[] = {
      {"kontrahzipcode", "kontrahZipcode"},         {"kontrahZIPCode", "kontrahZipcode"},
      {"kontrahZipCode", "kontrahZipcode"},         {"DataPlatnosci", "dataplatnosci"},
      {"kontrahNazwaMIasta", "kontrahNazwaMiasta"}, {"KontrSymbol", "kontrSymbol"},
  };
  // Field lookup ignores case, so every spelling resolves to the field's own name.
  for (const auto& c : cases) EXPECT_EQ(ds.FieldByName(c.spelling).FieldName(), c.field);
  EXPECT_THROW(ds.FieldByName("WalutaStr"), rtl::EDatabaseError);
  EXPECT_EQ(ds.FieldByName("nrrozliczeniowy").Size(), 20);
  EXPECT_EQ(ds.FieldByName("kontrIDN").DataType(), TFieldType::ftInteger);
  EXPECT_EQ(ds.FieldByName("dataplatnosci").DataType(), TFieldType::ftDate);
}

TEST(D_DLLBankImportExportPersist, ARecordLeftUnpostedReachesThePacketWithTheFieldsWrittenBeforeTheFailure) {
  // A statement parse that fails on the amount leaves its record appended but
  // not posted; the next append, and the packet, post it as it stands.
  bank::TDDLLBankImportExportPersist module;
  auto* ds = &module.CdsImportExport;
  ds->CreateDataSet();
  // Each Append posts the row before it, so the first row keeps only the fields written before the
  // second Append.
  ds->Append();
  ds->FieldByName("kontrahNrKonta").SetAsString("");
  ds->FieldByName("DataPlatnosci").SetAsDateTime(rtl::EncodeDate(2010, 1, 31));
  ds->FieldByName("kontrIDN").SetAsInteger(0);
  ds->Append();
  ds->FieldByName("Kwota").SetAsFloat(-100);
  ds->FieldByName("nrdokfin").SetAsString("Tytul");
  bank::DataSetPost(ds);
  ds->Append();
  ds->FieldByName("HT_Uwagi").SetAsString("42");
  // The third row is still unposted here; taking the packet includes it as it stands.
  const std::string xml = bank::GetDataSetXML(*ds);
  // kontrahNrKonta was set to an empty string and is absent from the first row, and the date is
  // written as eight digits.
  const std::string rows = R"(<ROWDATA><ROW RowState="4" dataplatnosci="20100131" kontrIDN="0"/>)"
                           R"(<ROW RowState="4" nrdokfin="Tytul" Kwota="-100"/>)"
                           R"(<ROW RowState="4" HT_Uwagi="42"/></ROWDATA>)";
  // Each of the three rows carries the same row state of 4 in the change log and in its RowState
  // attribute.
  EXPECT_NE(xml.find(R"(<PARAMS CHANGE_LOG="1 0 4 2 0 4 3 0 4"/>)"), std::string::npos);
  EXPECT_NE(xml.find(rows), std::string::npos) << xml;
}

}  // namespace
