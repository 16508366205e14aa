/*
 * Tests GUID text conversion, which reads either letter case and writes upper case inside braces.
 * Also tests CreateGuid, which uses the system's random generator unless SetGuidGenerator installs
 * another.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/Guid.h"

namespace {

TEST(Guid, TheRegistryFormReadsAndWritesBothWays) {
  constexpr rtl::TGUID guid = rtl::GuidFromText("{43e5fe96-F91D-40CE-80DE-D5B07663378D}");
  EXPECT_EQ(guid.D1, 0x43E5FE96u);
  EXPECT_EQ(guid.D2, 0xF91Du);
  EXPECT_EQ(guid.D3, 0x40CEu);
  EXPECT_EQ(guid.D4[0], 0x80);
  EXPECT_EQ(guid.D4[7], 0x8D);
  EXPECT_EQ(rtl::GuidToString(guid), "{43E5FE96-F91D-40CE-80DE-D5B07663378D}");
  EXPECT_EQ(rtl::GuidToString(rtl::TGUID{}), "{00000000-0000-0000-0000-000000000000}");
}

TEST(Guid, TheSystemMakesDistinctRandomGuids) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    rtl::TGUID guid;
    ASSERT_TRUE(rtl::CreateGuid(guid));
    // A version nibble of 4 and variant bits of 10 mark a random GUID.
    EXPECT_EQ(guid.D3 >> 12, 4);  // a random GUID
    EXPECT_EQ(guid.D4[0] >> 6, 2);
    seen.insert(rtl::GuidToString(guid));
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(Guid, AnInstalledGeneratorIsAskedAndAFailureLeavesTheGuidAlone) {
  rtl::SetGuidGenerator([](rtl::TGUID& guid) {
    guid = rtl::GuidFromText("{00000001-0002-0003-0405-060708090A0B}");
    return true;
  });
  rtl::TGUID guid;
  ASSERT_TRUE(rtl::CreateGuid(guid));
  EXPECT_EQ(rtl::GuidToString(guid), "{00000001-0002-0003-0405-060708090A0B}");
  rtl::SetGuidGenerator([](rtl::TGUID& guid) {
    guid.D1 = 99;  // a generator that fails half way
    return false;
  });
  // The failing generator wrote 99 into D1, yet D1 keeps the 1 from the last success, so
  // CreateGuid hands over a generator's result only when it reports true.
  EXPECT_FALSE(rtl::CreateGuid(guid));
  EXPECT_EQ(guid.D1, 1u);
  rtl::SetGuidGenerator(nullptr);
  EXPECT_TRUE(rtl::CreateGuid(guid));
  EXPECT_NE(guid.D1, 1u);
}

}  // namespace
