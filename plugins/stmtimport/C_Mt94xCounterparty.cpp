// The statement reader's steps that read the ":86:" information text: the
// counterparty account, then (after the amount) the title, the counterparty
// name and the banks' marker texts. Structured texts carry sub-fields (a
// separator and a two-digit code); free texts carry the banks' marker words.
#include <algorithm>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Text.h"
#include "stmtimport/C_Mt94x.h"
#include "stmtimport/C_Mt94xParse.h"

namespace bank {
namespace {

using namespace std::string_view_literals;
using mt94x::RemoveChars;
using rtl::Contains;
using rtl::Copy;
using rtl::Pos;
using rtl::ReplaceInPlace;

// The markers of line ends, and their remains where a window cut one.
void RemoveMarkers(std::string& text) {
  if (text.find('(') == std::string::npos) return;
  ReplaceInPlace(text, "(x)", "");
  ReplaceInPlace(text, "(x", "");
}

// Line ends as the pipeline leaves them in a record text, and the remains of
// a marker cut by a window.
void RemoveLineEnds(std::string& text) {
  RemoveChars(text, "\r\n");
  RemoveMarkers(text);
}

// An account window of sub-field 38 or 31, up to the next sub-field (or all
// of it when none follows or the window begins with one).
void SubfieldAccount(std::string& W, std::string_view window, std::string_view J) {
  W.assign(window);
  // Blanks, CR and LF, in one pass: deleting characters comes to the same in
  // any order; the markers go after them, which can join one.
  RemoveChars(W, " \r\n");
  RemoveMarkers(W);
  const size_t end = W.find(J);
  if (end != std::string::npos && end > 0) W.resize(end);
}

// The account written after a " RACH.:" word of the free text, up to and
// including the next ';', without blanks and the word (and without the ';'
// when asked); from the beginning of the ":86:" text when the word does not
// occur. info: the position of ":86:" in L.
void FreeTextAccount(std::string& account, std::string& R, std::string_view L, size_t info, std::string_view marker,
                     std::string_view word, bool dropSemicolon) {
  R.assign(Copy(L, static_cast<int64_t>(info), 250));
  RemoveLineEnds(R);
  const std::string_view window = Copy(R, static_cast<int64_t>(Pos(marker, R)), 60);
  const size_t semicolon = window.find(';');
  account.assign(semicolon == std::string_view::npos ? std::string_view{} : window.substr(0, semicolon + 1));
  RemoveChars(account, " ");
  ReplaceInPlace(account, word, "");
  if (dropSemicolon) RemoveChars(account, ";");
}

// The text of a sub-field at its position and the separator after it,
// within 190 characters; nothing when no separator follows in that reach.
void AppendSubfieldPart(std::string& text, std::string_view L, std::string_view J, size_t at) {
  if (at == 0) return;
  const std::string_view X = Copy(L, static_cast<int64_t>(at) + 3, 190);
  const size_t end = X.find(J);
  if (end == std::string_view::npos) return;
  text += ' ';
  text += X.substr(0, end + 1);
}

// A sub-field's position in a short text built by the steps.
size_t SubfieldIn(std::string_view text, std::string_view J, std::string_view code) {
  if (J.empty()) return 0;
  for (size_t at = text.find(J); at != std::string_view::npos; at = text.find(J, at + 1))
    if (text.substr(at + 1, 2) == code) return at + 1;
  return 0;
}

const std::string& CardInfoMark() {
  static const std::string mark = rtl::Utf8ToAnsi(";TRANSAKCJA KARTĄ");
  return mark;
}

const std::string& TransferFeeNote() {
  static const std::string note = rtl::Utf8ToAnsi(" OPŁATA ZA PRZELEW ELIXIR");
  return note;
}

// The title of the old free-form information texts: the lines of the ":86:"
// text (the file's line ends, marked "qq" here) from the sixth on, or the
// fifth, or the last of fewer; at most the 40 characters that end two before
// its end.
std::string FallbackTitle(std::string_view L, std::string_view savedCopy, std::string_view J) {
  const size_t marker = rtl::FindText(L, "(x):62");
  const size_t P = marker == std::string_view::npos ? L.size() : marker + 1;
  std::string B(!savedCopy.empty() ? savedCopy : Copy(L, 1, static_cast<int64_t>(P) - 1));
  ReplaceInPlace(B, "(x)", "qq");
  ReplaceInPlace(B, "(x)", "qq");
  ReplaceInPlace(B, "(x", "qq");
  ReplaceInPlace(B, "qqqq", "qq");
  B.insert(0, " ");

  std::string_view text = B;
  if (const size_t at = Pos(":86:", text)) text = text.substr(at - 1);
  if (Contains(text, ":62")) text = rtl::UpTo(text, ":62");

  // The lines; a final "qq" ends the last line and starts none.
  std::vector<std::string_view> lines;
  for (size_t start = 0;;) {
    const size_t end = text.find("qq", start);
    if (end == std::string_view::npos) {
      if (start < text.size()) lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  auto cleaned = [&](std::string_view line) {
    std::string out(line);
    if (!J.empty()) {
      ReplaceInPlace(out, std::string(J) + "62", "");
      ReplaceInPlace(out, std::string(J) + "33", "");
    }
    return out;
  };

  std::string T;
  const size_t n = lines.size();
  if (n > 5) {
    for (size_t i = 5; i < n; ++i) {
      T += ' ';
      T += cleaned(lines[i]);
    }
  } else if (n == 5) {
    T = " " + cleaned(lines[4]);
  } else if (n > 0) {
    T = cleaned(lines[n - 1]);
  }
  if (T.size() > 100 && Contains(T, ":62")) T = std::string(rtl::UpTo(T, ":62"));
  if (T.size() > 40) T = std::string(Copy(T, static_cast<int64_t>(T.size()) - 41, 40));
  return T;
}

}  // namespace

void TMT940::ReadCounterpartyAccount(LineParse& parse) const {
  const std::string& L = parse.L();
  const mt94x::TextMarks& marks = parse.marks;
  rtl::TField& account = *parse.fields.kontrahNrKonta;
  std::string& A = parse.A;

  // A0. The sub-field separator.
  parse.J = marks.Separator();
  const std::string_view J = parse.J;

  // A1. Only a counterparty without an identifier has its account searched.
  if (account.AsStringView() == "0") {
    if (const size_t at = marks.Subfield("38")) {
      SubfieldAccount(A, Copy(L, static_cast<int64_t>(at) + 3, 30), J);
      if (A.find(':') != std::string::npos) A = std::string(Copy(A, 3, 10));
      account.SetAsString(A);
    } else if (const size_t at31 = marks.Subfield("31")) {
      SubfieldAccount(A, Copy(L, static_cast<int64_t>(at31) + 3, 26), J);
      account.SetAsString(A);
    } else if (parse.dateState == kBalanceDate || parse.dateState == kValueDateOnly) {
      A.assign(Copy(L, static_cast<int64_t>(marks.tag86Colon) + 4, 28));
      RemoveChars(A, " ");
      account.SetAsString(A);
    } else if (parse.dateState == kEntryDateMarked && marks.fromAcc != 0) {
      const std::string_view W = Copy(L, static_cast<int64_t>(marks.fromAcc) + 4, 38);
      account.SetAsString(rtl::UpTo(rtl::CopyFrom(W, 7), ";"));
    }
  }

  // A2. The account that the free text names.
  if (AccountLookupMode == 0) {
    if (account.AsStringView().size() < 26) {
      FreeTextAccount(A, parse.R, L, marks.tag86Colon, " RACH.:", "RACH.:", true);
      if (A.empty()) FreeTextAccount(A, parse.R, L, marks.tag86Colon, " rach.:", "rach.:", true);
      if (A.size() > 20) account.SetAsString(A);
    }
  } else if (AccountLookupMode == 1) {
    const std::string_view found = account.AsStringView();
    const bool unusable = found.size() < 26 || std::any_of(found.begin(), found.end(), [](char c) {
                            return c == ',' || c == ':' || c == '.';
                          });
    if (unusable && marks.tag86Colon != 0) {
      FreeTextAccount(A, parse.R, L, marks.tag86Colon, " RACH.:", "RACH.:", false);
      account.SetAsString(A);
    }
  }

  // A3. Cleaning.
  A.assign(account.AsStringView());
  RemoveChars(A, "/\\ -;");
  ReplaceInPlace(A, "PL", "");
  account.SetAsString(A);

  // A4. A card payment, or an account that is not one.
  if (account.AsStringView().find(':') != std::string_view::npos || marks.cardNo != 0) {
    account.SetAsString("???");
    parse.card = marks.cardNo != 0 || rtl::FindText(L, "TRANSAKCJA KART") != std::string::npos;
  }
}

void TMT940::ReadTitleAndName(LineParse& parse) const {
  const std::string& L = parse.L();
  const mt94x::TextMarks& marks = parse.marks;
  const std::string_view J = parse.J;
  rtl::TField& title = *parse.fields.nrdokfin;
  rtl::TField& info = *parse.fields.info;
  rtl::TField& name = *parse.fields.kontrahnazwa;
  rtl::TField& account = *parse.fields.kontrahNrKonta;
  rtl::TField& remarks = *parse.fields.HT_Uwagi;
  rtl::TField& paymentDate = *parse.fields.dataplatnosci;
  auto window = [&L](size_t at, int64_t count) { return Copy(L, static_cast<int64_t>(at), count); };

  // T1. The free-text title.
  std::string& T = parse.T;
  T.clear();
  if (marks.tytu != 0) {
    T = window(marks.tytu, 40);
  } else if (marks.tytDotColon) {
    T = window(marks.tytDot, 40);
  } else if (marks.tytDotColonLower) {
    T = window(marks.tytDotLower, 40);
  }

  // T2. The title of sub-field 20; a second 20 close behind an empty first one.
  if (T.empty()) {
    if (const size_t at = marks.Subfield("20")) {
      // One blank, the 50 characters after the code and J; up to its first J.
      const std::string_view W = window(at + 3, 50);
      T.assign(" ");
      T += W.substr(0, W.find(J));
      if (mt94x::NonBlanks(T) < 2) {
        std::string& T20 = parse.X;
        T20.assign(" ");
        T20 += W;
        T20 += J;
        if (const size_t second = SubfieldIn(T20, J, "20")) {
          std::string X = " ";
          X += Copy(T20, static_cast<int64_t>(second) + 3, 40);
          X += J;
          T = rtl::UpTo(X, J);
        }
      }
    }
  }

  // T3. Without a title there is no title and no name here.
  if (!T.empty()) {
    // T4. Trimmed to the text after its first ':' (characters p + 1 to 40,
    // p its position or 0), up to a ';' or another ':'.
    const size_t colon = T.find(':');
    const size_t p = colon == std::string::npos ? 0 : colon + 1;
    if (p >= 40 || p >= T.size()) {
      T.clear();
    } else {
      T.erase(0, p);
      if (T.size() > 40 - p) T.resize(40 - p);
    }
    if (const size_t semicolon = T.find(';'); semicolon != std::string::npos) T.resize(semicolon);
    if (const size_t second = T.find(':'); second != std::string::npos) T.resize(second);

    // T5. The continuation from sub-fields 21 to 24.
    std::string& E = parse.E;
    E.clear();
    if (const size_t at = marks.Subfield("21")) {
      const size_t start = at + 3;
      const size_t end = marks.Subfield("22");
      E = " ";
      E += (end == 0 || end < start) ? rtl::CopyFrom(L, static_cast<int64_t>(start))
                                     : window(start, static_cast<int64_t>(end - start));
    }
    for (const std::string_view code : {"22"sv, "23"sv, "24"sv}) AppendSubfieldPart(E, L, J, marks.Subfield(code));
    if (const size_t at = SubfieldIn(E, J, "32"); at >= 3) E.resize(at - 1);
    if (!J.empty()) mt94x::ReplaceChar(E, J[0], ' ');
    // Two blanks become one, twice over: a run of k blanks keeps
    // (k + 1) / 2, and then half of that, rounded up.
    mt94x::CollapseBlanks(E, [](size_t k) { return ((k + 1) / 2 + 1) / 2; });
    T += E;
    if (T.find('_') != std::string::npos) {
      ReplaceInPlace(T, "C_N ", "CN ");
      ReplaceInPlace(T, "D_N ", "DN ");
    }
    title.SetAsString(T);
    info.SetAsString(T);

    // T6. The name from sub-fields 32, 33, 62, 63 and 64.
    std::string& N = parse.N;
    N.clear();
    for (const std::string_view code : {"32"sv, "33"sv, "62"sv, "63"sv, "64"sv})
      AppendSubfieldPart(N, L, J, marks.Subfield(code));
    if (!J.empty()) mt94x::ReplaceChar(N, J[0], ' ');
    // Three blanks become one, then two become one: a run of k blanks keeps
    // k / 3 + k % 3, and then half of that, rounded up.
    mt94x::CollapseBlanks(N, [](size_t k) { return (k / 3 + k % 3 + 1) / 2; });
    name.SetAsString(N);
  }

  // T7. The card marks.
  if (parse.card) {
    info.SetAsString(info.AsString() + CardInfoMark());
    title.SetAsString(title.AsString() + ";KARTA");
  }

  // T8. Transaction codes and the "/PY/" marker.
  if (marks.code824) title.SetAsString(title.AsString() + TransferFeeNote());
  if (marks.code34x892) title.SetAsString(rtl::UpTo(window(marks.tag86Colon + 8, 40), ";"));
  if (marks.code204074) title.SetAsString(title.AsString() + " |prowizja banku");
  if (marks.py != 0) {
    std::string_view X = window(marks.py + 4, 100);
    if (Contains(X, "/BI/")) X = rtl::UpTo(X, "/BI/");
    if (Contains(X, "/SP/")) X = rtl::UpTo(X, "/SP/");
    if (Contains(X, "/OB/")) X = rtl::UpTo(X, "/OB/");
    title.SetAsString(X);
    remarks.SetAsString(paymentDate.AsString());
  }

  // T9. The title of the free-form texts without any title marker.
  if (title.IsNull() && (parse.dateState == kBalanceDate || parse.dateState == kValueDateOnly)) {
    title.SetAsString(FallbackTitle(L, parse.SavedCopy(), J));
    if (remarks.IsNull()) remarks.SetAsString(paymentDate.AsString());
  }

  // T10. "TITLE:" of entries that carry their entry date.
  if (parse.dateState == kEntryDateMarked && title.IsNull() && marks.titleWord != 0) {
    title.SetAsString(rtl::UpTo(window(marks.titleWord + 6, 30), ";"));
    remarks.SetAsString(paymentDate.AsString());
  }

  // T11. The account after "/BI/", else after "/AB3/".
  std::string& A = parse.A;
  A.clear();
  if (marks.bi != 0) {
    A = rtl::UpTo(window(marks.bi + 4, 100), "/");
    RemoveChars(A, " -");
    account.SetAsString(A);
  }
  if (A.size() < 10 && marks.ab3 != 0) {
    A = rtl::UpTo(window(marks.ab3 + 5, 100), "/");
    RemoveChars(A, " -");
    account.SetAsString(A);
  }

  // T12. The name after "/BN/", else the beginning of the text after "/BO/".
  std::string_view N;
  if (marks.bn != 0) {
    N = rtl::UpTo(window(marks.bn + 4, 100), "/");
    name.SetAsString(N);
  }
  if (N.size() < 10 && marks.bo != 0) {
    N = window(marks.bo + 4, 25);
    name.SetAsString(N);
  }

  // T13. Without a name and a full account, the beginning of the ":86:" text.
  if (name.IsNull() && account.AsStringView().size() < 15) {
    A.assign(window(marks.tag86Colon + 4, 28));
    RemoveChars(A, " ");
    account.SetAsString(A);
  }
}

}  // namespace bank
