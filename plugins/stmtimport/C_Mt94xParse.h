// Inside the statement reader: the working values that one parse of a record
// text hands from step to step, and the small text tools the steps share.
// Not for callers of the reader.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lib/JStrUtils.h"
#include "platform/ClientDataSet.h"
#include "platform/Currency.h"
#include "platform/Text.h"
#include "stmtimport/C_Mt94x.h"
#include "stmtimport/C_Mt94xMarks.h"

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

// The working values of one parse. The object lives as long as the reader,
// so that its texts keep their room from one record text to the next.
struct TMT940::LineParse {
  // The record text as step 1 makes it. Outside the date state of a value
  // date alone, it is also the saved copy: the text before its "(x)" markers
  // were removed.
  std::string original;
  // The record text after step 7 removed its "(x)" markers; the value date
  // alone keeps them, and then the steps read and change original itself.
  std::string withoutMarkers;
  bool markersRemoved = false;
  // Where each removed marker stood in withoutMarkers.
  std::vector<size_t> joins;
  // Where the marker texts stand in the text that the steps read.
  mt94x::TextMarks marks;

  DateState dateState = kValueDateOnly;
  uint16_t year = 0, month = 0, day = 0;
  // The sub-field separator; empty when the text has none, and then every
  // sub-field search fails.
  std::string_view J;
  // A card payment: the title and the info get the card marks.
  bool card = false;

  // The fields of the record being built.
  RecordFields fields;

  // Room for the texts that the steps build.
  std::string S, F, I, A, R, T, E, N, X;

  // The record text that the steps read (L).
  std::string& L() { return markersRemoved ? withoutMarkers : original; }
  // L before its "(x)" markers were removed; empty when they were kept.
  std::string_view SavedCopy() const { return markersRemoved ? std::string_view(original) : std::string_view(); }
};

namespace mt94x {

// Every character of chars removed from text, in place.
void RemoveChars(std::string& text, std::string_view chars);

// Every from replaced by to, in place.
void ReplaceChar(std::string& text, char from, char to);

// The characters of text other than blanks, counted the same way.
inline size_t NonBlanks(std::string_view text) {
  size_t count = 0;
  for (const char c : text) count += c != ' ' ? 1 : 0;
  return count;
}

// The index of the first of two blanks in a row; the size of text when there are none.
size_t FirstDoubleBlank(std::string_view text);

// Each run of blanks in text replaced by runLength(its length) blanks, in
// place: what replacing runs of blanks one pass after another gives, in one
// pass (a run is all that such a replacement sees). runLength(1) must be 1,
// and no run may grow.
template <class RunLength>
void CollapseBlanks(std::string& text, RunLength runLength) {
  // A single blank stays a single blank: only runs of two or more change,
  // and the text between two such runs moves left in one piece.
  const size_t n = text.size();
  size_t read = FirstDoubleBlank(text);
  if (read == n) return;
  char* const data = text.data();
  size_t write = read;
  while (read < n) {
    size_t end = read + 2;
    while (end < n && data[end] == ' ') ++end;
    for (size_t k = runLength(end - read); k > 0; --k) data[write++] = ' ';
    read = end + FirstDoubleBlank(std::string_view(data + end, n - end));
    std::memmove(data + write, data + end, read - end);
    write += read - end;
  }
  text.resize(write);
}

// A decimal integer as rtl::StrToInt reads it (and with its error), quicker
// for the plain digits that dates and identifiers are made of.
int32_t ToInt(std::string_view text);
bool TryToInt(std::string_view text, int32_t& value);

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

// Marks the type codes in the record text L as the title steps expect them
// ("C_N ", "D_N ", "CxNONREF "; in the date state of a value date alone,
// "C " and "D " become "C_N " and "D_N "). True when L changed.
bool MarkTypeCodes(std::string& L, DateState state);
// The amount read from the window of a marked record text that the date
// state chooses (day: the day of the date parts); a 'D' among the window's
// first two characters makes a debit. False when the window holds no amount.
bool WindowAmount(std::string_view L, DateState state, uint16_t day, rtl::Currency& amount);
// Both: the amount read from a window of the record text L, for entries that
// are not laid out as SWIFT says, with the marks made in L either way.
bool ReadWindowAmount(std::string& L, DateState state, uint16_t day, rtl::Currency& amount);

}  // namespace mt94x
}  // namespace bank
