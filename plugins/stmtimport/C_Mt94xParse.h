// Inside the statement reader: the working values that one parse of a record
// text hands from step to step, and the small text tools the steps share.
// Not for callers of the reader.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "lib/JStrUtils.h"
#include "platform/ClientDataSet.h"
#include "platform/Text.h"
#include "stmtimport/C_Mt94x.h"

namespace bank {

// Where the payment date of a record comes from, by what follows the value
// date (YYMMDD) of the ":61:" entry.
enum DateState : int {
  kBalanceDate = 0,      // a balance date of the statement was taken
  kEntryDate = 1,        // an entry date MMDD: its day and month, the value date's year
  kValueDateMarked = 2,  // "DN" or "CN" two characters after the value date
  kValueDateOnly = 3,    // none of the others: the value date alone
  kEntryDateMarked = 4,  // "DN" or "CN" right after an entry date
};

struct TMT940::LineParse {
  // The record text. The steps change it in place, and every later step
  // reads the changed text.
  std::string L;
  DateState dateState = kValueDateOnly;
  uint16_t year = 0, month = 0, day = 0;
  // L before its "(x)" markers were removed; empty when they were kept.
  std::string savedCopy;
  // The sub-field separator; empty when the text has none, and then every
  // sub-field search fails.
  std::string_view J;
  // A card payment: the title and the info get the card marks.
  bool card = false;

  // The fields of the record being built.
  RecordFields fields;
};

namespace mt94x {

// Every occurrence of old in text replaced by with, from left to right,
// inserted text never searched again (rtl::ReplaceAll), done in place: a
// record text is searched and cut dozens of times, and a copy for each cut
// would cost more than the search.
inline void Replace(std::string& text, std::string_view old, std::string_view with) {
  size_t at = text.find(old);
  if (at == std::string::npos || old.empty()) return;
  if (with.size() > old.size()) {
    text = rtl::ReplaceAll(text, old, with);
    return;
  }
  // The text only shrinks: what is written never passes what is still to be read.
  char* const base = text.data();
  size_t out = at;
  size_t in = at;
  while (at != std::string::npos) {
    std::memmove(base + out, base + in, at - in);
    out += at - in;
    if (!with.empty()) std::memcpy(base + out, with.data(), with.size());
    out += with.size();
    in = at + old.size();
    at = text.find(old, in);
  }
  std::memmove(base + out, base + in, text.size() - in);
  text.resize(out + text.size() - in);
}

// Every character of chars removed from text, in place.
inline void RemoveChars(std::string& text, std::string_view chars) {
  const CharSet set(chars);
  std::erase_if(text, [&set](char c) { return set.Contains(c); });
}

// The position of a sub-field (J followed by its two-digit code) in text,
// from 1; 0 when absent or when there is no separator.
inline size_t SubfieldPos(std::string_view text, std::string_view J, std::string_view code, size_t from = 1) {
  if (J.empty()) return 0;
  std::string mark(J);
  mark += code;
  return rtl::Pos(mark, text, from);
}

}  // namespace mt94x
}  // namespace bank
