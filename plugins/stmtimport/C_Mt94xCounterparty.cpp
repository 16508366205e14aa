// The statement reader's steps that read the ":86:" information text: the
// counterparty account, then (after the amount) the title, the counterparty
// name and the banks' marker texts. Structured texts carry sub-fields (a
// separator and a two-digit code); free texts carry the banks' marker words.
#include <vector>

#include "platform/CodePage.h"
#include "platform/Text.h"
#include "stmtimport/C_Mt94x.h"
#include "stmtimport/C_Mt94xParse.h"

namespace bank {
namespace {

using mt94x::RemoveChars;
using rtl::ReplaceInPlace;
using mt94x::SubfieldPos;
using rtl::Contains;
using rtl::Copy;
using rtl::Pos;

// Line ends as the pipeline leaves them in a record text, and the remains of
// a marker cut by a window.
void RemoveLineEnds(std::string& text) {
  RemoveChars(text, "\r\n");
  ReplaceInPlace(text, "(x)", "");
  ReplaceInPlace(text, "(x", "");
}

// An account window of sub-field 38 or 31, up to the next sub-field (or all
// of it when none follows or the window begins with one).
std::string SubfieldAccount(std::string_view window, std::string_view J) {
  std::string W(window);
  RemoveChars(W, " ");
  RemoveLineEnds(W);
  const std::string_view A = rtl::UpTo(W, J);
  if (!A.empty()) W.resize(A.size());
  return W;
}

// The account written after a " RACH.:" word of the free text, up to and
// including the next ';', without blanks and the word (and without the ';'
// when asked); from the beginning of the ":86:" text when the word does not occur.
std::string FreeTextAccount(std::string_view L, std::string_view marker, std::string_view word, bool dropSemicolon) {
  std::string R(Copy(L, Pos(":86:", L), 250));
  RemoveLineEnds(R);
  const std::string_view window = Copy(R, Pos(marker, R), 60);
  const size_t semicolon = window.find(';');
  std::string account(semicolon == std::string_view::npos ? std::string_view{} : window.substr(0, semicolon + 1));
  RemoveChars(account, " ");
  ReplaceInPlace(account, word, "");
  if (dropSemicolon) RemoveChars(account, ";");
  return account;
}

// The text of a sub-field and the separator after it, within 190 characters;
// nothing when no separator follows in that reach.
void AppendSubfieldPart(std::string& text, std::string_view L, std::string_view J, std::string_view code) {
  const size_t at = SubfieldPos(L, J, code);
  if (at == 0) return;
  const std::string_view X = Copy(L, at + 3, 190);
  const size_t end = Pos(J, X);
  if (end == 0) return;
  text += ' ';
  text += Copy(X, 1, end);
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
std::string FallbackTitle(std::string_view L, const std::string& savedCopy, std::string_view J) {
  size_t P = Pos("(x):62", L);
  if (P == 0) P = L.size();
  std::string B = !savedCopy.empty() ? savedCopy : std::string(Copy(L, 1, static_cast<int64_t>(P) - 1));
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
  const std::string& L = parse.L;
  rtl::TField& account = *parse.fields.kontrahNrKonta;

  // A0. The sub-field separator.
  parse.J = DetectSubfieldSeparator(L);
  const std::string_view J = parse.J;

  // A1. Only a counterparty without an identifier has its account searched.
  if (account.AsString() == "0") {
    if (const size_t at = SubfieldPos(L, J, "38")) {
      std::string A = SubfieldAccount(Copy(L, at + 3, 30), J);
      if (Contains(A, ":")) A = std::string(Copy(A, 3, 10));
      account.SetAsString(A);
    } else if (const size_t at = SubfieldPos(L, J, "31")) {
      account.SetAsString(SubfieldAccount(Copy(L, at + 3, 26), J));
    } else if (parse.dateState == kBalanceDate || parse.dateState == kValueDateOnly) {
      std::string A(Copy(L, Pos(":86:", L) + 4, 28));
      RemoveChars(A, " ");
      account.SetAsString(A);
    } else if (parse.dateState == kEntryDateMarked && Contains(L, "FROM ACC.: ")) {
      const std::string_view W = Copy(L, Pos("FROM ACC.: ", L) + 4, 38);
      account.SetAsString(rtl::UpTo(rtl::CopyFrom(W, 7), ";"));
    }
  }

  // A2. The account that the free text names.
  if (AccountLookupMode == 0) {
    if (account.AsString().size() < 26) {
      std::string R = FreeTextAccount(L, " RACH.:", "RACH.:", true);
      if (R.empty()) R = FreeTextAccount(L, " rach.:", "rach.:", true);
      if (R.size() > 20) account.SetAsString(R);
    }
  } else if (AccountLookupMode == 1) {
    const std::string found = account.AsString();
    const bool unusable = found.empty() || found.find_first_of(",:.") != std::string::npos || found.size() < 26;
    if (unusable && Contains(L, ":86:")) account.SetAsString(FreeTextAccount(L, " RACH.:", "RACH.:", false));
  }

  // A3. Cleaning.
  std::string cleaned = account.AsString();
  RemoveChars(cleaned, "/\\ -;");
  ReplaceInPlace(cleaned, "PL", "");
  account.SetAsString(cleaned);

  // A4. A card payment, or an account that is not one.
  if (Contains(account.AsString(), ":") || Contains(L, "CARD NO.:")) {
    account.SetAsString("???");
    parse.card = Contains(L, "TRANSAKCJA KART") || Contains(L, "CARD NO.:");
  }
}

void TMT940::ReadTitleAndName(LineParse& parse) const {
  const std::string& L = parse.L;
  const std::string_view J = parse.J;
  rtl::TField& title = *parse.fields.nrdokfin;
  rtl::TField& info = *parse.fields.info;
  rtl::TField& name = *parse.fields.kontrahnazwa;
  rtl::TField& account = *parse.fields.kontrahNrKonta;
  rtl::TField& remarks = *parse.fields.HT_Uwagi;
  rtl::TField& paymentDate = *parse.fields.dataplatnosci;

  // T1. The free-text title.
  std::string T;
  if (const size_t at = Pos("; TYTU", L)) {
    T = Copy(L, at, 40);
  } else if (Contains(L, "; TYT.:")) {
    T = Copy(L, Pos("; TYT.", L), 40);
  } else if (Contains(L, "; tyt.:")) {
    T = Copy(L, Pos("; tyt.", L), 40);
  }

  // T2. The title of sub-field 20; a second 20 close behind an empty first one.
  if (T.empty()) {
    if (const size_t at = SubfieldPos(L, J, "20")) {
      std::string T20 = " ";
      T20 += Copy(L, at + 3, 50);
      T20 += J;
      T = rtl::UpTo(T20, J);
      if (rtl::RemoveChar(T, ' ').size() < 2) {
        if (const size_t second = SubfieldPos(T20, J, "20")) {
          std::string X = " ";
          X += Copy(T20, second + 3, 40);
          X += J;
          T = rtl::UpTo(X, J);
        }
      }
    }
  }

  // T3. Without a title there is no title and no name here.
  if (!T.empty()) {
    // T4. Trimmed to the text after its first ':', up to a ';' or another ':'.
    const size_t colon = Pos(":", T);
    T = std::string(Copy(T, colon + 1, 40 - static_cast<int64_t>(colon)));
    if (const size_t semicolon = Pos(";", T)) T.resize(semicolon - 1);
    if (const size_t second = Pos(":", T)) T.resize(second - 1);

    // T5. The continuation from sub-fields 21 to 24.
    std::string E;
    if (const size_t at = SubfieldPos(L, J, "21")) {
      const size_t start = at + 3;
      const size_t end = SubfieldPos(L, J, "22");
      E = " ";
      E += (end == 0 || end < start) ? rtl::CopyFrom(L, start) : Copy(L, start, end - start);
    }
    for (std::string_view code : {"22", "23", "24"}) AppendSubfieldPart(E, L, J, code);
    if (const size_t at = SubfieldPos(E, J, "32"); at >= 3) E.resize(at - 1);
    if (!J.empty()) ReplaceInPlace(E, J, " ");
    ReplaceInPlace(E, "  ", " ");
    ReplaceInPlace(E, "  ", " ");
    T += E;
    ReplaceInPlace(T, "C_N ", "CN ");
    ReplaceInPlace(T, "D_N ", "DN ");
    title.SetAsString(T);
    info.SetAsString(T);

    // T6. The name from sub-fields 32, 33, 62, 63 and 64.
    std::string N;
    for (std::string_view code : {"32", "33", "62", "63", "64"}) AppendSubfieldPart(N, L, J, code);
    if (!J.empty()) ReplaceInPlace(N, J, " ");
    ReplaceInPlace(N, "   ", " ");
    ReplaceInPlace(N, "  ", " ");
    name.SetAsString(N);
  }

  // T7. The card marks.
  if (parse.card) {
    info.SetAsString(info.AsString() + CardInfoMark());
    title.SetAsString(title.AsString() + ";KARTA");
  }

  // T8. Transaction codes and the "/PY/" marker.
  if (Contains(L, ":86:824")) title.SetAsString(title.AsString() + TransferFeeNote());
  if (Contains(L, ":86:341") || Contains(L, ":86:340") || Contains(L, ":86:892"))
    title.SetAsString(rtl::UpTo(Copy(L, Pos(":86:", L) + 8, 40), ";"));
  if (Contains(L, ":86:204") || Contains(L, ":86:074")) title.SetAsString(title.AsString() + " |prowizja banku");
  if (const size_t at = Pos("/PY/", L)) {
    std::string_view X = Copy(L, at + 4, 100);
    if (Contains(X, "/BI/")) X = rtl::UpTo(X, "/BI/");
    if (Contains(X, "/SP/")) X = rtl::UpTo(X, "/SP/");
    if (Contains(X, "/OB/")) X = rtl::UpTo(X, "/OB/");
    title.SetAsString(X);
    remarks.SetAsString(paymentDate.AsString());
  }

  // T9. The title of the free-form texts without any title marker.
  if (title.IsNull() && (parse.dateState == kBalanceDate || parse.dateState == kValueDateOnly)) {
    title.SetAsString(FallbackTitle(L, parse.savedCopy, J));
    if (remarks.IsNull()) remarks.SetAsString(paymentDate.AsString());
  }

  // T10. "TITLE:" of entries that carry their entry date.
  if (parse.dateState == kEntryDateMarked && title.IsNull()) {
    if (const size_t at = Pos("TITLE:", L)) {
      title.SetAsString(rtl::UpTo(Copy(L, at + 6, 30), ";"));
      remarks.SetAsString(paymentDate.AsString());
    }
  }

  // T11. The account after "/BI/", else after "/AB3/".
  std::string A;
  if (const size_t at = Pos("/BI/", L)) {
    A = rtl::UpTo(Copy(L, at + 4, 100), "/");
    RemoveChars(A, " -");
    account.SetAsString(A);
  }
  if (A.size() < 10) {
    if (const size_t at = Pos("/AB3/", L)) {
      A = rtl::UpTo(Copy(L, at + 5, 100), "/");
      RemoveChars(A, " -");
      account.SetAsString(A);
    }
  }

  // T12. The name after "/BN/", else the beginning of the text after "/BO/".
  std::string_view N;
  if (const size_t at = Pos("/BN/", L)) {
    N = rtl::UpTo(Copy(L, at + 4, 100), "/");
    name.SetAsString(N);
  }
  if (N.size() < 10) {
    if (const size_t at = Pos("/BO/", L)) {
      N = Copy(L, at + 4, 25);
      name.SetAsString(N);
    }
  }

  // T13. Without a name and a full account, the beginning of the ":86:" text.
  if (name.IsNull() && account.AsString().size() < 15) {
    std::string A(Copy(L, Pos(":86:", L) + 4, 28));
    RemoveChars(A, " ");
    account.SetAsString(A);
  }
}

}  // namespace bank
