#include "formats/StatementText.h"

#include "lib/JPolish.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace bank {

// One fold table serves the whole library: the code-page unit's.
std::string FoldPolishLetters(std::string_view Text) { return PolishToAscii(Text); }

std::string BankSortCode(std::string_view Account) {
  const std::string digits = rtl::RemoveChar(rtl::RemoveChar(Account, ' '), '-');
  switch (digits.size()) {
    case 28:  // two letters, two check digits, then the national number
      return std::string(rtl::Copy(digits, 5, 8));
    case 26:  // two check digits, then the sort code
      return std::string(rtl::Copy(digits, 3, 8));
    default:
      return std::string(rtl::Copy(digits, 1, 8));
  }
}

std::string TextAfter(std::string_view Text, std::string_view Sub) {
  // Found or not, the text goes on from the position of Sub plus its length
  // (position 0 when Sub is absent).
  return std::string(rtl::CopyFrom(Text, static_cast<int64_t>(rtl::Pos(Sub, Text) + Sub.size())));
}

void WrapWords(std::string_view Text, int Width, rtl::TStringList& Lines) {
  if (Width < 3)
    throw rtl::Exception(rtl::Format("Word wrap width %d is below 3: the wrap could not end", {int64_t{Width}}));
  Lines.Clear();
  const auto width = static_cast<size_t>(Width);
  constexpr size_t npos = std::string_view::npos;

  // The rest R is Text from `rest` on; `blank` is R's first blank (npos when
  // R holds none). A word of R is taken only when a blank follows it.
  size_t rest = 0;
  size_t blank = Text.find(' ');
  auto nextWord = [&] { return blank == npos ? std::string_view{} : Text.substr(rest, blank - rest); };
  auto dropWord = [&] {
    if (blank == npos) return;
    rest = blank + 1;
    blank = Text.find(' ', rest);
  };

  // The current line C and the run of blanks at its end: C only grows at its
  // end, so a run of three blanks can only appear there.
  std::string line(nextWord());
  size_t trailingBlanks = 0;
  dropWord();
  for (;;) {
    const std::string_view word = nextWord();
    if (line.size() + 1 + word.size() > width) {
      Lines.Add(std::move(line));
      line.assign(word);
      trailingBlanks = 0;
      if (blank != npos) {
        line += ' ';
        trailingBlanks = 1;
      }
    } else {
      line += ' ';
      line.append(word);
      const size_t run = trailingBlanks + 1;
      trailingBlanks = word.empty() ? run : 0;
      if (run >= 3) {
        Lines.Add(std::move(line));
        return;
      }
    }
    dropWord();
  }
}

std::string CutAfterLast(std::string_view Text, char Ch) {
  for (size_t position = Text.size(); position >= 4; --position)
    if (Text[position - 1] == Ch) return std::string(Text.substr(0, position));
  return std::string(Text);
}

}  // namespace bank
