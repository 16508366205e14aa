#include "stmtimport/C_Mt94x.h"

#include "formats/ElixirLine.h"
#include "formats/StatementText.h"
#include "lib/DataSetGuards.h"
#include "lib/JPolish.h"
#include "lib/JStrUtils.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "stmtimport/C_Mt94xParse.h"

namespace bank {

std::string StatementNo;

namespace {

using rtl::ReplaceInPlace;
using rtl::Contains;
using rtl::Copy;
using rtl::Pos;

// A statement-number window: CR shown as "(x)", LF dropped.
std::string NumberWindow(std::string_view window) {
  std::string S(window);
  ReplaceInPlace(S, "\r", "(x)");
  ReplaceInPlace(S, "\n", "");
  return S;
}

// A balance date YYMMDD of this century; the parts are read in their order,
// so a text that is no date raises the conversion error of its first bad part.
rtl::TDateTime BalanceDate(std::string_view S) {
  const int year = 2000 + rtl::StrToInt(Copy(S, 1, 2));
  const int month = rtl::StrToInt(Copy(S, 3, 2));
  const int day = rtl::StrToInt(Copy(S, 5, 2));
  return rtl::EncodeDate(year, month, day);
}

bool IsMarkedN(std::string_view two) { return two == "DN" || two == "CN"; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

DateState mt94x::DateStateOf(std::string_view F, bool balanceDate) {
  int32_t entryMonth = 0;
  if (balanceDate) return kBalanceDate;
  if (IsMarkedN(Copy(F, 9, 2))) return kValueDateMarked;
  if (IsMarkedN(Copy(F, 11, 2))) return kEntryDateMarked;
  // Characters 7 and 8 of the entry: the month of an entry date.
  if (rtl::TryStrToInt(Copy(F, 7, 2), entryMonth)) return kEntryDate;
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

bool mt94x::ReadWindowAmount(std::string& L, DateState state, uint16_t day, rtl::Currency& amount) {
  std::string_view W;
  if (state == kValueDateOnly) {
    ReplaceInPlace(L, "C ", "C_N ");
    ReplaceInPlace(L, "D ", "D_N ");
    const std::string d = rtl::IntToStr(day);
    if (const size_t at = Pos(d + "C", L)) {
      W = Copy(L, at, 17);
    } else if (const size_t at = Pos(d + "D", L)) {
      W = Copy(L, at + 1, 17);
    } else {
      W = Copy(L, 15, 17);
    }
  } else {
    ReplaceInPlace(L, "CN ", "C_N ");
    ReplaceInPlace(L, "DN ", "D_N ");
    ReplaceInPlace(L, "CNONREF ", "CxNONREF ");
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
    const size_t at = WholeText.find(":62F:");
    closingFound_ = at != std::string_view::npos;
    // 6 characters from the tag's position plus 6: after the tag and the balance's mark.
    const size_t from = at + 6;
    if (closingFound_) closingWindow_ = from < WholeText.size() ? std::string(WholeText.substr(from, 6)) : "";
    closingFor_ = WholeText.data();
    closingForSize_ = WholeText.size();
  }
  return closingFound_ ? &closingWindow_ : nullptr;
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

bool TMT940::ImportStatementLine(std::string_view Line, rtl::TClientDataSet& dataSet, std::string_view WholeText) {
  LineParse parse;
  std::string& L = parse.L;

  // 1. The record text, with its separator back in front, from code page 852
  // (ConvertCodePage from "lat" to "win", done in place).
  L.reserve(RecordSeparator.size() + Line.size());
  L += RecordSeparator;
  L += Line;
  if (latToWin_.empty()) {
    std::string table(256, '\0');
    for (int b = 0; b < 256; ++b) table[static_cast<size_t>(b)] = static_cast<char>(b);
    LatToMaz(table);
    MazToWin(table);
    latToWin_ = std::move(table);
  }
  for (char& c : L) c = latToWin_[static_cast<unsigned char>(c)];

  // 2. The statement number; the first one found stays for the whole import.
  std::string S;
  if (const size_t at = Pos(":28C", L)) {
    S = NumberWindow(Copy(L, at + 5, 20));
    if (StatementNo.empty()) StatementNo = rtl::UpTo(S, ":");
  }
  if (const size_t at = Pos(":28:", L)) {
    S = NumberWindow(Copy(L, at + 4, 20));
    if (StatementNo.empty()) StatementNo = rtl::UpTo(S, ":");
    if (Contains(StatementNo, "(x)")) StatementNo = rtl::UpTo(S, "(x)");
  }

  // 3. The statement date: the opening balance of the header, then the
  // first closing balance of the whole file, which wins for every record.
  if (const size_t at = Pos(":60F:", L)) {
    S = Copy(L, at + 6, 6);
    StatementDate = BalanceDate(S);
  }
  if (const std::string* closing = ClosingBalanceWindow(WholeText)) {
    S = *closing;
    StatementDate = BalanceDate(S);
  }

  // 4. Which texts become records.
  if (!(Contains(L, ":61:") && Contains(L, ":86"))) {
    if (!(Contains(L, ":25:") && Contains(L, "CYC"))) return false;
    return true;  // a statement header: accepted, no record
  }
  if (Contains(L, "::")) return false;

  // 5. The new record.
  dataSet.Append();
  parse.fields = FieldsOf(dataSet);
  const RecordFields& fields = parse.fields;
  fields.kontrahNrKonta->SetAsString("");

  // 6. The date state and the date parts.
  const bool balanceDate = S.size() == 6;
  const std::string_view F = Copy(L, Pos(":61:", L) + 4, 20);
  std::string T = "20";
  T += Copy(F, 1, 10);
  parse.dateState = mt94x::DateStateOf(F, balanceDate);
  auto part = [](std::string_view digits) { return static_cast<uint16_t>(rtl::StrToInt(digits)); };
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

  // 7. The line-end markers go, except when only a value date was found.
  if (parse.dateState != kValueDateOnly) {
    parse.savedCopy = L;
    ReplaceInPlace(L, "(x)", "");
  }

  // 8. The payment date and the remarks.
  fields.dataplatnosci->SetAsDateTime(StatementDate != 0 ? StatementDate
                                                         : rtl::EncodeDate(parse.year, parse.month, parse.day));
  if (parse.dateState == kEntryDateMarked) {
    fields.HT_Uwagi->SetAsString(fields.dataplatnosci->AsString());
  } else {
    fields.HT_Uwagi->SetAsString(rtl::ReplaceAll(StatementNo, "(x)", ""));
  }

  // 9. The counterparty identifier; "0" marks a record without one.
  std::string I;
  if (const size_t at = Pos("IPH: XX", L)) I = rtl::UpTo(Copy(L, at + 7, 20), ";");
  if (I.empty()) I = "0";
  if (Contains(I, "00000000") && I[0] != '0') {
    ReplaceInPlace(I, "00000000", "");
    const int32_t n = rtl::StrToInt(I);
    fields.kontrIDN->SetAsInteger(n < 1000 ? n : -n);
  } else {
    fields.kontrIDN->SetAsInteger(rtl::StrToInt(I));
  }
  fields.kontrahNrKonta->SetAsString(I);

  // 10. The counterparty account.
  ReadCounterpartyAccount(parse);

  // 11. The amount and its sign: from the entry as SWIFT lays it out, read
  // before the window's marks change the text; from the window where the
  // entry is laid out otherwise. The marks stay in L for the title steps.
  rtl::Currency amount;
  const bool laidOut = mt94x::ReadSwiftAmount(rtl::CopyFrom(L, Pos(":61:", L) + 4), amount);
  rtl::Currency windowAmount;
  const bool windowRead = mt94x::ReadWindowAmount(L, parse.dateState, parse.day, windowAmount);
  if (!laidOut) {
    if (!windowRead) {
      // Neither reading finds an amount: nothing half-read goes into the packet.
      dataSet.Cancel();
      return false;
    }
    amount = windowAmount;
  }
  fields.Kwota->SetAsCurrency(amount);

  // 12. The title, the counterparty name and the markers.
  ReadTitleAndName(parse);

  // 13. The record is complete.
  DataSetPost(&dataSet);
  return true;
}

}  // namespace bank
