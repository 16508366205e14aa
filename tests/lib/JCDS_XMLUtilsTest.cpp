/*
 * Tests the client data set's XML packet helpers: taking a packet from an open data set, setting
 * or applying one to another, and saving and loading through a stream. A packet taken and applied
 * to a fresh data set rebuilds the same fields, sizes and records, and it yields the same packet
 * again. An empty text leaves the data set as it is, and both a closed source and an unreadable
 * packet raise.
 */
#include <gtest/gtest.h>

#include "lib/JCDS_XMLUtils.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"

namespace {

using rtl::TClientDataSet;
using rtl::TFieldType;

// Builds three columns and two records, so packets carry both nulls and values: the first record
// has text and an amount with a null date, the second only a date. The second Append posts the
// first record, and the final Post posts the second.
void DefineAndFill(TClientDataSet& ds) {
  ds.FieldDefs().Add("nrdokfin", TFieldType::ftString, 50);
  ds.FieldDefs().Add("Kwota", TFieldType::ftFloat);
  ds.FieldDefs().Add("dataplatnosci", TFieldType::ftDate);
  ds.CreateDataSet();
  ds.Append();
  ds.FieldByName("nrdokfin").SetAsString(rtl::Utf8ToAnsi("Zapłata za fakturę 1/2024"));
  ds.FieldByName("Kwota").SetAsFloat(-250.5);
  ds.Append();
  ds.FieldByName("dataplatnosci").SetAsDateTime(rtl::EncodeDate(2010, 1, 31));
  ds.Post();
}

TEST(JCDS_XMLUtils, AnEmptyTextChangesNothing) {
  TClientDataSet closed;
  bank::ApplyDataSetXML(closed, "");
  bank::SetDataSetXML(closed, "");
  EXPECT_FALSE(closed.Active());

  TClientDataSet filled;
  DefineAndFill(filled);
  const std::string before = bank::GetDataSetXML(filled);
  bank::ApplyDataSetXML(filled, "");
  EXPECT_EQ(bank::GetDataSetXML(filled), before);
}

TEST(JCDS_XMLUtils, AClosedDataSetHasNoPacket) {
  TClientDataSet ds;
  ds.FieldDefs().Add("a", TFieldType::ftInteger);
  try {
    bank::GetDataSetXML(ds);
    FAIL();
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Cannot perform this operation on a closed dataset");
  }
}

TEST(JCDS_XMLUtils, APacketTakenAndAppliedGivesTheSameFieldsAndRecords) {
  TClientDataSet source;
  DefineAndFill(source);
  const std::string xml = bank::GetDataSetXML(source);

  TClientDataSet copy;
  bank::ApplyDataSetXML(copy, xml);
  ASSERT_TRUE(copy.Active());
  ASSERT_EQ(copy.FieldCount(), 3);
  EXPECT_EQ(copy.Fields(0).Size(), 50);
  EXPECT_EQ(copy.RecordCount(), 2);
  copy.First();
  EXPECT_EQ(copy.FieldByName("nrdokfin").AsString(), rtl::Utf8ToAnsi("Zapłata za fakturę 1/2024"));
  EXPECT_EQ(copy.FieldByName("Kwota").AsFloat(), -250.5);
  EXPECT_TRUE(copy.FieldByName("dataplatnosci").IsNull());
  copy.Next();
  EXPECT_EQ(copy.FieldByName("dataplatnosci").AsDateTime(), rtl::EncodeDate(2010, 1, 31));
  EXPECT_EQ(bank::GetDataSetXML(copy), xml);
}

TEST(JCDS_XMLUtils, AStreamIsReadFromItsPositionAndWrittenAtIt) {
  TClientDataSet source;
  DefineAndFill(source);
  rtl::TMemoryStream stream;
  // The leading bytes show that saving writes at the stream position and leaves what lies before
  // it untouched, so reading must also start from position 4.
  stream.Write("junk", 4);
  bank::SaveDataSetStream(source, stream);
  EXPECT_EQ(std::string_view(stream.Memory(), 4), "junk");
  stream.SetPosition(4);
  TClientDataSet copy;
  bank::LoadDataSetStream(copy, stream);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(bank::GetDataSetXML(copy), bank::GetDataSetXML(source));
}

TEST(JCDS_XMLUtils, AnUnreadablePacketRaisesAndLeavesTheDataSetClosed) {
  TClientDataSet ds;
  EXPECT_THROW(bank::SetDataSetXML(ds, "<DATAPACKET/>"), rtl::EPacketError);
  EXPECT_THROW(bank::ApplyDataSetXML(ds, "not a packet"), rtl::EPacketError);
  EXPECT_FALSE(ds.Active());
}

}  // namespace
