#include "formats/C_Defcom.h"

#include <optional>

#include "lib/DataSetGuards.h"
#include "lib/JPolish.h"
#include "lib/JStrUtils.h"
#include "platform/Convert.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace bank {

namespace defcom {
std::string StatementNo;
}  // namespace defcom

namespace {

using rtl::Contains;
using rtl::Copy;
using rtl::Pos;

constexpr std::string_view kOrderHeader = "Zlecenia|MAZOVIA";
constexpr std::string_view kCounterpartyHeader = "Kontrahenci|MAZOVIA";
constexpr int64_t kTextPart = 35;  // the bank's field length for names, streets and titles

// A field of a line: every one is followed by "|", the last one too. Nothing
// is quoted or escaped.
void AddField(std::string& line, std::string_view value) {
  line.append(value);
  line += '|';
}

// The counterparty line of the current record, in Windows-1250.
std::string CounterpartyLine(rtl::TClientDataSet& dataSet) {
  const std::string name = FieldText(dataSet, "kontrahnazwa");
  const std::string street = FieldText(dataSet, "kontrahulica");
  std::string place = FieldText(dataSet, "kontrahzipcode");
  place += ' ';
  place += FieldText(dataSet, "kontrahNazwaMiasta");
  const std::string bankAccount = FieldText(dataSet, "kontrahbankkonto");
  const std::string bankName = FieldText(dataSet, "kontrahbanknazwa");

  std::string line;
  AddField(line, Copy(name, 1, kTextPart));
  AddField(line, Copy(name, kTextPart + 1, kTextPart));
  AddField(line, Copy(street, 1, kTextPart));
  AddField(line, place);
  AddField(line, rtl::RemoveChar(bankAccount, ' '));
  AddField(line, bankName);
  for (int i = 0; i < 3; ++i) AddField(line, ".");
  return line;
}

// The order line of the current record, in Windows-1250.
std::string OrderLine(rtl::TClientDataSet& dataSet) {
  const std::string currency = FieldText(dataSet, "WalutaSTr");
  const rtl::TDateTime date = dataSet.FieldByName("dataplatnosci").AsDateTime();
  const double amount = dataSet.FieldByName("CPozostalo").AsFloat();
  const std::string ourAccount = FieldText(dataSet, "NaszeKonto");
  const std::string account = FieldText(dataSet, "kontrahNrKonta");
  const std::string title = FieldText(dataSet, "nrdokfin");
  // The bank's code as it is written: "pln" or "PLN " is a foreign currency.
  const bool domestic = currency == "PLN";

  std::string line;
  // The slashes are the bank's, whatever the regional date separator.
  AddField(line, rtl::FormatDateTime("mm'/'dd'/'yy", date));
  AddField(line, rtl::ReplaceAll(rtl::FormatFloat("###0.00", amount), ",", "."));
  AddField(line, rtl::RemoveChar(ourAccount, ' '));
  AddField(line, rtl::RemoveChar(account, ' '));
  AddField(line, Copy(title, 1, kTextPart));
  AddField(line, " ");
  AddField(line, domestic ? "PRZ" : "PZA");
  AddField(line, domestic ? "PLN" : currency);
  return line;
}

// ---- the statement-line parser ---------------------------------------------

// The count characters after the first tag of L; a tag that does not occur
// stands at position 0, so the window then starts near the start of L.
std::string_view AfterTag(std::string_view L, std::string_view tag, int64_t count) {
  return Copy(L, static_cast<int64_t>(Pos(tag, L) + tag.size()), count);
}

// A blank and the sub-field that follows a tag of L: the 190 characters after
// it up to and including its first "^" (nothing when they hold none).
void AddSubfield(std::string& text, std::string_view L, std::string_view tag) {
  const std::string_view V = AfterTag(L, tag, 190);
  text += ' ';
  text.append(Copy(V, 1, static_cast<int64_t>(Pos("^", V))));
}

// The title's window: 40 characters from "; TYTU" or "; TYT.:", else the
// "^20" sub-field. Empty when there is none.
std::string Title(std::string_view L) {
  std::string T;
  if (const size_t at = Pos("; TYTU", L)) {
    T = Copy(L, static_cast<int64_t>(at), 40);
  } else if (Contains(L, "; TYT.:")) {
    T = Copy(L, static_cast<int64_t>(Pos("; TYT.", L)), 40);
  } else {
    // The blank counts: what remains ends two characters before the first
    // "^", and nothing remains without one.
    std::string S = " ";
    S += AfterTag(L, "^20", 40);
    T = Copy(S, 1, static_cast<int64_t>(Pos("^", S)) - 2);
  }
  return T;
}

// The title itself: what follows the window's first ":", up to a ";" or a
// further ":".
std::string TitleText(std::string_view T) {
  const int64_t colon = static_cast<int64_t>(Pos(":", T));
  std::string_view text = Copy(T, colon + 1, 40 - colon);
  text = rtl::UpToOrAll(text, ";");
  return std::string(rtl::UpToOrAll(text, ":"));
}

// The details: the "^21" sub-field to the next "^22" (or the end of L), then
// the "^22" to "^24" sub-fields, with "^" as blanks and blanks halved twice.
std::string Details(std::string_view L) {
  std::string X;
  if (const size_t at = Pos("^21", L)) {
    const size_t from = at + 3;
    X += ' ';
    if (const size_t next = Pos("^22", L, from)) {
      X.append(Copy(L, static_cast<int64_t>(from), static_cast<int64_t>(next - from)));
    } else {
      X.append(rtl::CopyFrom(L, static_cast<int64_t>(from)));
    }
  }
  for (std::string_view tag : {"^22", "^23", "^24"})
    if (Contains(L, tag)) AddSubfield(X, L, tag);
  rtl::ReplaceInPlace(X, "^", " ");
  rtl::ReplaceInPlace(X, "  ", " ");
  rtl::ReplaceInPlace(X, "  ", " ");
  return X;
}

// The counterparty name from the "^32", "^33" and "^62" to "^64" sub-fields.
std::string Name(std::string_view L) {
  std::string Y;
  for (std::string_view tag : {"^32", "^33", "^62", "^63", "^64"})
    if (Contains(L, tag)) AddSubfield(Y, L, tag);
  rtl::ReplaceInPlace(Y, "^", " ");
  rtl::ReplaceInPlace(Y, "   ", " ");
  rtl::ReplaceInPlace(Y, "  ", " ");
  return Y;
}

// The fields of the record appended for the statement line L.
void ReadStatementLine(std::string_view L, rtl::TClientDataSet& dataSet) {
  // The payment date: "20" and the year of the value date, then the month
  // and day of the entry date.
  std::string D = "20";
  D += AfterTag(L, ":61:", 10);
  const int32_t year = rtl::StrToInt(Copy(D, 1, 4));
  const int32_t month = rtl::StrToInt(Copy(D, 9, 2));
  const int32_t day = rtl::StrToInt(Copy(D, 11, 2));
  dataSet.FieldByName("DataPlatnosci").SetAsDateTime(rtl::EncodeDate(year, month, day));
  dataSet.FieldByName("HT_Uwagi").SetAsString(defcom::StatementNo);

  // The counterparty identifier; "0" marks a record without one, whose
  // account then comes from the "^38" sub-field.
  std::string Id(rtl::UpTo(AfterTag(L, "IPH: XX", 20), ";"));
  if (Id.empty()) Id = "0";
  dataSet.FieldByName("kontrIDN").SetAsInteger(rtl::StrToInt(Id));
  rtl::TField& account = dataSet.FieldByName("kontrahNrKonta");
  account.SetAsString(Id);
  if (account.AsString() == "0") {
    const std::string A = DeleteChars(AfterTag(L, "^38", 30), CharSet(" \r\n"));
    account.SetAsString(rtl::UpToOrAll(A, "^"));
  }

  const std::string_view W = Copy(L, 15, 17);
  const rtl::Currency amount = AmountTextToCurrency(Copy(W, 3, 15));
  dataSet.FieldByName("Kwota").SetAsCurrency(W.starts_with('D') ? -amount : amount);

  const std::string T = Title(L);
  if (T.empty()) return;
  const std::string text = TitleText(T) + Details(L);
  dataSet.FieldByName("nrdokfin").SetAsString(text);
  dataSet.FieldByName("info").SetAsString(text);
  dataSet.FieldByName("kontrahnazwa").SetAsString(Name(L));
}

bool ImportStatementLine(std::string_view RecordSeparator, std::string_view Line, rtl::TClientDataSet& dataSet) {
  std::string L(RecordSeparator);
  L += Line;
  L = ConvertCodePage(L, "lat", "win");

  if (const size_t at = Pos(":28C", L)) {
    std::string S(Copy(L, static_cast<int64_t>(at) + 5, 20));
    std::erase_if(S, [](char c) { return c == '\r' || c == '\n'; });
    defcom::StatementNo = rtl::UpTo(S, ":");
  }

  if (!(Contains(L, ":61:") && Contains(L, ":86"))) return Contains(L, ":25:") && Contains(L, "CYC");

  dataSet.Append();
  // A record that a conversion error left half read does not reach the next
  // Append, which would post it.
  ChangeRow(dataSet, [&] {
    ReadStatementLine(L, dataSet);
    DataSetPost(&dataSet);
  });
  return true;
}

}  // namespace

std::string CounterpartyFileName(std::string_view FileName) {
  const size_t delimiter = FileName.find_last_of(rtl::PathDelimiters);
  const size_t bare = delimiter == std::string_view::npos ? 0 : delimiter + 1;
  std::string path(FileName.substr(0, bare));
  // Without a bare name there is nothing to prefix.
  if (bare < FileName.size()) path += "kontrah_";
  path.append(FileName.substr(bare));
  return path;
}

template <class... WholeText>
TDEFCOMOf<WholeText...>::TDEFCOMOf() {
  this->KeepNameLines = true;
  this->RecordSeparator.clear();
}

template <class... WholeText>
TDEFCOMOf<WholeText...>::~TDEFCOMOf() = default;

template <class... WholeText>
void TDEFCOMOf<WholeText...>::DataSetToList(rtl::TClientDataSet& dataSet) {
  dataSet.First();
  this->Lines.Clear();
  this->Lines.Add(std::string(kOrderHeader));
  Counterparties.Clear();
  Counterparties.Add(std::string(kCounterpartyHeader));
  while (!dataSet.Eof()) {
    this->Lines.Add(BuildOrderLines(dataSet));
    dataSet.Next();
  }
}

template <class... WholeText>
std::string TDEFCOMOf<WholeText...>::BuildOrderLines(rtl::TClientDataSet& dataSet) {
  // Each line is built whole and then converted: cutting before the
  // conversion is the same, both code pages have one byte per character.
  std::string counterparty = CounterpartyLine(dataSet);
  WinToMaz(counterparty);
  Counterparties.Add(std::move(counterparty));
  std::string order = OrderLine(dataSet);
  WinToMaz(order);
  return order;
}

template <class... WholeText>
void TDEFCOMOf<WholeText...>::SaveToFile(std::string_view FileName) {
  // Without counterparty lines (nothing loaded, or a record builder that
  // makes none) the order file is saved alone, as the base saves it.
  if (Counterparties.Count() == 0) {
    TDLLBankImportExportPersistOf<WholeText...>::SaveToFile(FileName);
    return;
  }
  // The two files belong together: both are written whole before either
  // replaces its target, so that neither changes when one cannot be
  // written; and when the counterparty file cannot replace its target after
  // the order file did, the old order file goes back. The order file's
  // failure is told here; the counterparty file is written all the same, and
  // its failure is raised. The folder's lock covers the checks of both
  // targets and both replaces: an export to the same folder at the same time
  // checks and replaces its pair before or after this one, never in between.
  {
    const rtl::TReplaceLock lock(FileName);
    std::optional<rtl::TPendingFile> orders;
    if (FileName.empty()) {
      ShowNoFileName();
    } else {
      try {
        orders.emplace(FileName);
        orders->Write(this->Lines.Text());
        orders->Finish();
      } catch (...) {
        orders.reset();
        ShowWriteFailure();
      }
    }
    rtl::TPendingFile counterparties(CounterpartyFileName(FileName));
    counterparties.Write(Counterparties.Text());
    counterparties.Finish();
    if (!orders) return;
    try {
      orders->CommitRevertibly();
    } catch (...) {
      ShowWriteFailure();
      return;
    }
    try {
      counterparties.Commit();
    } catch (...) {
      orders->Revert();
      throw;
    }
  }
  ShowSaved(FileName);
}

template <class... WholeText>
bool TDEFCOMOf<WholeText...>::ImportLine(std::string_view Line, rtl::TClientDataSet& dataSet,
                                         WholeText... /*wholeText*/) {
  return ImportStatementLine(this->RecordSeparator, Line, dataSet);
}

template class TDEFCOMOf<>;
template class TDEFCOMOf<std::string_view>;

}  // namespace bank
