#include "textorders/DModule.h"

#include "lib/JCDS_XMLUtils.h"
#include "lib/FileCheck.h"
#include "lib/JClasses.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "textorders/TaggedColumns.h"

namespace bank {
namespace {

constexpr std::string_view kDateTag = "#DATA#";
constexpr std::string_view kBalanceTag = "#SALDO#";
constexpr std::string_view kOperationTag = "#OPERACJA#";

// cdsImport's fields, in their order.
enum ImportField { kIdnkontrah, kKwota, kData, kMc, kRok, kOpis, kGuid, kSubkonto, kIdnbank, kDochod };

bool HasTag(std::string_view line) {
  return rtl::Contains(line, kOperationTag) || rtl::Contains(line, kBalanceTag) || rtl::Contains(line, kDateTag);
}

// dd.mm.yyyy at position from of text: day, month and year read in this order.
rtl::TDateTime ReadDate(std::string_view text, int64_t from) {
  const int32_t day = rtl::StrToInt(rtl::Copy(text, from, 2));
  const int32_t month = rtl::StrToInt(rtl::Copy(text, from + 3, 2));
  const int32_t year = rtl::StrToInt(rtl::Copy(text, from + 6, 4));
  return rtl::EncodeDate(year, month, day);
}

// The text of a date line as the date is read from it by position: doubled
// quotes as two braces and each separator as one CR, which shifts what
// follows it.
std::string DateLineText(std::string_view line) {
  return rtl::ReplaceAll(rtl::ReplaceAll(line, "\"\"", "{{"), kColumnSeparator, "\r");
}

// The first column's own text: what follows its opening quote, however many
// blanks stand between the tag and it. A line without any quote has no
// opening quote: what follows the tag.
std::string_view AmountColumnText(std::string_view firstColumn) {
  const size_t opening = firstColumn.find('"');
  if (opening != std::string_view::npos) return firstColumn.substr(opening + 1);
  return firstColumn.substr(firstColumn.find(kOperationTag) + kOperationTag.size());
}

// The amount of the first column: quotes, blanks, commas and points removed,
// the digits left are hundredths. Halves of the last place (only an exponent
// can give them) go to the even neighbour.
rtl::Currency ReadAmount(std::string_view firstColumn) {
  std::string text;
  for (const char c : AmountColumnText(firstColumn))
    if (c != '"' && c != ' ' && c != ',' && c != '.') text += c;
  const int64_t raw = rtl::StrToCurr(text).raw;
  int64_t value = raw / 100;
  const int64_t rest = raw % 100;
  if (rest > 50 || (rest == 50 && value % 2 != 0)) ++value;
  if (rest < -50 || (rest == -50 && value % 2 != 0)) --value;
  return rtl::Currency::FromRaw(value);
}

// An operation's own date, in its fifth column, unless that column is empty:
// "" in the middle of the line, or only its closing quote as the last column.
bool HasOwnDate(const rtl::TStringList& columns) {
  if (columns.Count() <= 4) return false;
  const std::string& date = columns[4];
  return columns.Count() > 5 ? !date.empty() : date != "\"";
}

}  // namespace

TD_Modul::TD_Modul() {
  rtl::TFieldDefs& defs = cdsImport.FieldDefs();
  defs.Add("idnkontrah", rtl::TFieldType::ftInteger);
  defs.Add("kwota", rtl::TFieldType::ftFloat);
  defs.Add("data", rtl::TFieldType::ftDate);
  defs.Add("mc", rtl::TFieldType::ftInteger);
  defs.Add("rok", rtl::TFieldType::ftInteger);
  defs.Add("opis", rtl::TFieldType::ftString, 250);
  defs.Add("GUID", rtl::TFieldType::ftString, 38);
  defs.Add("subkonto", rtl::TFieldType::ftString, 38);
  defs.Add("idnbank", rtl::TFieldType::ftInteger);
  defs.Add("dochod", rtl::TFieldType::ftInteger);
}

std::string_view TD_Modul::NextLine(const rtl::TStringList& Lines) {
  ++LineIndex;
  // A statement may end with its date or balance line: nothing follows it to read.
  if (LineIndex >= Lines.Count()) return {};
  return Lines[LineIndex];
}

void TD_Modul::ParseLine(std::string_view Line, const rtl::TStringList& Lines, TQLKBankImportRec& Rec) {
  Rec.CounterpartyId = 0;
  Rec.Amount = {};
  Rec.Description.clear();
  Rec.SubAccount.clear();
  Rec.Month = 0;
  Rec.Year = 0;
  if (!HasTag(Line)) return;

  std::string_view line = Line;
  if (rtl::Contains(line, kDateTag)) {
    Rec.Date = ReadDate(DateLineText(line), 9);
    // A second date line right after this one is taken as the following line only.
    line = NextLine(Lines);
  }
  if (rtl::Contains(line, kBalanceTag)) line = NextLine(Lines);
  if (!rtl::Contains(line, kOperationTag)) return;

  rtl::TStringList columns;
  SplitColumns(line, columns);
  const rtl::Currency value = ReadAmount(columns[0]);
  Rec.Income = value.raw >= 0 ? 1 : 0;
  Rec.Amount = value.raw >= 0 ? value : -value;
  Rec.Description = columns[1];
  Rec.FourthColumn = columns[3];
  Rec.CounterpartyId = -1;
  if (HasOwnDate(columns)) Rec.Date = ReadDate(columns[4], 1);
}

void TD_Modul::InsertRecord(const TQLKBankImportRec& Rec) {
  cdsImport.Append();
  cdsImport.Fields(kIdnkontrah).SetAsInteger(Rec.CounterpartyId);
  cdsImport.Fields(kKwota).SetAsCurrency(Rec.Amount);
  cdsImport.Fields(kData).SetAsDateTime(Rec.Date);
  cdsImport.Fields(kMc).SetAsInteger(Rec.Month);
  cdsImport.Fields(kRok).SetAsInteger(Rec.Year);
  cdsImport.Fields(kOpis).SetAsString(Rec.Description);
  cdsImport.Fields(kGuid).SetAsString(Rec.Guid);
  cdsImport.Fields(kSubkonto).SetAsString(Rec.SubAccount);
  cdsImport.Fields(kIdnbank).SetAsInteger(Rec.BankId);
  cdsImport.Fields(kDochod).SetAsInteger(Rec.Income);
  cdsImport.Post();
}

void TD_Modul::ImportBankFile(std::string FileName, bool /*Flag*/, std::u16string& XMLData) {
  XMLData.clear();
  if (FileName.size() < 3 && UserDialogs)
    // Cancelling leaves the name as it was, and the import goes on with it.
    UserDialogs->PromptFileName(FileName, "*.TXT",
                                "Pliki tekstowe (*.txt)|*.txt|Wszystkie (*.*)|*.*;*.txt");
  if (cdsImport.Active()) cdsImport.Close();
  cdsImport.CreateDataSet();
  LineIndex = 0;

  rtl::TStringList lines;
  const std::string bytes = rtl::ReadFileBytes(FileName);
  // The lines end at the first NUL. The import has no error text to say that
  // what follows is not read: it fails instead of leaving records out.
  if (const size_t nul = bytes.find('\0'); nul != std::string::npos && nul + 1 < bytes.size())
    throw rtl::EStreamError(UnreadRestText(nul + 1));
  lines.SetText(bytes);
  TQLKBankImportRec rec;
  rec.BankId = kNoBank;
  while (lines.Count() > 0) {
    ParseLine(lines[LineIndex], lines, rec);
    // Read once, the clock's date stays until a date line or column changes it.
    if (!(rec.Date > 0)) rec.Date = rtl::Now();
    rec.Guid = rtl::IntToStr(LineIndex);
    rec.Guid += '_';
    rec.Guid += rtl::IntToStr(rec.CounterpartyId);
    rec.Guid += '_';
    rec.Guid += rtl::FormatDateTime("yyyymmdd", rec.Date);
    if (rec.CounterpartyId != 0 && rec.Amount.raw != 0) InsertRecord(rec);
    if (LineIndex >= lines.Count() - 1) break;
    ++LineIndex;
  }
  XMLData = rtl::AnsiToWide(GetDataSetXML(cdsImport));
}

}  // namespace bank
