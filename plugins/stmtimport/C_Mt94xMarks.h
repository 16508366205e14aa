// Where the marker texts of a record text first stand, found in one scan of
// the text. The parse looks for some forty marker texts in each record text;
// one scan answers all of those searches at once, instead of a search over
// the whole text for each of them.
//
// Positions count from 1, and 0 means absent, as in the parse's steps. Each
// position is that of the first occurrence in the whole text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bank::mt94x {

struct TextMarks {
  // The sub-field separators, in the order in which they are tried.
  static constexpr std::string_view kSeparators = "^~<>";

  // Fills the marks from the text: all of them, or only the tags (the marks
  // that begin with ':', which the first steps read).
  enum class Scope { Tags, All };
  void Scan(std::string_view text, Scope scope = Scope::All);

  // Tags.
  size_t tag28C = 0;     // ":28C"
  size_t tag28 = 0;      // ":28:"
  size_t tag60F = 0;     // ":60F:"
  size_t tag61 = 0;      // ":61:"
  size_t tag86 = 0;      // ":86" (any character after it)
  size_t tag86Colon = 0; // ":86:"
  size_t tag25 = 0;      // ":25:"
  size_t doubleColon = 0;  // "::"
  // ":86:" followed by a transaction code, anywhere.
  bool code824 = false;     // ":86:824"
  bool code34x892 = false;  // ":86:341", ":86:340" or ":86:892"
  bool code204074 = false;  // ":86:204" or ":86:074"
  // Marker words of the free texts.
  size_t iph = 0;        // "IPH: XX"
  size_t fromAcc = 0;    // "FROM ACC.: "
  size_t cardNo = 0;     // "CARD NO.:"
  size_t titleWord = 0;  // "TITLE:"
  size_t tytu = 0;       // "; TYTU"
  size_t tytDot = 0;     // "; TYT."
  size_t tytDotLower = 0;       // "; tyt."
  bool tytDotColon = false;       // "; TYT.:"
  bool tytDotColonLower = false;  // "; tyt.:"
  // 'C' or 'D' before a blank or an 'N': where a type code that the amount
  // step marks may stand ("C ", "D ", "CN ", "DN ", "CNONREF "). Only in a
  // scan of all marks.
  bool typeCodeHint = false;
  // Slash markers.
  size_t py = 0;   // "/PY/"
  size_t bi = 0;   // "/BI/"
  size_t ab3 = 0;  // "/AB3/"
  size_t bn = 0;   // "/BN/"
  size_t bo = 0;   // "/BO/"

  // The sub-field separator J: the first of kSeparators that occurs in the
  // text; empty when none does.
  std::string_view Separator() const {
    return separator_ < 0 ? std::string_view() : kSeparators.substr(static_cast<size_t>(separator_), 1);
  }
  // The position of J followed by the code (one of 20 to 24, 31 to 33, 38,
  // 62 to 64); 0 when absent or when the text has no separator.
  size_t Subfield(std::string_view code) const {
    const int slot = code.size() == 2 ? CodeSlot(code[0], code[1]) : -1;
    if (separator_ < 0 || slot < 0) return 0;
    return subfields_[static_cast<size_t>(separator_)][static_cast<size_t>(slot)];
  }

 private:
  // Where each code of Subfield is kept: 20 to 24 at 0 to 4, 31 to 33 at 5
  // to 7, 38 at 8, 62 to 64 at 9 to 11; -1 for any other pair of characters.
  // A table rather than tests: the codes of a text follow no pattern that
  // a branch predictor could learn.
  static constexpr std::array<std::array<int8_t, 10>, 10> kCodeSlots = [] {
    std::array<std::array<int8_t, 10>, 10> slots{};
    for (auto& row : slots) row.fill(-1);
    for (int u = 0; u <= 4; ++u) slots[2][static_cast<size_t>(u)] = static_cast<int8_t>(u);
    for (int u = 1; u <= 3; ++u) slots[3][static_cast<size_t>(u)] = static_cast<int8_t>(4 + u);
    slots[3][8] = 8;
    for (int u = 2; u <= 4; ++u) slots[6][static_cast<size_t>(u)] = static_cast<int8_t>(7 + u);
    return slots;
  }();
  static constexpr int CodeSlot(char tens, char units) {
    const auto t = static_cast<unsigned>(static_cast<unsigned char>(tens)) - '0';
    const auto u = static_cast<unsigned>(static_cast<unsigned char>(units)) - '0';
    return t > 9 || u > 9 ? -1 : kCodeSlots[t][u];
  }
  void AtColon(std::string_view text, size_t i);
  void AtSeparator(std::string_view text, size_t i);

  // The marks above, all of them absent, for a new scan.
  void Clear();

  // For each separator: whether it occurs, and where it first stands before
  // each code. A separator's row is cleared when the scan first meets it.
  std::array<bool, 4> separatorSeen_{};
  int separator_ = -1;  // J, as its index in kSeparators
  std::array<std::array<size_t, 12>, 4> subfields_;
};

}  // namespace bank::mt94x
