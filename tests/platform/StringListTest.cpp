#include "platform/StringList.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Exceptions.h"

namespace {

std::vector<std::string> Lines(const rtl::TStringList& list) { return {list.begin(), list.end()}; }

TEST(StringList, SettingTheTextSplitsAtEveryKindOfLineEnd) {
  using V = std::vector<std::string>;
  struct Case {
    std::string text;
    V lines;
  };
  const Case cases[] = {
      {"", {}},
      {"A", {"A"}},
      {"A\r\n", {"A"}},
      {"\r\n", {""}},
      {"A\rB\nC\r\nD", {"A", "B", "C", "D"}},
      {"A\r\rB", {"A", "", "B"}},
      {"A\n\rB", {"A", "", "B"}},
      {"A\r\n\r\n", {"A", ""}},
      {std::string("A\r\nB\0C\r\nD", 9), {"A", "B"}},  // the first NUL ends the text
      {std::string("\0A", 2), {}},
  };
  for (const Case& c : cases) {
    rtl::TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(Lines(list), c.lines) << testing::PrintToString(c.text);
  }
}

TEST(StringList, TheTextEndsEveryLineWithCrLf) {
  rtl::TStringList list;
  EXPECT_EQ(list.Text(), "");
  list.Add("A");
  list.Add("");
  list.Add("B");
  EXPECT_EQ(list.Text(), "A\r\n\r\nB\r\n");
}

TEST(StringList, IndexOutsideTheListIsAnError) {
  rtl::TStringList list;
  list.Add("x");
  EXPECT_THROW(list[1], rtl::EListError);
  EXPECT_THROW(list.Insert(3, "y"), rtl::EListError);
  list.Insert(1, "y");
  EXPECT_EQ(list.Text(), "x\r\ny\r\n");
  try {
    list.Delete(-1);
    FAIL();
  } catch (const rtl::EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (-1)");
  }
}

}  // namespace
