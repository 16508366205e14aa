/*
 * Checks TStringList's text conversions, indexing and object slots. SetText splits at CR, LF or CR
 * LF and stops at the first NUL, and Text joins the lines with CR LF after each one. CommaText
 * quotes only the items that need it, and SetCommaText reads loose input back. A bad index throws
 * EListError, and each line carries an integer slot that moves with it and is cleared whenever the
 * text is replaced.
 */
#include "platform/StringList.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Exceptions.h"

namespace {

// Copies the lines through the list's iterators so a whole list can be compared to a vector.
std::vector<std::string> Lines(const rtl::TStringList& list) { return {list.begin(), list.end()}; }

TEST(StringList, SettingTheTextSplitsAtEveryKindOfLineEnd) {
  using V = std::vector<std::string>;
  struct Case {
    std::string text;
    V lines;
  };
  // CR LF is one line end but LF CR is two, giving an empty line between them. A final line end
  // adds no line, so "\r\n" is one empty line and "A\r\n\r\n" is A plus one empty line.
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

// An empty list gives an empty text, not a lone CR LF.
TEST(StringList, TheTextEndsEveryLineWithCrLf) {
  rtl::TStringList list;
  EXPECT_EQ(list.Text(), "");
  list.Add("A");
  list.Add("");
  list.Add("B");
  EXPECT_EQ(list.Text(), "A\r\n\r\nB\r\n");
}

// Insert accepts an index equal to Count and appends there, but nothing beyond it. The message
// shows the bad index as given, here -1.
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

// An item is quoted when it holds a blank, comma, quote or control byte such as tab or CR, or when
// it is the only item and empty; a quote inside is doubled. Bytes from 0x80 up and other
// punctuation stay bare. Each case must also read back to the same lines.
TEST(StringList, TheCommaTextQuotesOnlyWhatNeedsIt) {
  using V = std::vector<std::string>;
  const struct {
    V lines;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"", ""}, ","},
      {{"one", "two"}, "one,two"},
      {{"a b", "c,d", "e\"f", "", "g"}, "\"a b\",\"c,d\",\"e\"\"f\",,g"},
      {{"\t", "x\r\ny", "\xA5\xFF"}, "\"\t\",\"x\r\ny\",\xA5\xFF"},
      {{"'", "$32", "<&>"}, "',$32,<&>"},
  };
  for (const auto& c : cases) {
    rtl::TStringList list;
    for (const std::string& line : c.lines) list.Add(line);
    EXPECT_EQ(list.CommaText(), c.text) << testing::PrintToString(c.lines);
    rtl::TStringList back;
    back.SetCommaText(c.text);
    EXPECT_EQ(Lines(back), c.lines) << testing::PrintToString(c.text);
  }
}

// Unquoted items are trimmed and end at a blank as well as at a comma. Text after a closing quote
// starts a new item, an unclosed quote runs to the end, and a quote inside an item is literal.
// Blanks after a final comma add no item, control bytes count as blanks, and the old line is
// always replaced.
TEST(StringList, SettingTheCommaTextReadsLooseTexts) {
  using V = std::vector<std::string>;
  const struct {
    std::string text;
    V lines;
  } cases[] = {
      {"  a  ,  b  ", {"a", "b"}},
      {"a b", {"a", "b"}},  // a blank ends an item
      {"a,", {"a", ""}},
      {"a,  ", {"a"}},
      {",a", {"", "a"}},
      {"\"a\"b,c", {"a", "b", "c"}},
      {"\"unclosed, rest", {"unclosed, rest"}},
      {"\"\"\"\"", {"\""}},
      {"x\"y", {"x\"y"}},
      {std::string("a,b\0,c", 6), {"a", "b"}},  // the first NUL ends the text
      {"\x01\x1F", {}},
  };
  for (const auto& c : cases) {
    rtl::TStringList list;
    list.Add("old");
    list.SetCommaText(c.text);
    EXPECT_EQ(Lines(list), c.lines) << testing::PrintToString(c.text);
  }
}

// Slots default to 0 and shift with their lines on Insert and Delete. The slot ends in 3 and the
// list ends in slot 5, so Objects(5) is out of range. SetText and SetCommaText reset every slot to
// 0.
TEST(StringList, EveryLineHasAnObjectSlotThatMovesWithIt) {
  rtl::TStringList list;
  list.Add("plain");
  list.AddObject("one", 1);
  list.AddObject("two", 2);
  list.Add("none");
  list.Insert(1, "inserted");
  list.Insert(5, "last");
  list.Delete(0);
  const auto slots = [&list] {
    std::string out;
    for (int i = 0; i < list.Count(); ++i) out += list[i] + "=" + std::to_string(list.Objects(i)) + " ";
    return out;
  };
  EXPECT_EQ(slots(), "inserted=0 one=1 two=2 none=0 last=0 ");
  EXPECT_THROW(list.Objects(5), rtl::EListError);
  list.SetText("a\r\nb");
  EXPECT_EQ(slots(), "a=0 b=0 ");
  list.AddObject("c", 3);
  list.SetCommaText("x,y,z");
  EXPECT_EQ(slots(), "x=0 y=0 z=0 ");
}

}  // namespace
