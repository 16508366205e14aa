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
#include "platform/Currency.h"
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

// The date state of an entry F (the 20 characters after ":61:"); balanceDate:
// a balance date of the statement was taken.
DateState DateStateOf(std::string_view F, bool balanceDate);

// The amount of a ":61:" entry (the text after the tag) as SWIFT lays it
// out: the value date YYMMDD, an optional entry date MMDD, the mark C, D, RC
// or RD, an optional funds-code letter, then the amount: digits, the decimal
// comma and its decimals, at most 15 characters and at most 4 decimals. D
// and RC (a reversed credit) are debits and come back negative. False when
// the entry is not laid out so.
bool ReadSwiftAmount(std::string_view entry, rtl::Currency& amount);

// The amount read from a window of the record text L, for entries that are
// not laid out as SWIFT says: marks the type codes in L as the title steps
// expect them ("C_N ", "D_N ", "CxNONREF "), takes the window that the date
// state chooses (day: the day of the date parts) and reads it; a 'D' among
// the window's first two characters makes a debit. False when the window
// holds no amount; the marks are made either way.
bool ReadWindowAmount(std::string& L, DateState state, uint16_t day, rtl::Currency& amount);

}  // namespace mt94x
}  // namespace bank
