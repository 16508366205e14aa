#include "stmtimport/C_Mt94x.h"

#include "formats/ElixirLine.h"
#include "formats/StatementText.h"
#include "lib/DataSetGuards.h"
#include "lib/JPolish.h"
#include "lib/JStrUtils.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/Memory.h"
#include "platform/Text.h"
#include "stmtimport/C_Mt94xParse.h"

#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bank {

std::string StatementNo;

namespace {

using rtl::Contains;
using rtl::Copy;
using rtl::Pos;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A statement-number window: CR shown as "(x)", LF dropped.
void NumberWindow(std::string& S, std::string_view window) {
  S.clear();
  for (const char c : window) {
    if (c == '\r') {
      S += "(x)";
    } else if (c != '\n') {
      S += c;
    }
  }
}

// A balance date YYMMDD of this century; the parts are read in their order,
// so a text that is no date raises the conversion error of its first bad part.
rtl::TDateTime BalanceDate(std::string_view S) {
  const int year = 2000 + mt94x::ToInt(Copy(S, 1, 2));
  const int month = mt94x::ToInt(Copy(S, 3, 2));
  const int day = mt94x::ToInt(Copy(S, 5, 2));
  return rtl::EncodeDate(year, month, day);
}

bool IsMarkedN(std::string_view two) { return two == "DN" || two == "CN"; }

// The tags that the first steps read, in the record text as it is.
struct OriginalTags {
  size_t tag28C = 0, tag28 = 0, tag60F = 0, tag61 = 0, tag86 = 0, tag25 = 0, doubleColon = 0;
};

// Text with every "(x)" removed, into out: copied 16 characters at a time
// up to each '('. joins gets where each removed marker stood in out.
void WithoutMarkers(std::string_view text, std::string& out, std::vector<size_t>& joins) {
  joins.clear();
  out.resize(text.size());
  const char* const p = text.data();
  const size_t n = text.size();
  char* const o = out.data();
  size_t read = 0;
  size_t write = 0;
  while (read < n) {
#if defined(__SSE2__)
    if (read + 16 <= n) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + read));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + write), v);
      const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('('))));
      const size_t plain = mask == 0 ? 16 : static_cast<size_t>(__builtin_ctz(mask));
      read += plain;
      write += plain;
      if (mask == 0) continue;
    }
#endif
    if (p[read] == '(' && read + 2 < n && p[read + 1] == 'x' && p[read + 2] == ')') {
      joins.push_back(write);
      read += 3;
    } else {
      o[write++] = p[read++];
    }
  }
  out.resize(write);
}

// Every old in text replaced by with, when text holds one; true when it did.
bool ReplaceIfFound(std::string& text, std::string_view old, std::string_view with) {
  if (rtl::FindText(text, old) == std::string_view::npos) return false;
  text = rtl::ReplaceAll(text, old, with);
  return true;
}

}  // namespace

int32_t mt94x::ToInt(std::string_view text) {
  int32_t value = 0;
  if (!text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), IsDigit)) {
    for (const char c : text) value = value * 10 + (c - '0');
    return value;
  }
  return rtl::StrToInt(text);
}

bool mt94x::TryToInt(std::string_view text, int32_t& value) {
  if (!text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), IsDigit)) {
    value = 0;
    for (const char c : text) value = value * 10 + (c - '0');
    return true;
  }
  return rtl::TryStrToInt(text, value);
}

void mt94x::RemoveChars(std::string& text, std::string_view chars) {
  char* const p = text.data();
  const size_t n = text.size();
  const CharSet set(chars);
  // Up to the first character to remove, which a record's texts often do
  // not hold at all (CR and LF): 16 at a time for a set of a few.
  size_t i = 0;
#if defined(__SSE2__)
  if (!chars.empty() && chars.size() <= 4) {
    auto bytes = [&chars](size_t k) { return _mm_set1_epi8(chars[k < chars.size() ? k : 0]); };
    const __m128i c0 = bytes(0), c1 = bytes(1), c2 = bytes(2), c3 = bytes(3);
    for (; i + 16 <= n; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, c0), _mm_cmpeq_epi8(v, c1)),
                                        _mm_or_si128(_mm_cmpeq_epi8(v, c2), _mm_cmpeq_epi8(v, c3)));
      if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0) {
        i += static_cast<size_t>(__builtin_ctz(mask));
        break;
      }
    }
  }
#endif
  while (i < n && !set.Contains(p[i])) ++i;
  size_t write = i;
  for (; i < n; ++i)
    if (!set.Contains(p[i])) p[write++] = p[i];
  text.resize(write);
}

void mt94x::ReplaceChar(std::string& text, char from, char to) {
  char* const p = text.data();
  const size_t n = text.size();
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i fromBytes = _mm_set1_epi8(from);
  const __m128i toBytes = _mm_set1_epi8(to);
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i hits = _mm_cmpeq_epi8(v, fromBytes);
    if (_mm_movemask_epi8(hits) != 0)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i),
                       _mm_or_si128(_mm_andnot_si128(hits, v), _mm_and_si128(hits, toBytes)));
  }
#endif
  // Without a branch for each character, whose outcome no predictor guesses
  // in a text of words.
  for (; i < n; ++i) p[i] = p[i] == from ? to : p[i];
}

// The index of the first of two blanks in a row; the size of text when there are none.
size_t mt94x::FirstDoubleBlank(std::string_view text) {
  const char* const p = text.data();
  const size_t n = text.size();
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 17 <= n; i += 16) {
    const __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), _mm_set1_epi8(' '));
    const __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1)), _mm_set1_epi8(' '));
    if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(a, b))); mask != 0)
      return i + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i + 1 < n; ++i)
    if (p[i] == ' ' && p[i + 1] == ' ') return i;
  return n;
}

DateState mt94x::DateStateOf(std::string_view F, bool balanceDate) {
  int32_t entryMonth = 0;
  if (balanceDate) return kBalanceDate;
  if (IsMarkedN(Copy(F, 9, 2))) return kValueDateMarked;
  if (IsMarkedN(Copy(F, 11, 2))) return kEntryDateMarked;
  // Characters 7 and 8 of the entry: the month of an entry date.
  if (TryToInt(Copy(F, 7, 2), entryMonth)) return kEntryDate;
  return kValueDateOnly;
}

bool mt94x::ReadSwiftAmount(std::string_view entry, rtl::Currency& amount) {
  size_t i = 0;
  auto digits = [&](size_t count) {
    if (entry.size() - i < count) return false;
    for (size_t k = 0; k < count; ++k)
      if (!IsDigit(entry[i + k])) return false;
    return true;
  };
  if (!digits(6)) return false;
  i += 6;
  if (digits(4)) i += 4;

  const std::string_view rest = entry.substr(i);
  bool debit;
  if (rest.starts_with("RC") || rest.starts_with("RD")) {
    debit = rest[1] == 'C';
    i += 2;
  } else if (rest.starts_with('C') || rest.starts_with('D')) {
    debit = rest[0] == 'D';
    i += 1;
  } else {
    return false;
  }
  if (i < entry.size() && entry[i] >= 'A' && entry[i] <= 'Z') ++i;

  // SWIFT's 15d: at most 15 characters with the comma, so the whole part
  // has at most 14 digits and the value fits a currency value.
  constexpr size_t kMaxAmountLength = 15;
  constexpr size_t kMaxDecimals = 4;  // what a currency value holds exactly
  const size_t start = i;
  while (i < entry.size() && IsDigit(entry[i])) ++i;
  const size_t comma = i;
  if (comma == start || comma >= entry.size() || entry[comma] != ',') return false;
  ++i;
  while (i < entry.size() && IsDigit(entry[i])) ++i;
  const size_t decimals = i - comma - 1;
  if (i - start > kMaxAmountLength || decimals > kMaxDecimals) return false;
  int64_t whole = 0;
  for (size_t k = start; k < comma; ++k) whole = whole * 10 + (entry[k] - '0');
  int64_t fraction = 0;
  for (size_t k = comma + 1; k < i; ++k) fraction = fraction * 10 + (entry[k] - '0');
  for (size_t k = decimals; k < kMaxDecimals; ++k) fraction *= 10;
  const int64_t raw = whole * rtl::Currency::kScale + fraction;
  amount = rtl::Currency::FromRaw(debit ? -raw : raw);
  return true;
}

namespace {

// Whether the text holds a type code that MarkTypeCodes marks: in one look
// at the text, where most texts hold none.
bool HoldsTypeCode(std::string_view L, DateState state) {
  const char* const p = L.data();
  const size_t n = L.size();
  const bool valueDateOnly = state == kValueDateOnly;
  // "C " and "D "; or "CN ", "DN " and "CNONREF ".
  auto at = [&](size_t i) {
    const char c = p[i];
    if (c != 'C' && c != 'D') return false;
    if (valueDateOnly) return i + 1 < n && p[i + 1] == ' ';
    if (i + 2 < n && p[i + 1] == 'N' && p[i + 2] == ' ') return true;
    return c == 'C' && L.substr(i, 8) == "CNONREF ";
  };
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 18 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    const __m128i mark = _mm_or_si128(_mm_cmpeq_epi8(a, _mm_set1_epi8('C')), _mm_cmpeq_epi8(a, _mm_set1_epi8('D')));
    const __m128i next = _mm_cmpeq_epi8(b, valueDateOnly ? _mm_set1_epi8(' ') : _mm_set1_epi8('N'));
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(mark, next))); mask != 0; mask &= mask - 1)
      if (at(i + static_cast<size_t>(__builtin_ctz(mask)))) return true;
  }
#endif
  for (; i < n; ++i)
    if (at(i)) return true;
  return false;
}

}  // namespace

bool mt94x::MarkTypeCodes(std::string& L, DateState state) {
  if (!HoldsTypeCode(L, state)) return false;
  bool changed = false;
  if (state == kValueDateOnly) {
    changed |= ReplaceIfFound(L, "C ", "C_N ");
    changed |= ReplaceIfFound(L, "D ", "D_N ");
  } else {
    changed |= ReplaceIfFound(L, "CN ", "C_N ");
    changed |= ReplaceIfFound(L, "DN ", "D_N ");
    changed |= ReplaceIfFound(L, "CNONREF ", "CxNONREF ");
  }
  return changed;
}

bool mt94x::WindowAmount(std::string_view L, DateState state, uint16_t day, rtl::Currency& amount) {
  std::string_view W;
  if (state == kValueDateOnly) {
    const std::string d = rtl::IntToStr(day);
    if (const size_t at = Pos(d + "C", L)) {
      W = Copy(L, at, 17);
    } else if (const size_t at = Pos(d + "D", L)) {
      W = Copy(L, at + 1, 17);
    } else {
      W = Copy(L, 15, 17);
    }
  } else {
    const std::string_view H = Copy(L, 1, 40);
    if (Contains(H, "DN")) {
      W = Copy(L, Pos("DN", L), 17);
    } else if (Contains(H, "CN") && !Contains(H, "CNI")) {
      W = Copy(L, Pos("CN", L), 17);
    } else if (H.size() >= 11 && (H[10] == 'C' || H[10] == 'D')) {
      W = Copy(L, 11, 17);
    } else {
      W = Copy(L, 14, 17);
    }
  }
  std::string_view A = W;
  if (const size_t c = A.substr(0, 4).find('C'); c != std::string_view::npos) A = A.substr(c);
  if (const size_t d = A.substr(0, 4).find('D'); d != std::string_view::npos) A = A.substr(d);
  const std::string B = CutAfterLast(Copy(A, 2, 16), 'N');
  if (!TryAmountTextToCurrency(B, amount)) return false;
  if (W.substr(0, 2).find('D') != std::string_view::npos) amount = -amount;
  return true;
}

bool mt94x::ReadWindowAmount(std::string& L, DateState state, uint16_t day, rtl::Currency& amount) {
  MarkTypeCodes(L, state);
  return WindowAmount(L, state, day, amount);
}

TMT940::TMT940() {
  KeepNameLines = true;
  RecordSeparator.clear();
}

TMT940::~TMT940() = default;

void TMT940::DataSetToList(rtl::TClientDataSet& dataSet) {
  dataSet.First();
  Lines.Clear();
  while (!dataSet.Eof()) {
    Lines.Add(BuildStatementElixirLine(dataSet, KeepNameLines));
    dataSet.Next();
  }
}

void TMT940::ImportFromFile(std::string_view FileName, rtl::WideString& XMLData, rtl::WideString& Errors) {
  MarkLineFeeds = 1;
  // A loaded library serves many imports: the number of an earlier
  // statement must not reach the remarks of this one.
  StatementNo.clear();
  struct Importing {
    TMT940& reader;
    explicit Importing(TMT940& r) : reader(r) {
      reader.importing_ = true;
      reader.closingFor_ = nullptr;
      reader.fieldsOf_ = nullptr;
    }
    ~Importing() {
      reader.importing_ = false;
      reader.closingFor_ = nullptr;
      reader.fieldsOf_ = nullptr;
    }
  } importing(*this);
  TDLLBankImportExportPersist::ImportFromFile(FileName, XMLData, Errors);
}

bool TMT940::ImportLine(std::string_view Line, rtl::TClientDataSet& dataSet, std::string_view WholeText) {
  return ImportStatementLine(Line, dataSet, WholeText);
}

std::string_view TMT940::DetectSubfieldSeparator(std::string_view Text) const {
  for (std::string_view separator : {"^", "~", "<", ">"})
    if (Text.find(separator[0]) != std::string_view::npos) return separator;
  return {};
}

const std::string* TMT940::ClosingBalanceWindow(std::string_view WholeText) {
  if (!importing_ || closingFor_ != WholeText.data() || closingForSize_ != WholeText.size()) {
    const size_t at = rtl::FindText(WholeText, ":62F:");
    closingFound_ = at != std::string_view::npos;
    // 6 characters from the tag's position plus 6: after the tag and the balance's mark.
    const size_t from = at + 6;
    if (closingFound_) closingWindow_ = from < WholeText.size() ? std::string(WholeText.substr(from, 6)) : "";
    closingFor_ = WholeText.data();
    closingForSize_ = WholeText.size();
    closingDateRead_ = false;
  }
  return closingFound_ ? &closingWindow_ : nullptr;
}

rtl::TDateTime TMT940::ClosingBalanceDate() {
  // The same window gives the same date, or the same error, every time.
  if (!closingDateRead_) {
    closingDate_ = BalanceDate(closingWindow_);
    closingDateRead_ = true;
  }
  return closingDate_;
}

const TMT940::RecordFields& TMT940::FieldsOf(rtl::TClientDataSet& dataSet) {
  if (importing_ && fieldsOf_ == &dataSet) return fields_;
  fields_.dataplatnosci = &dataSet.FieldByName("dataplatnosci");
  fields_.HT_Uwagi = &dataSet.FieldByName("HT_Uwagi");
  fields_.kontrIDN = &dataSet.FieldByName("kontrIDN");
  fields_.kontrahNrKonta = &dataSet.FieldByName("kontrahNrKonta");
  fields_.Kwota = &dataSet.FieldByName("Kwota");
  fields_.nrdokfin = &dataSet.FieldByName("nrdokfin");
  fields_.info = &dataSet.FieldByName("info");
  fields_.kontrahnazwa = &dataSet.FieldByName("kontrahnazwa");
  fieldsOf_ = &dataSet;
  return fields_;
}

// The tags of the record text as it is (original), from the marks of the
// text without its "(x)" markers: every tag of the original stands in that
// text too, shifted by the markers removed before it (no tag holds '(', 'x'
// or ')'), and so does the first one, unless a removed marker joined a tag
// there that the original does not have. Then the original is scanned.
OriginalTags TagsOfOriginal(const mt94x::TextMarks& marks, const std::vector<size_t>& joins, std::string_view original) {
  OriginalTags tags{marks.tag28C, marks.tag28, marks.tag60F, marks.tag61, marks.tag86, marks.tag25, marks.doubleColon};
  if (joins.empty()) return tags;
  bool joined = false;
  // A position in the text without markers (from 1) and the tag's length.
  auto inOriginal = [&](size_t at, size_t length) -> size_t {
    if (at == 0) return 0;
    size_t removed = 0;
    for (const size_t join : joins) {
      if (join > at - 1 && join < at - 1 + length) joined = true;
      if (join <= at - 1) ++removed;
    }
    return at + 3 * removed;
  };
  tags.tag28C = inOriginal(tags.tag28C, 4);
  tags.tag28 = inOriginal(tags.tag28, 4);
  tags.tag60F = inOriginal(tags.tag60F, 5);
  tags.tag61 = inOriginal(tags.tag61, 4);
  tags.tag86 = inOriginal(tags.tag86, 3);
  tags.tag25 = inOriginal(tags.tag25, 4);
  tags.doubleColon = inOriginal(tags.doubleColon, 2);
  if (joined) {
    mt94x::TextMarks scanned;
    scanned.Scan(original, mt94x::TextMarks::Scope::Tags);
    tags = {scanned.tag28C, scanned.tag28, scanned.tag60F, scanned.tag61, scanned.tag86, scanned.tag25,
            scanned.doubleColon};
  }
  return tags;
}

bool TMT940::ImportStatementLine(std::string_view Line, rtl::TClientDataSet& dataSet, std::string_view WholeText) {
  if (parse_ == nullptr) parse_ = std::make_unique<LineParse>();
  LineParse& parse = *parse_;
  parse.card = false;
  parse.markersRemoved = false;
  mt94x::TextMarks& marks = parse.marks;

  // 1. The record text, with its separator back in front, from code page 852
  // (ConvertCodePage from "lat" to "win", one table for both steps).
  std::string& L0 = parse.original;
  RecordTextFrom852(RecordSeparator, Line, L0);
  // Step 7 removes the text's "(x)" markers unless only a value date is
  // found: the text without them is made now and scanned once. The first
  // steps read the tags of the text as it is, which are the same unless a
  // removed marker joined one.
  WithoutMarkers(L0, parse.withoutMarkers, parse.joins);
  marks.Scan(parse.withoutMarkers);
  const OriginalTags tags = TagsOfOriginal(marks, parse.joins, L0);

  // 2. The statement number; the first one found stays for the whole import.
  std::string& S = parse.S;
  S.clear();
  if (tags.tag28C != 0) {
    NumberWindow(S, Copy(L0, tags.tag28C + 5, 20));
    if (StatementNo.empty()) StatementNo = rtl::UpTo(S, ":");
  }
  if (tags.tag28 != 0) {
    NumberWindow(S, Copy(L0, tags.tag28 + 4, 20));
    if (StatementNo.empty()) StatementNo = rtl::UpTo(S, ":");
    if (Contains(StatementNo, "(x)")) StatementNo = rtl::UpTo(S, "(x)");
  }

  // 3. The statement date: the opening balance of the header, then the
  // first closing balance of the whole file, which wins for every record.
  if (tags.tag60F != 0) {
    S = Copy(L0, tags.tag60F + 6, 6);
    StatementDate = BalanceDate(S);
  }
  if (const std::string* closing = ClosingBalanceWindow(WholeText)) {
    S = *closing;
    StatementDate = ClosingBalanceDate();
  }

  // 4. Which texts become records.
  if (tags.tag61 == 0 || tags.tag86 == 0) {
    if (tags.tag25 == 0 || !Contains(L0, "CYC")) return false;
    return true;  // a statement header: accepted, no record
  }
  if (tags.doubleColon != 0) return false;

  // 5. The new record.
  dataSet.Append();
  parse.fields = FieldsOf(dataSet);
  const RecordFields& fields = parse.fields;
  fields.kontrahNrKonta->SetAsString("");

  // 6. The date state and the date parts.
  const bool balanceDate = S.size() == 6;
  const std::string_view F = Copy(L0, tags.tag61 + 4, 20);
  std::string& T = parse.T;
  T.assign("20");
  T += Copy(F, 1, 10);
  parse.dateState = mt94x::DateStateOf(F, balanceDate);
  auto part = [](std::string_view digits) { return static_cast<uint16_t>(mt94x::ToInt(digits)); };
  if (parse.dateState == kBalanceDate) {
    parse.year = static_cast<uint16_t>(2000 + part(Copy(S, 1, 2)));
    parse.month = part(Copy(S, 3, 2));
    parse.day = part(Copy(S, 5, 2));
  } else if (parse.dateState == kEntryDate) {
    parse.year = part(Copy(T, 1, 4));
    parse.month = part(Copy(T, 9, 2));
    parse.day = part(Copy(T, 11, 2));
  } else {
    parse.year = part(Copy(T, 1, 4));
    parse.month = part(Copy(T, 5, 2));
    parse.day = part(Copy(T, 7, 2));
  }

  // 7. The line-end markers go, except when only a value date was found;
  // the text as it was stays as the saved copy.
  if (parse.dateState != kValueDateOnly) {
    parse.markersRemoved = true;
  } else if (!parse.joins.empty()) {
    marks.Scan(L0);  // the text keeps its markers: its own marks
  }
  std::string& L = parse.L();

  // 8. The payment date and the remarks.
  fields.dataplatnosci->SetAsDateTime(StatementDate != 0 ? StatementDate
                                                         : rtl::EncodeDate(parse.year, parse.month, parse.day));
  if (parse.dateState == kEntryDateMarked) {
    fields.HT_Uwagi->SetAsString(fields.dataplatnosci->AsString());
  } else {
    fields.HT_Uwagi->SetAsString(Remarks());
  }

  // 9. The counterparty identifier; "0" marks a record without one.
  std::string& I = parse.I;
  I.clear();
  if (marks.iph != 0) I = rtl::UpTo(Copy(L, marks.iph + 7, 20), ";");
  if (I.empty()) I = "0";
  if (I.size() > 1 && I[0] != '0' && rtl::FindText(I, "00000000") != std::string::npos) {
    rtl::ReplaceInPlace(I, "00000000", "");
    const int32_t n = mt94x::ToInt(I);
    fields.kontrIDN->SetAsInteger(n < 1000 ? n : -n);
  } else {
    fields.kontrIDN->SetAsInteger(mt94x::ToInt(I));
  }
  fields.kontrahNrKonta->SetAsString(I);

  // 10. The counterparty account.
  ReadCounterpartyAccount(parse);

  // 11. The amount and its sign: from the entry as SWIFT lays it out, read
  // before the window's marks change the text; from the window where the
  // entry is laid out otherwise. The marks stay in L for the title steps.
  rtl::Currency amount;
  const bool laidOut = mt94x::ReadSwiftAmount(rtl::CopyFrom(L, marks.tag61 + 4), amount);
  if (marks.typeCodeHint && mt94x::MarkTypeCodes(L, parse.dateState)) marks.Scan(L);
  if (!laidOut) {
    if (!mt94x::WindowAmount(L, parse.dateState, parse.day, amount)) {
      // Neither reading finds an amount: nothing half-read goes into the packet.
      dataSet.Cancel();
      return false;
    }
  }
  fields.Kwota->SetAsCurrency(amount);

  // 12. The title, the counterparty name and the markers.
  ReadTitleAndName(parse);

  // 13. The record is complete.
  DataSetPost(&dataSet);
  return true;
}

void TMT940::RecordTextFrom852(std::string_view separator, std::string_view line, std::string& text) {
  if (latToWin_.empty()) {
    std::string table(256, '\0');
    for (int b = 0; b < 256; ++b) table[static_cast<size_t>(b)] = static_cast<char>(b);
    LatToMaz(table);
    MazToWin(table);
    latToWin_ = std::move(table);
  }
  auto convert = [this](char c) { return latToWin_[static_cast<unsigned char>(c)]; };
  text.resize(separator.size() + line.size());
  char* out = text.data();
  for (const char c : separator) *out++ = convert(c);
  const char* in = line.data();
  const char* const end = in + line.size();
#if defined(__SSE2__)
  // Most of a statement is ASCII, which both code pages share: copied 16
  // characters at a time, and converted one by one only where a block holds
  // another one.
  auto block = [&convert](const char* from, char* to) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
    if (_mm_movemask_epi8(bytes) != 0)
      for (int k = 0; k < 16; ++k) to[k] = convert(from[k]);
  };
  if (line.size() >= 16) {
    for (; end - in >= 16; in += 16, out += 16) block(in, out);
    // The last characters in a block that overlaps the one before.
    if (in != end) block(end - 16, out - (16 - (end - in)));
    return;
  }
#endif
  for (; in != end; ++in, ++out) *out = convert(*in);
}

const std::string& TMT940::Remarks() {
  if (remarksFor_ != StatementNo || !remarksMade_) {
    remarksFor_ = StatementNo;
    remarks_ = rtl::ReplaceAll(StatementNo, "(x)", "");
    remarksMade_ = true;
  }
  return remarks_;
}

}  // namespace bank
