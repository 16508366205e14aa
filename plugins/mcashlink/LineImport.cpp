// The import side of TMultiCash: Elixir-O lines from the bank, and the
// statement chunks read when the import is cut at a record separator.
#include <cstdint>

#include "lib/DataSetGuards.h"
#include "lib/JStrUtils.h"
#include "mcashlink/C_multi.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Text.h"

namespace bank {
namespace {

// What the bank's file keeps of each stored text, in characters.
constexpr int64_t kNameLength = 200;
constexpr int64_t kBlockLength = 50;
constexpr int64_t kSortCodeLength = 20;

// The classification field of a payment line, with the field that must follow it.
constexpr std::string_view kMarker51 = R"(,"51",)";
constexpr std::string_view kMarker54 = R"("54",)";

// The fields of a payment line, one after the other. A field that opens with
// a double quote runs to the first double quote followed by a comma, so a
// name such as "FIRMA, SP. Z O.O." stays one field; any other field, and a
// quoted one that is never closed so, ends at its first comma. A field with
// no comma after it reads as empty, and so does every field after it.
class FieldReader {
 public:
  explicit FieldReader(std::string_view rest) : rest_(rest) {}

  std::string_view Next() {
    if (ended_) return {};
    size_t end = std::string_view::npos;
    if (closedQuotes_ && !rest_.empty() && rest_.front() == '"') {
      const size_t close = rest_.find(R"(",)", 1);
      if (close == std::string_view::npos)
        closedQuotes_ = false;  // nor will any later field close: no need to look again
      else
        end = close + 1;
    }
    if (end == std::string_view::npos) end = rest_.find(',');
    if (end == std::string_view::npos) {
      ended_ = true;
      return {};
    }
    const std::string_view field = rest_.substr(0, end);
    rest_.remove_prefix(end + 1);
    return field;
  }

 private:
  std::string_view rest_;
  bool closedQuotes_ = true;
  bool ended_ = false;
};

// A text field of the bank's file as stored: its double quotes removed, cut
// to length characters when a length is given.
std::string Unquoted(std::string_view field, int64_t length = -1) {
  const std::string text = rtl::RemoveChar(field, '"');
  return length < 0 ? text : std::string(rtl::Copy(text, 1, length));
}

// YYYYMMDD as a date; each part must read as an integer and the three must
// form a date, else rtl::EConvertError.
rtl::TDateTime DateOf(std::string_view text) {
  const int year = rtl::StrToInt(rtl::Copy(text, 1, 4));
  const int month = rtl::StrToInt(rtl::Copy(text, 5, 2));
  const int day = rtl::StrToInt(rtl::Copy(text, 7, 2));
  return rtl::EncodeDate(year, month, day);
}

}  // namespace

bool TMultiCash::ImportElixirLine(std::string_view Line, rtl::TClientDataSet& dataSet) {
  // Every character of the line is one byte of the 8-bit text, so positions agree.
  const std::string_view line = Line;

  if (const size_t header = rtl::Pos("999,", line); header == 1 || header == 2) {
    HeaderDate = std::string(rtl::Copy(line, 5, 8));
    return true;
  }

  const size_t code = rtl::Pos("110,", line);
  const bool payment = ((code == 1 || code == 0) && rtl::Contains(line, kMarker51)) || rtl::Pos(kMarker54, line) >= 2;
  if (!payment) return line.size() < 5;

  DataSetEdit(&dataSet);
  dataSet.Append();
  FieldReader fields(rtl::CopyFrom(line, code == 0 ? 4 : static_cast<int64_t>(code) + 4));
  const std::string_view date = fields.Next();
  const std::string_view amount = fields.Next();
  for (int skipped = 0; skipped < 3; ++skipped) fields.Next();  // sort code, 0, ordering account
  const std::string_view account = fields.Next();
  const std::string_view orderingParty = fields.Next();
  const std::string_view beneficiary = fields.Next();
  fields.Next();  // 0
  const std::string_view sortCode = fields.Next();
  const std::string_view title = fields.Next();

  dataSet.FieldByName("DataPlatnosci").SetAsDateTime(DateOf(HeaderDate.empty() ? date : HeaderDate));
  const int64_t grosze = rtl::StrToInt(amount);
  dataSet.FieldByName("Kwota").SetAsCurrency(rtl::Currency::FromRaw(grosze * (rtl::Currency::kScale / 100)));
  dataSet.FieldByName("kontrIDN").SetAsInteger(0);
  dataSet.FieldByName("kontrahNrKonta").SetAsString(Unquoted(account));
  dataSet.FieldByName("kontrahnazwa").SetAsString(Unquoted(orderingParty, kNameLength));
  dataSet.FieldByName("HT_Uwagi").SetAsString(Unquoted(beneficiary, kBlockLength));
  dataSet.FieldByName("nrrozliczeniowy").SetAsString(Unquoted(sortCode, kSortCodeLength));
  dataSet.FieldByName("nrdokfin").SetAsString(Unquoted(title, kBlockLength));
  DataSetPost(&dataSet);
  return true;
}

bool TMultiCash::ImportStatementChunk(std::string_view Line, rtl::TClientDataSet& dataSet) const {
  // The chunk with the separator it was cut at, so that ":61:" is found again.
  const std::string chunk = RecordSeparator + std::string(Line);
  if (!rtl::Contains(chunk, ":61:") || !rtl::Contains(chunk, ":86"))
    return rtl::Contains(chunk, ":25:") && rtl::Contains(chunk, "CYC");
  // Only credit entries become records.
  if (!rtl::Contains(chunk, "CN")) return true;

  dataSet.Append();
  const auto entry = static_cast<int64_t>(rtl::Pos(":61:", chunk));
  const rtl::TDateTime date = DateOf("20" + std::string(rtl::Copy(chunk, entry + 4, 6)));
  dataSet.FieldByName("DataPlatnosci").SetAsDateTime(date);
  dataSet.FieldByName("HT_Uwagi").SetAsString(rtl::FormatDateTime("yyyy-mm-dd", date));

  const auto reference = static_cast<int64_t>(rtl::Pos("IPH: XX", chunk));
  std::string account(rtl::UpTo(rtl::Copy(chunk, reference + 7, 20), ";"));
  if (account.empty()) account = "0";
  dataSet.FieldByName("kontrIDN").SetAsInteger(0);
  dataSet.FieldByName("kontrahNrKonta").SetAsString(account);

  dataSet.FieldByName("Kwota").SetAsCurrency(AmountTextToCurrency(rtl::Copy(chunk, 17, 14)));

  std::string_view title;
  if (const size_t at = rtl::Pos("; TYTU", chunk); at != 0)
    title = rtl::Copy(chunk, static_cast<int64_t>(at), 40);
  else if (rtl::Contains(chunk, "; TYT.:"))
    title = rtl::Copy(chunk, static_cast<int64_t>(rtl::Pos("; TYT.", chunk)), 40);
  if (!title.empty()) {
    // The text after the marker's colon, up to the next ";" and then the next ":".
    const auto colon = static_cast<int64_t>(rtl::Pos(":", title));
    title = rtl::UpTo(rtl::UpTo(rtl::Copy(title, colon + 1, 40 - colon), ";"), ":");
    dataSet.FieldByName("nrdokfin").SetAsString(title);
    dataSet.FieldByName("info").SetAsString(title);
  }
  DataSetPost(&dataSet);
  return true;
}

}  // namespace bank
