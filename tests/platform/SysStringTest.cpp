#include "SysString.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/WideString.h"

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

// Without units to copy the string is resized where it stands: larger,
// smaller, and refused beyond what a system string holds, the old string
// then left as it was.
TEST(SysString, ReallocationWithoutUnitsResizes) {
  BSTR s = SysAllocStringLen(u"abc", 3);
  ASSERT_EQ(SysReAllocStringLen(&s, nullptr, 300000), 1);
  EXPECT_EQ(SysStringLen(s), 300000u);
  EXPECT_EQ(s[300000], u'\0');
  s[299999] = u'z';
  ASSERT_EQ(SysReAllocStringLen(&s, nullptr, 2), 1);
  EXPECT_EQ(SysStringLen(s), 2u);
  EXPECT_EQ(s[2], u'\0');
  EXPECT_EQ(SysReAllocStringLen(&s, nullptr, 0x40000000u), 0);
  EXPECT_EQ(SysStringLen(s), 2u);
  SysFreeString(s);
}

TEST(WideString, ResizedAndTruncated) {
  rtl::WideString text = rtl::WideString::OfLength(4);
  text.Resize(100000);
  EXPECT_EQ(text.size(), 100000u);
  text.Data()[0] = u'a';
  text.Data()[1] = u'b';
  text.Truncate(2);
  EXPECT_TRUE(text == u"ab");
  text.Resize(0);
  EXPECT_TRUE(text.empty());
  text.Resize(3);
  EXPECT_EQ(text.size(), 3u);
  EXPECT_THROW(text.Resize(rtl::WideString::kMaxLength + 1), std::bad_alloc);
}

}  // namespace
