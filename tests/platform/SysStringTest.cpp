#include "SysString.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(SysString, LengthStandsBeforeTheUnitsAndANulFollows) {
  BSTR s = SysAllocStringLen(u"abc", 3);
  ASSERT_NE(s, nullptr);
  uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<const char*>(s) - 4, 4);
  EXPECT_EQ(bytes, 6u);
  EXPECT_EQ(SysStringLen(s), 3u);
  EXPECT_EQ(s[3], u'\0');
  SysFreeString(s);
}

TEST(SysString, NullIsTheEmptyStringAndReallocationReplaces) {
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  BSTR s = nullptr;
  ASSERT_EQ(SysReAllocStringLen(&s, u"hello", 5), 1);
  EXPECT_EQ(std::u16string(s, SysStringLen(s)), u"hello");
  // The source may be part of the old string.
  ASSERT_EQ(SysReAllocStringLen(&s, s + 1, 3), 1);
  EXPECT_EQ(std::u16string(s, SysStringLen(s)), u"ell");
  SysFreeString(s);
  BSTR zeros = SysAllocStringLen(nullptr, 2);
  EXPECT_EQ(zeros[0], u'\0');
  EXPECT_EQ(SysStringLen(zeros), 2u);
  SysFreeString(zeros);
}

}  // namespace
