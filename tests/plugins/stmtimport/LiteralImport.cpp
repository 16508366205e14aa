/*
 * Turns the bytes of a statement file into a data packet of posted records plus an error text.
 * ImportStatement splits the text into records, each beginning at a ":61:" entry, and feeds them
 * in file order to one Reader. ImportStatementLine parses a record into a Record and appends it to
 * posted. The statement number and statement date live in the Reader across calls, so the records
 * must arrive in order. All searches are 1-based through Pos and Copy, where 0 means "not found".
 * Packet then writes metadata for all 25 fields of kFields and one row per posted record.
 */
#include "plugins/stmtimport/LiteralImport.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <variant>
#include <vector>

#include "formats/StatementText.h"
#include "framework/LiteralPipeline.h"
#include "lib/JPolish.h"
#include "lib/JStrUtils.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace literal {
namespace {

constexpr size_t npos = std::string_view::npos;

// --- texts, positions from 1, windows that copy ---

size_t Pos(std::string_view sub, std::string_view s) {
  // An empty sub counts as absent, not as found at 1, so Contains(s, "") is false. This matters
  // where the separator J may be empty.
  if (sub.empty()) return 0;
  const size_t at = s.find(sub);
  // Positions count from 1: "ab" in "xxab" gives 3, and 0 means absent, so the result doubles as a
  // truth value.
  return at == npos ? 0 : at + 1;
}

bool Contains(std::string_view s, std::string_view sub) { return Pos(sub, s) != 0; }

std::string Copy(std::string_view s, int64_t index, int64_t count) {
  // An index below 1 is clamped to 1 and substr cuts an oversized count, so Copy("abc", 0, 10)
  // gives "abc". A count of 0 or less, or a start past the end, gives an empty text.
  if (index < 1) index = 1;
  if (count <= 0 || index > static_cast<int64_t>(s.size())) return {};
  return std::string(s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count)));
}

std::string CopyFrom(std::string_view s, int64_t index) { return Copy(s, index, static_cast<int64_t>(s.size())); }

std::string UpTo(std::string_view s, std::string_view mark) {
  const size_t at = Pos(mark, s);
  // When the mark is absent the result is empty rather than the whole text, which is why callers
  // such as A1 fall back to the whole text themselves.
  return at == 0 ? std::string() : std::string(s.substr(0, at - 1));
}

std::string RemoveAll(std::string_view s, std::string_view old) { return ReplaceAll(s, old, ""); }

// --- the transfer data set and its packet ---

enum class Type { Float, String, Date, Integer };

// For strings, size is both the packet WIDTH and the cut applied in Record::Set. It is 0 for the
// other types.
struct FieldDef {
  const char* name;
  Type type;
  int size;
};

// This order fixes the indexes used by Field and the column order of the packet.
constexpr std::array<FieldDef, 25> kFields = {{
    {"CPozostalo", Type::Float, 0},        {"nrdokfin", Type::String, 50},
    {"NaszeKonto", Type::String, 100},     {"CRozliczone", Type::Float, 0},
    {"kontrSymbol", Type::String, 38},     {"kontrahnazwa", Type::String, 200},
    {"kontrahNazwaMiasta", Type::String, 50}, {"kontrahulica", Type::String, 250},
    {"kontrahbanknazwa", Type::String, 150}, {"kontrahbankkonto", Type::String, 150},
    {"kontrahNrKonta", Type::String, 150}, {"kontrahNIP", Type::String, 30},
    {"kontrahZipcode", Type::String, 10},  {"NaszaNazwa", Type::String, 250},
    {"NaszAdres", Type::String, 250},      {"NaszZipCode", Type::String, 6},
    {"NaszeMiasto", Type::String, 50},     {"dataplatnosci", Type::Date, 0},
    {"NaszBank", Type::String, 200},       {"kontrGUID", Type::String, 38},
    {"Kwota", Type::Float, 0},             {"kontrIDN", Type::Integer, 0},
    {"nrrozliczeniowy", Type::String, 20}, {"info", Type::String, 50},
    {"HT_Uwagi", Type::String, 50},
}};

// These are 0-based indexes into kFields: kTitle 1 is "nrdokfin", kName 5 is "kontrahnazwa",
// kAccount 10 is "kontrahNrKonta", kAmount 20 is "Kwota" and kIdentifier 21 is "kontrIDN".
enum Field { kTitle = 1, kName = 5, kAccount = 10, kPaymentDate = 17, kAmount = 20, kIdentifier = 21, kInfo = 23, kRemarks = 24 };

using Value = std::variant<std::monostate, std::string, double, int64_t>;

// A default-constructed Record has every field null. Float and Date fields both hold a double, and
// Integer fields hold an int64_t.
struct Record {
  std::array<Value, kFields.size()> values;

  bool IsNull(Field f) const { return std::holds_alternative<std::monostate>(values[f]); }
  // A string field's text, or a date field's text in the short date format.
  std::string Get(Field f) const {
    if (IsNull(f)) return {};
    // Get is only called on string and date fields; a Float or Integer value would make std::get
    // throw std::bad_variant_access.
    if (kFields[f].type == Type::Date) return rtl::DateToStr(std::get<double>(values[f]));
    return std::get<std::string>(values[f]);
  }
  // Cut at a NUL and at the field's size; an empty text is a null.
  void Set(Field f, std::string_view text) {
    text = text.substr(0, text.find('\0'));
    // The cut comes before the emptiness test, so a text starting with a NUL becomes null, and a
    // 60-character title keeps its first 50 characters.
    text = text.substr(0, static_cast<size_t>(kFields[f].size));
    if (text.empty()) {
      values[f] = std::monostate{};
    } else {
      values[f] = std::string(text);
    }
  }
  // trunc drops the time of day, and adding 0.0 turns a negative zero into zero.
  void SetDate(Field f, rtl::TDateTime date) { values[f] = std::trunc(date) + 0.0; }
  void SetInteger(Field f, int32_t n) { values[f] = int64_t{n}; }
  void SetFloat(Field f, double d) { values[f] = d; }
};

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Control characters become numeric references (a tab becomes "&#9;"), so they survive
        // inside an attribute value.
        if (static_cast<unsigned char>(c) < 32) {
          out += "&#" + std::to_string(static_cast<unsigned char>(c)) + ";";
        } else {
          out += c;
        }
    }
  }
  return out;
}

// The shortest text that reads back as the same double; the exponent form
// only far outside money amounts.
std::string NumberText(double value) {
  // A negative zero also compares equal here, so it is written as "0", not "-0".
  if (value == 0) return "0";
  const double magnitude = std::fabs(value);
  char text[64];
  // Without a precision to_chars gives the shortest round-trip text, so 12.5 is written "12.5".
  // The fixed form is used between 1e-5 and 1e15.
  const auto result = std::to_chars(text, text + sizeof text, value,
                                    magnitude >= 1e-5 && magnitude < 1e15 ? std::chars_format::fixed
                                                                          : std::chars_format::general);
  return std::string(text, result.ptr);
}

std::string DateText(double days) {
  uint16_t year = 0, month = 0, day = 0;
  rtl::DecodeDate(days, year, month, day);
  char text[16];
  // Four-digit year, then two-digit month and day, with no separators.
  std::snprintf(text, sizeof text, "%04u%02u%02u", unsigned{year}, unsigned{month}, unsigned{day});
  return text;
}

std::string Packet(const std::vector<Record>& records) {
  std::string packet = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
  for (const FieldDef& field : kFields) {
    packet += "<FIELD attrname=\"" + std::string(field.name) + "\" fieldtype=\"";
    switch (field.type) {
      case Type::Float: packet += "r8\""; break;
      case Type::String: packet += "string\" WIDTH=\"" + std::to_string(field.size) + "\""; break;
      case Type::Date: packet += "date\""; break;
      case Type::Integer: packet += "i4\""; break;
    }
    packet += "/>";
  }
  packet += "</FIELDS>";
  if (records.empty()) {
    packet += "<PARAMS/>";
  } else {
    packet += "<PARAMS CHANGE_LOG=\"";
    // One "row 0 4" triple per record, numbered from 1; two rows give "1 0 4 2 0 4", matching
    // RowState 4 on each row below.
    for (size_t row = 1; row <= records.size(); ++row) packet += (row > 1 ? " " : "") + std::to_string(row) + " 0 4";
    packet += "\"/>";
  }
  packet += "</METADATA><ROWDATA>";
  for (const Record& record : records) {
    packet += "<ROW RowState=\"4\"";
    for (size_t f = 0; f < kFields.size(); ++f) {
      const Value& value = record.values[f];
      // Null fields are left out of the row entirely rather than written empty.
      if (std::holds_alternative<std::monostate>(value)) continue;
      packet += " " + std::string(kFields[f].name) + "=\"";
      switch (kFields[f].type) {
        case Type::String: packet += Escaped(std::get<std::string>(value)); break;
        case Type::Float: packet += NumberText(std::get<double>(value)); break;
        case Type::Date: packet += DateText(std::get<double>(value)); break;
        case Type::Integer: packet += std::to_string(std::get<int64_t>(value)); break;
      }
      packet += "\"";
    }
    packet += "/>";
  }
  packet += "</ROWDATA></DATAPACKET>";
  return packet;
}

// --- the record parse ---

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The amount of a ":61:" entry laid out as SWIFT says: YYMMDD, an optional
// MMDD, C, D, RC or RD, an optional funds-code letter, then at most 15
// characters of digits, a comma and at most 4 decimals.
bool SwiftAmount(std::string_view entry, rtl::Currency& amount) {
  // Example "123456C1234,5NTRF": six digits are dropped, "C123" is not four digits, C makes a
  // credit, "1" is not a funds letter, whole is "1234" and decimals "5" pads to "5000", so raw =
  // 12345000, that is 1234.5000.
  std::string_view rest = entry;
  auto digitsAhead = [&rest](size_t n) {
    if (rest.size() < n) return false;
    for (size_t k = 0; k < n; ++k)
      if (!IsDigit(rest[k])) return false;
    return true;
  };
  if (!digitsAhead(6)) return false;
  rest.remove_prefix(6);
  if (digitsAhead(4)) rest.remove_prefix(4);
  bool debit = false;
  // RC counts as a debit and RD as a credit.
  if (rest.starts_with("RC")) {
    debit = true;
    rest.remove_prefix(2);
  } else if (rest.starts_with("RD")) {
    rest.remove_prefix(2);
  } else if (rest.starts_with("C")) {
    rest.remove_prefix(1);
  } else if (rest.starts_with("D")) {
    debit = true;
    rest.remove_prefix(1);
  } else {
    return false;
  }
  if (!rest.empty() && rest[0] >= 'A' && rest[0] <= 'Z') rest.remove_prefix(1);
  std::string whole, decimals;
  size_t k = 0;
  while (k < rest.size() && IsDigit(rest[k])) whole += rest[k++];
  // A comma after at least one digit is required; without it the caller falls back to the window
  // reading.
  if (whole.empty() || k == rest.size() || rest[k] != ',') return false;
  ++k;
  while (k < rest.size() && IsDigit(rest[k])) decimals += rest[k++];
  // At most 14 whole digits pass this check, so stoll cannot overflow, and padding to four
  // decimals matches the raw scale of 10000.
  if (whole.size() + 1 + decimals.size() > 15 || decimals.size() > 4) return false;
  while (decimals.size() < 4) decimals += '0';
  const int64_t raw = std::stoll(whole) * 10000 + std::stoll(decimals);
  amount = rtl::Currency::FromRaw(debit ? -raw : raw);
  return true;
}

// StatementDate and StatementNo persist across records; L, J and row are rebuilt on every call.
class Reader {
 public:
  explicit Reader(int accountLookupMode) : AccountLookupMode(accountLookupMode) {}

  bool ImportStatementLine(std::string_view Line, std::string_view WholeText);

  std::vector<Record> posted;

 private:
  const std::string RecordSeparator = ":61:";
  // Mode 0 or 1 picks the free-text account lookup in step A2; any other value skips it.
  const int AccountLookupMode;
  // 0 means no balance date has been seen, and step 8 then uses the entry's own date.
  rtl::TDateTime StatementDate = 0;
  std::string StatementNo;  // every import starts without one

  // The state of one parse.
  std::string L;
  std::string J;  // empty: no separator, and no sub-field is ever found
  Record row;

  size_t SubfieldPos(std::string_view text, std::string_view code) const {
    // With J "^" and code "20" this searches for "^20"; the sub-field text starts three characters
    // after the result.
    return J.empty() ? 0 : Pos(J + std::string(code), text);
  }
  std::string FreeTextAccount(std::string_view marker, std::string_view word, bool dropSemicolon) const;
  std::string SubfieldPart(std::string_view code) const;
};

rtl::TDateTime BalanceDate(std::string_view S) {
  // The two-digit year is always put in the 2000s.
  const int year = 2000 + rtl::StrToInt(Copy(S, 1, 2));
  const int month = rtl::StrToInt(Copy(S, 3, 2));
  const int day = rtl::StrToInt(Copy(S, 5, 2));
  return rtl::EncodeDate(year, month, day);
}

std::string WithoutLineEnds(std::string text) {
  // "(x)" is removed before "(x", so whole marks go first and only a mark cut short at a window
  // edge is left for "(x".
  for (const char* mark : {"\r", "\n", "(x)", "(x"}) text = RemoveAll(text, mark);
  return text;
}

std::string Reader::FreeTextAccount(std::string_view marker, std::string_view word, bool dropSemicolon) const {
  // Takes 250 characters from ":86:", then 60 from the marker, up to and including the first
  // semicolon. " RACH.: 12 34;" becomes "1234;" and, with dropSemicolon, "1234". An absent marker
  // makes Pos 0, so the window starts at the text's start.
  std::string R = WithoutLineEnds(Copy(L, Pos(":86:", L), 250));
  R = Copy(R, Pos(marker, R), 60);
  R = Contains(R, ";") ? Copy(R, 1, Pos(";", R)) : "";
  R = RemoveAll(R, " ");
  R = RemoveAll(R, word);
  if (dropSemicolon) R = RemoveAll(R, ";");
  return R;
}

// One blank and the sub-field's text with the separator after it, when the
// separator follows within 190 characters.
std::string Reader::SubfieldPart(std::string_view code) const {
  const size_t at = SubfieldPos(L, code);
  if (at == 0) return {};
  // With J "^" and "^22ABC^23" in L, the result is " ABC^". The trailing separator is turned into
  // a blank later.
  const std::string X = Copy(L, at + 3, 190);
  if (!Contains(X, J)) return {};
  return " " + Copy(X, 1, Pos(J, X));
}

bool Reader::ImportStatementLine(std::string_view Line, std::string_view WholeText) {
  // 1.
  L = bank::ConvertCodePage(RecordSeparator + std::string(Line), "lat", "win");

  // 2.
  std::string S;
  // The ":28C" window skips the five-character marker, turns CR into "(x)" and drops LF. The
  // number is taken only while none is held, up to the first ":", and is empty when no ":"
  // follows.
  if (Contains(L, ":28C")) {
    S = RemoveAll(ReplaceAll(Copy(L, Pos(":28C", L) + 5, 20), "\r", "(x)"), "\n");
    if (StatementNo.empty()) StatementNo = UpTo(S, ":");
  }
  if (Contains(L, ":28:")) {
    S = RemoveAll(ReplaceAll(Copy(L, Pos(":28:", L) + 4, 20), "\r", "(x)"), "\n");
    if (StatementNo.empty()) StatementNo = UpTo(S, ":");
    if (Contains(StatementNo, "(x)")) StatementNo = UpTo(S, "(x)");
  }

  // 3.
  if (Contains(L, ":60F:")) {
    // Six past the marker skips ":60F:" and its C/D letter, landing on YYMMDD. A ":62F:" anywhere
    // in the whole text overrides this for every record.
    S = Copy(L, Pos(":60F:", L) + 6, 6);
    StatementDate = BalanceDate(S);
  }
  if (Contains(WholeText, ":62F:")) {
    S = Copy(WholeText, Pos(":62F:", WholeText) + 6, 6);
    StatementDate = BalanceDate(S);
  }

  // 4.
  if (!(Contains(L, ":61:") && Contains(L, ":86")) && !(Contains(L, ":25:") && Contains(L, "CYC"))) return false;
  if (!Contains(L, ":61:") || !Contains(L, ":86")) return true;
  if (Contains(L, "::")) return false;

  // 5.
  row = Record{};
  // An empty text sets the account to null.
  row.Set(kAccount, "");

  // 6.
  const bool balanceDate = S.size() == 6;
  const std::string F = Copy(L, Pos(":61:", L) + 4, 20);
  const std::string T = "20" + Copy(F, 1, 10);
  // state 0: balance date. state 2 or 4: a DN/CN mark at F's 9th or 11th character. state 1: T's
  // 9th and 10th characters (F's 7th and 8th) read as a number. state 3: none of these.
  int state = 3;
  int32_t ignored = 0;
  if (balanceDate) {
    state = 0;
  } else if (Copy(F, 9, 2) == "DN" || Copy(F, 9, 2) == "CN") {
    state = 2;
  } else if (Copy(F, 11, 2) == "DN" || Copy(F, 11, 2) == "CN") {
    state = 4;
  } else if (rtl::TryStrToInt(Copy(T, 9, 2), ignored)) {
    state = 1;
  }
  auto part = [](const std::string& text) { return static_cast<uint16_t>(rtl::StrToInt(text)); };
  uint16_t year = 0, month = 0, day = 0;
  if (state == 0) {
    year = static_cast<uint16_t>(2000 + part(Copy(S, 1, 2)));
    month = part(Copy(S, 3, 2));
    day = part(Copy(S, 5, 2));
  } else if (state == 1) {
    // T is "20" plus F's first ten characters. state 1 takes month and day from F's characters 7
    // to 10, the other states from F's characters 3 to 6.
    year = part(Copy(T, 1, 4));
    month = part(Copy(T, 9, 2));
    day = part(Copy(T, 11, 2));
  } else {
    year = part(Copy(T, 1, 4));
    month = part(Copy(T, 5, 2));
    day = part(Copy(T, 7, 2));
  }

  // 7.
  std::string saved;
  if (state != 3) {
    // The marked text is kept for T9, because states other than 3 lose their "(x)" line marks
    // here.
    saved = L;
    L = RemoveAll(L, "(x)");
  }

  // 8.
  row.SetDate(kPaymentDate, StatementDate != 0 ? StatementDate : rtl::EncodeDate(year, month, day));
  row.Set(kRemarks, state == 4 ? row.Get(kPaymentDate) : RemoveAll(StatementNo, "(x)"));

  // 9.
  std::string I;
  if (Contains(L, "IPH: XX")) I = UpTo(Copy(L, Pos("IPH: XX", L) + 7, 20), ";");
  if (I.empty()) I = "0";
  // "500000000" loses its zero run and becomes 5, kept positive because it is below 1000;
  // "123400000000" becomes -1234.
  if (Contains(I, "00000000") && I[0] != '0') {
    I = RemoveAll(I, "00000000");
    const int32_t n = rtl::StrToInt(I);
    row.SetInteger(kIdentifier, n < 1000 ? n : -n);
  } else {
    row.SetInteger(kIdentifier, rtl::StrToInt(I));
  }
  // The identifier text also becomes the account, and "0" sends A1 looking for one.
  row.Set(kAccount, I);

  // 10. A0.
  J.clear();
  // The first of these characters found anywhere in L becomes the separator, so "^" takes
  // priority.
  for (const char* separator : {"^", "~", "<", ">"}) {
    if (Contains(L, separator)) {
      J = separator;
      break;
    }
  }
  // A1.
  if (row.Get(kAccount) == "0") {
    if (const size_t at = SubfieldPos(L, "38")) {
      std::string W = WithoutLineEnds(RemoveAll(Copy(L, at + 3, 30), " "));
      std::string A = UpTo(W, J);
      if (A.empty()) A = W;
      // A text still holding ":" keeps 10 characters starting at its third.
      if (Contains(A, ":")) A = Copy(A, 3, 10);
      row.Set(kAccount, A);
    } else if (const size_t at31 = SubfieldPos(L, "31")) {
      std::string W = WithoutLineEnds(RemoveAll(Copy(L, at31 + 3, 26), " "));
      std::string A = UpTo(W, J);
      if (A.empty()) A = W;
      row.Set(kAccount, A);
    } else if (state == 0 || state == 3) {
      row.Set(kAccount, RemoveAll(Copy(L, Pos(":86:", L) + 4, 28), " "));
    } else if (state == 4 && Contains(L, "FROM ACC.: ")) {
      // W starts at the blank after "FROM", so CopyFrom(W, 7) begins at the blank after the colon,
      // which A3 strips.
      const std::string W = Copy(L, Pos("FROM ACC.: ", L) + 4, 38);
      row.Set(kAccount, UpTo(CopyFrom(W, 7), ";"));
    }
  }
  // A2.
  if (AccountLookupMode == 0) {
    if (row.Get(kAccount).size() < 26) {
      std::string R = FreeTextAccount(" RACH.:", "RACH.:", true);
      if (R.empty()) R = FreeTextAccount(" rach.:", "rach.:", true);
      // Mode 0 replaces only an account shorter than 26, and only with a find longer than 20; the
      // lower-case marker is tried second.
      if (R.size() > 20) row.Set(kAccount, R);
    }
  } else if (AccountLookupMode == 1) {
    const std::string account = row.Get(kAccount);
    const bool unusable = account.empty() || Contains(account, ",") || Contains(account, ":") ||
                          Contains(account, ".") || account.size() < 26;
    // Mode 1 replaces an unusable account even with an empty find, which makes it null.
    if (unusable && Contains(L, ":86:")) row.Set(kAccount, FreeTextAccount(" RACH.:", "RACH.:", false));
  }
  // A3.
  std::string account = row.Get(kAccount);
  // "PL 12-3456/7" becomes "1234567".
  for (const char* mark : {"/", "\\", " ", "-", ";", "PL"}) account = RemoveAll(account, mark);
  row.Set(kAccount, account);
  // A4.
  bool card = false;
  if (Contains(row.Get(kAccount), ":") || Contains(L, "CARD NO.:")) {
    row.Set(kAccount, "???");
    card = Contains(L, "TRANSAKCJA KART") || Contains(L, "CARD NO.:");
  }

  // 11. The entry as SWIFT lays it out first, the window otherwise.
  rtl::Currency amount;
  const bool laidOut = SwiftAmount(CopyFrom(L, Pos(":61:", L) + 4), amount);
  std::string W;
  if (state == 3) {
    L = ReplaceAll(L, "C ", "C_N ");
    L = ReplaceAll(L, "D ", "D_N ");
    const std::string d = std::to_string(day);
    // The day has no leading zero, so day 5 matches "5C" and also "05C"; a credit window starts at
    // the digit, a debit window at the D.
    if (Contains(L, d + "C")) {
      W = Copy(L, Pos(d + "C", L), 17);
    } else if (Contains(L, d + "D")) {
      W = Copy(L, Pos(d + "D", L) + 1, 17);
    } else {
      W = Copy(L, 15, 17);
    }
  } else {
    L = ReplaceAll(L, "CN ", "C_N ");
    L = ReplaceAll(L, "DN ", "D_N ");
    // The renames keep "CN " and "CNONREF" from matching the "CN" search on H; T5 restores "CN "
    // and "DN ".
    L = ReplaceAll(L, "CNONREF ", "CxNONREF ");
    const std::string H = Copy(L, 1, 40);
    if (Contains(H, "DN")) {
      W = Copy(L, Pos("DN", L), 17);
    } else if (Contains(H, "CN") && !Contains(H, "CNI")) {
      W = Copy(L, Pos("CN", L), 17);
    } else if (Copy(H, 11, 1) == "C" || Copy(H, 11, 1) == "D") {
      W = Copy(L, 11, 17);
    } else {
      W = Copy(L, 14, 17);
    }
  }
  std::string A = W;
  // The window is moved to a C or D found among its first four characters, and Copy(A, 2, 16) then
  // skips that letter.
  if (Contains(Copy(A, 1, 4), "C")) A = CopyFrom(A, Pos("C", A));
  if (Contains(Copy(A, 1, 4), "D")) A = CopyFrom(A, Pos("D", A));
  rtl::Currency windowAmount;
  const bool windowRead = bank::TryAmountTextToCurrency(bank::CutAfterLast(Copy(A, 2, 16), 'N'), windowAmount);
  if (!laidOut) {
    if (!windowRead) return false;  // the record goes, unposted
    // A D in the window's first two characters makes the amount negative.
    amount = Contains(Copy(W, 1, 2), "D") ? -windowAmount : windowAmount;
  }
  row.SetFloat(kAmount, amount.ToDouble());

  // 12. T1.
  std::string Ti;
  // The title window starts at the "; " before the marker and is 40 characters long.
  if (Contains(L, "; TYTU")) {
    Ti = Copy(L, Pos("; TYTU", L), 40);
  } else if (Contains(L, "; TYT.:")) {
    Ti = Copy(L, Pos("; TYT.", L), 40);
  } else if (Contains(L, "; tyt.:")) {
    Ti = Copy(L, Pos("; tyt.", L), 40);
  }
  // T2.
  if (Ti.empty() && SubfieldPos(L, "20")) {
    // J is appended so UpTo always finds a separator. A title with fewer than two non-blank
    // characters tries a second sub-field 20 inside T20.
    const std::string T20 = " " + Copy(L, SubfieldPos(L, "20") + 3, 50) + J;
    Ti = UpTo(T20, J);
    if (RemoveAll(Ti, " ").size() < 2 && SubfieldPos(T20, "20")) Ti = UpTo(" " + Copy(T20, SubfieldPos(T20, "20") + 3, 40) + J, J);
  }
  // T3.
  if (!Ti.empty()) {
    // T4.
    const size_t p = Pos(":", Ti);
    // Keeps what follows the first colon: "; TYT.: ABC;X" gives " ABC;X", then " ABC". With no
    // colon, p is 0 and the first 40 characters stay.
    Ti = Copy(Ti, static_cast<int64_t>(p) + 1, 40 - static_cast<int64_t>(p));
    if (Contains(Ti, ";")) Ti = UpTo(Ti, ";");
    if (Contains(Ti, ":")) Ti = UpTo(Ti, ":");
    // T5.
    std::string E;
    if (const size_t at = SubfieldPos(L, "21")) {
      const size_t start = at + 3;
      const size_t end = SubfieldPos(L, "22");
      // Sub-field 21 runs to sub-field 22, or to the end when 22 is missing or comes earlier.
      E = " " + ((end == 0 || end < start) ? CopyFrom(L, static_cast<int64_t>(start))
                                           : Copy(L, static_cast<int64_t>(start), static_cast<int64_t>(end - start)));
    }
    for (const char* code : {"22", "23", "24"}) E += SubfieldPart(code);
    // E starts with a blank, so a genuine "^32" sits at position 3 or later and everything from it
    // is dropped.
    if (SubfieldPos(E, "32") >= 3) E = UpTo(E, J + "32");
    E = ReplaceAll(E, J, " ");
    E = ReplaceAll(E, "  ", " ");
    E = ReplaceAll(E, "  ", " ");
    Ti = ReplaceAll(ReplaceAll(Ti + E, "C_N ", "CN "), "D_N ", "DN ");
    // Title and info share one text, each cut to its own 50-character width.
    row.Set(kTitle, Ti);
    row.Set(kInfo, Ti);
    // T6.
    std::string N;
    for (const char* code : {"32", "33", "62", "63", "64"}) N += SubfieldPart(code);
    N = ReplaceAll(N, J, " ");
    N = ReplaceAll(N, "   ", " ");
    N = ReplaceAll(N, "  ", " ");
    row.Set(kName, N);
  }
  // T7.
  if (card) {
    // The texts go through Utf8ToAnsi so they match the packet's code page.
    row.Set(kInfo, row.Get(kInfo) + rtl::Utf8ToAnsi(";TRANSAKCJA KARTĄ"));
    row.Set(kTitle, row.Get(kTitle) + ";KARTA");
  }
  // T8.
  if (Contains(L, ":86:824")) row.Set(kTitle, row.Get(kTitle) + rtl::Utf8ToAnsi(" OPŁATA ZA PRZELEW ELIXIR"));
  if (Contains(L, ":86:341") || Contains(L, ":86:340") || Contains(L, ":86:892"))
    row.Set(kTitle, UpTo(Copy(L, Pos(":86:", L) + 8, 40), ";"));
  if (Contains(L, ":86:204") || Contains(L, ":86:074")) row.Set(kTitle, row.Get(kTitle) + " |prowizja banku");
  if (Contains(L, "/PY/")) {
    std::string X = Copy(L, Pos("/PY/", L) + 4, 100);
    // Each mark found cuts the text further, in this order.
    for (const char* mark : {"/BI/", "/SP/", "/OB/"})
      if (Contains(X, mark)) X = UpTo(X, mark);
    row.Set(kTitle, X);
    row.Set(kRemarks, row.Get(kPaymentDate));
  }
  // T9.
  if (row.IsNull(kTitle) && (state == 0 || state == 3)) {
    size_t P = Pos("(x):62", L);
    if (P == 0) P = L.size();
    // The saved text still holds its marks; in state 3 L kept them, so L up to "(x):62" is used.
    std::string B = !saved.empty() ? saved : Copy(L, 1, static_cast<int64_t>(P) - 1);
    B = ReplaceAll(B, "(x)", "qq");
    B = ReplaceAll(B, "(x)", "qq");
    B = ReplaceAll(B, "(x", "qq");
    B = ReplaceAll(B, "qqqq", "qq");
    B = " " + B;
    if (Contains(B, ":86:")) B = CopyFrom(B, Pos(":86:", B));
    if (Contains(B, ":62")) B = UpTo(B, ":62");
    // The lines between the marks; nothing after a last mark is no line.
    std::vector<std::string> lines;
    while (Contains(B, "qq")) {
      lines.push_back(UpTo(B, "qq"));
      B = CopyFrom(B, Pos("qq", B) + 2);
    }
    if (!B.empty()) lines.push_back(B);
    // Without a separator the codes are left alone; removing a bare "62" would strip digits.
    if (!J.empty()) {
      for (std::string& line : lines) line = RemoveAll(RemoveAll(line, J + "62"), J + "33");
    }
    std::string Tf;
    // With 7 lines, Tf is " l6 l7" (the 6th and 7th lines); with 5, a blank and the 5th; with
    // fewer, the last line.
    if (lines.size() > 5) {
      for (size_t i = 5; i < lines.size(); ++i) Tf += " " + lines[i];
    } else if (lines.size() == 5) {
      Tf = " " + lines[4];
    } else if (!lines.empty()) {
      Tf = lines.back();
    }
    if (Tf.size() > 100 && Contains(Tf, ":62")) Tf = UpTo(Tf, ":62");
    if (Tf.size() > 40) Tf = Copy(Tf, static_cast<int64_t>(Tf.size()) - 41, 40);
    row.Set(kTitle, Tf);
    if (row.IsNull(kRemarks)) row.Set(kRemarks, row.Get(kPaymentDate));
  }
  // T10.
  if (state == 4 && row.IsNull(kTitle) && Contains(L, "TITLE:")) {
    row.Set(kTitle, UpTo(Copy(L, Pos("TITLE:", L) + 6, 30), ";"));
    row.Set(kRemarks, row.Get(kPaymentDate));
  }
  // T11.
  std::string Acc;
  // "/BI/" gives the account up to the next "/", without blanks or hyphens; "/AB3/" is used only
  // when that is shorter than 10.
  if (Contains(L, "/BI/")) {
    Acc = RemoveAll(RemoveAll(UpTo(Copy(L, Pos("/BI/", L) + 4, 100), "/"), " "), "-");
    row.Set(kAccount, Acc);
  }
  if (Acc.size() < 10 && Contains(L, "/AB3/")) {
    Acc = RemoveAll(RemoveAll(UpTo(Copy(L, Pos("/AB3/", L) + 5, 100), "/"), " "), "-");
    row.Set(kAccount, Acc);
  }
  // T12.
  std::string N;
  if (Contains(L, "/BN/")) {
    N = UpTo(Copy(L, Pos("/BN/", L) + 4, 100), "/");
    row.Set(kName, N);
  }
  // "/BO/" takes a 25-character window only when "/BN/" gave fewer than 10 characters.
  if (N.size() < 10 && Contains(L, "/BO/")) {
    N = Copy(L, Pos("/BO/", L) + 4, 25);
    row.Set(kName, N);
  }
  // T13.
  if (row.IsNull(kName) && row.Get(kAccount).size() < 15)
    row.Set(kAccount, RemoveAll(Copy(L, Pos(":86:", L) + 4, 28), " "));

  // 13.
  posted.push_back(row);
  return true;
}

}  // namespace

ImportOutcome ImportStatement(std::string_view fileBytes, int accountLookupMode) {
  ImportOutcome outcome;
  std::string errors;
  try {
    // Loaded as lines, cleaned, cut before every ":61:" with the line feeds marked.
    const PipelineText text = PipelineTexts(fileBytes, true, ":61:");
    Reader reader(accountLookupMode);
    const size_t count = text.records.size();
    for (size_t i = 0; i < count; ++i) {
      // A refused first record (i == 0) is not reported. Others report i counted from 0, so the
      // third of ten reads "2 z 10".
      if (!reader.ImportStatementLine(text.records[i], text.whole) && i > 0) {
        const std::string line = rtl::Format(rtl::Utf8ToAnsi("Błędna struktura w lini %d z %d"),
                                             {static_cast<int64_t>(i), static_cast<int64_t>(count)});
        errors = errors.empty() ? line : errors + "\r" + line;
      }
    }
    // unreadAfter is the position of a zero byte; its message follows any record errors.
    if (text.unreadAfter != 0) {
      const std::string line = rtl::Format(
          rtl::Utf8ToAnsi("Plik zawiera bajt zerowy na pozycji %d: dalsza część pliku nie została wczytana"),
          {static_cast<int64_t>(text.unreadAfter)});
      errors = errors.empty() ? line : errors + "\r" + line;
    }
    outcome.packet = Packet(reader.posted);
    // The heading line is added only when there is an error to list.
    outcome.errors = errors.empty() ? "" : rtl::Utf8ToAnsi("Wystąpiły błędy:") + "\r" + errors;
  } catch (const rtl::Exception& e) {
    // On an exception the packet stays empty, and the record errors gathered so far are kept.
    outcome.failed = true;
    outcome.failure = e.Message();
    outcome.errors = errors;
  }
  return outcome;
}

}  // namespace literal
