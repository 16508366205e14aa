/*
 * Keeps a table of records in memory and gives typed access to their fields. TFieldDefs describes
 * the columns, and CreateDataSet or Replace turns them into TField objects. Replace also loads
 * records, each packed by rows_ into one row holding only its non-null fields. TField accessors
 * convert between text, integers, floats, booleans and dates; they read through ReadValue and
 * write through the Write* methods, which need the edit or insert state. Edit, Insert and Append
 * copy a row into the per-field buffer edit_, with editSet_ marking the fields it holds. Post
 * packs that buffer into a new row, and every navigation call first posts or cancels a pending
 * edit.
 */
#include "platform/ClientDataSet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/Regional.h"
#include "platform/Text.h"

namespace rtl {
namespace {

// How a field type stores and converts its value.
enum class Kind { Text, Integer, Float, Boolean, Date };

// Sorts field types into the five ways of storing and converting a value; ftString, memo, blob and
// every other type not listed fall to Text.
Kind KindOf(TFieldType type) {
  switch (type) {
    case TFieldType::ftShortint:
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
    case TFieldType::ftByte:
    case TFieldType::ftWord:
    case TFieldType::ftLongWord:
      return Kind::Integer;
    case TFieldType::ftBoolean:
      return Kind::Boolean;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
      return Kind::Float;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
      return Kind::Date;
    default:
      return Kind::Text;
  }
}

// String fields keep at most their size; memo and blob fields are not cut.
bool IsSizedText(TFieldType type) { return type == TFieldType::ftString || type == TFieldType::ftWideString; }

struct Range {
  int64_t min;
  int64_t max;
};

// Bounds checked by StoreInteger; ftInteger, ftAutoInc and any other type take the 32-bit signed
// range, and ftLargeint admits every int64_t.
Range IntegerRange(TFieldType type) {
  switch (type) {
    case TFieldType::ftShortint:
      return {-128, 127};
    case TFieldType::ftByte:
      return {0, 255};
    case TFieldType::ftSmallint:
      return {-32768, 32767};
    case TFieldType::ftWord:
      return {0, 65535};
    case TFieldType::ftLongWord:
      return {0, 4294967295};
    case TFieldType::ftLargeint:
      return {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
    default:
      return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  }
}

// Throws EDatabaseError naming the value, the field and the bounds, so callers use it as a
// statement that never returns.
[[noreturn]] void RangeError(int64_t value, std::string_view field, Range range) {
  throw EDatabaseError(Format("%d is not a valid value for field '%s'. The allowed range is %d to %d",
                              {value, field, range.min, range.max}));
}

// 1 January 0001 and 1 January 10000 as day counts: the calendar's range.
constexpr double kFirstDay = -693593.0;
// One past the last day, so the valid range is half open: [kFirstDay, kPastLastDay).
constexpr double kPastLastDay = 2958466.0;

constexpr double kMsPerDay = 86400000.0;

// Time fields use the long time format, date-time fields the full date and time, and date fields
// only the date.
std::string DateTimeText(TFieldType type, TDateTime value) {
  if (type == TFieldType::ftTime) return FormatDateTime(FormatSettings().LongTimeFormat, value);
  return type == TFieldType::ftDateTime ? DateTimeToStr(value) : DateToStr(value);
}

// The two states in which writes are allowed and ReadValue serves the edit buffer.
bool IsEditing(TDataSetState state) { return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert; }

}  // namespace

// --- TFieldDefs ---

void TFieldDefs::Add(std::string_view name, TFieldType type, int size) {
  TFieldDef& def = AddFieldDef();
  def.Name = std::string(name);
  def.DataType = type;
  def.Size = size;
}

TFieldDef& TFieldDefs::AddFieldDef() { return items_.emplace_back(); }

const TFieldDef& TFieldDefs::operator[](int index) const {
  // Checked here so a bad index throws EListError instead of reading past the vector.
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {int64_t{index}}));
  return items_[static_cast<size_t>(index)];
}

// --- TField ---

TField::TField(TClientDataSet& dataSet, int index, const TFieldDef& def)
    : dataSet_(&dataSet), index_(index), def_(def) {}

// Throws for a conversion the field's kind does not support.
void TField::AccessError(std::string_view typeName) const {
  throw EDatabaseError(Format("Cannot access field '%s' as type %s", {def_.Name, typeName}));
}

bool TField::IsNull() const { return dataSet_->ReadValue(index_).kind == ValueKind::Null; }

void TField::Clear() { dataSet_->WriteNull(index_); }

// Checked against the declared type's bounds before writing: 300 into an ftByte field throws "300
// is not a valid value ... 0 to 255".
void TField::StoreInteger(int64_t value) {
  const Range range = IntegerRange(def_.DataType);
  if (value < range.min || value > range.max) RangeError(value, def_.Name, range);
  dataSet_->WriteInteger(index_, value);
}

// NaN and both infinities are refused with their names as text; every finite value is written
// unchanged.
void TField::StoreFloat(double value) {
  // A packet cannot carry a value that is not a number.
  if (!std::isfinite(value)) {
    const std::string_view text = std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    throw EDatabaseError(Format("'%s' is not a valid floating point value for field '%s'", {text, def_.Name}));
  }
  dataSet_->WriteNumber(index_, value);
}

void TField::StoreDateTime(TDateTime value) {
  // Written as a negation so that NaN, which fails every comparison, is refused as well.
  if (!(value >= kFirstDay && value < kPastLastDay)) throw EConvertError("Invalid argument to date encode");
  dataSet_->WriteNumber(index_, TClientDataSet::NormalizeDateTime(def_.DataType, value));
}

// Null gives an empty string whatever the type; booleans give "True" or "False", which SetAsString
// reads back.
std::string TField::AsString() const {
  const StoredValue value = dataSet_->ReadValue(index_);
  if (value.kind == ValueKind::Null) return {};
  switch (KindOf(def_.DataType)) {
    case Kind::Text:
      return std::string(value.text);
    case Kind::Integer:
      return IntToStr(value.integer);
    case Kind::Boolean:
      return value.integer != 0 ? "True" : "False";
    case Kind::Float:
      return FloatToStr(value.number);
    case Kind::Date:
      return DateTimeText(def_.DataType, value.number);
  }
  return {};
}

std::string_view TField::AsStringView() const {
  // Only text fields hand out a view; any other kind throws instead of converting.
  if (KindOf(def_.DataType) != Kind::Text) AccessError("String");
  return dataSet_->ReadValue(index_).text;
}

void TField::SetAsString(std::string_view value) {
  const Kind kind = KindOf(def_.DataType);
  if (kind == Kind::Text) {
    // Text is cut at the first NUL, and sized string fields are then cut to their Size; max(Size,
    // 0) keeps a negative Size from becoming a huge size_t.
    value = value.substr(0, value.find('\0'));
    if (IsSizedText(def_.DataType) && value.size() > static_cast<size_t>(std::max(def_.Size, 0)))
      value = value.substr(0, def_.Size);
  }
  // An empty text, including one emptied by the cuts above, stores null for every kind rather than
  // zero or false.
  if (value.empty()) {
    Clear();
    return;
  }
  switch (kind) {
    case Kind::Text:
      dataSet_->WriteText(index_, value);
      break;
    case Kind::Integer:
      // ftLargeint and ftLongWord parse as 64-bit, since 4294967295 does not fit StrToInt;
      // StoreInteger then checks the type's range.
      StoreInteger(def_.DataType == TFieldType::ftLargeint || def_.DataType == TFieldType::ftLongWord
                       ? StrToInt64(value)
                       : StrToInt(value));
      break;
    case Kind::Float:
      StoreFloat(StrToFloat(value));
      break;
    case Kind::Date:
      StoreDateTime(StrToDate(value));
      break;
    case Kind::Boolean: {
      // Any beginning of "False" or "True", in either case.
      auto starts = [value](std::string_view word) {
        // Matches a non-empty prefix of the word, case-insensitively: "t", "TR" and "true" give 1,
        // "fal" gives 0, and "yes" throws.
        return value.size() <= word.size() && SameText(value, word.substr(0, value.size()));
      };
      if (starts("False")) {
        dataSet_->WriteInteger(index_, 0);
      } else if (starts("True")) {
        dataSet_->WriteInteger(index_, 1);
      } else {
        throw EDatabaseError(Format("'%s' is not a valid boolean value", {value}));
      }
      break;
    }
  }
}

double TField::AsFloat() const {
  const StoredValue value = dataSet_->ReadValue(index_);
  switch (KindOf(def_.DataType)) {
    case Kind::Text:
      return StrToFloat(value.text);
    case Kind::Integer:
      return static_cast<double>(value.integer);
    case Kind::Float:
    case Kind::Date:
      return value.number;
    case Kind::Boolean:
      break;
  }
  // Reached only for Boolean fields.
  AccessError("Float");
}

void TField::SetAsFloat(double value) {
  switch (KindOf(def_.DataType)) {
    case Kind::Text:
      SetAsString(FloatToStr(value));
      return;
    case Kind::Integer: {
      // Rounded as the floating-point unit rounds: to nearest, ties to even.
      const double rounded = std::nearbyint(value);
      // Values whose magnitude reaches 2^63, and NaN, are refused here, because the cast to
      // int64_t below is undefined for them.
      if (!(std::fabs(rounded) < 9223372036854775808.0)) RangeError(0, def_.Name, IntegerRange(def_.DataType));
      StoreInteger(static_cast<int64_t>(rounded));
      return;
    }
    case Kind::Float:
      StoreFloat(value);
      return;
    case Kind::Date:
      StoreDateTime(value);
      return;
    case Kind::Boolean:
      break;
  }
  AccessError("Float");
}

Currency TField::AsCurrency() const { return Currency::FromDouble(AsFloat()); }

void TField::SetAsCurrency(Currency value) { SetAsFloat(value.ToDouble()); }

TDateTime TField::AsDateTime() const {
  const StoredValue value = dataSet_->ReadValue(index_);
  switch (KindOf(def_.DataType)) {
    case Kind::Text:
      return StrToDate(value.text);
    case Kind::Date:
      return value.number;
    default:
      break;
  }
  AccessError("DateTime");
}

void TField::SetAsDateTime(TDateTime value) {
  switch (KindOf(def_.DataType)) {
    case Kind::Text:
      SetAsString(DateTimeText(TFieldType::ftDateTime, value));
      return;
    case Kind::Date:
      StoreDateTime(value);
      return;
    default:
      break;
  }
  AccessError("DateTime");
}

// Text fields parse with StrToInt and return directly; integer and float fields go through the
// 32-bit range check at the end.
int32_t TField::AsInteger() const {
  const StoredValue value = dataSet_->ReadValue(index_);
  int64_t result = 0;
  switch (KindOf(def_.DataType)) {
    case Kind::Text:
      return StrToInt(value.text);
    case Kind::Integer:
      result = value.integer;
      break;
    case Kind::Float:
      if (value.kind != ValueKind::Null) {
        const double rounded = std::nearbyint(value.number);
        // The bound lets 2147483648 through, so the range check below refuses it with its real
        // value; anything larger throws here before the cast.
        if (!(std::fabs(rounded) < 2147483649.0)) RangeError(0, def_.Name, IntegerRange(TFieldType::ftInteger));
        result = static_cast<int64_t>(rounded);
      }
      break;
    default:
      AccessError("Integer");
  }
  const Range range = IntegerRange(TFieldType::ftInteger);
  if (result < range.min || result > range.max) RangeError(result, def_.Name, range);
  return static_cast<int32_t>(result);
}

void TField::SetAsInteger(int32_t value) {
  switch (KindOf(def_.DataType)) {
    case Kind::Text:
      SetAsString(IntToStr(value));
      return;
    case Kind::Integer:
      // Widened to int64_t, then checked against the field's own range, so -1 into an ftWord field
      // throws.
      StoreInteger(value);
      return;
    case Kind::Float:
      StoreFloat(value);
      return;
    default:
      break;
  }
  AccessError("Integer");
}

// --- TClientDataSet ---

TClientDataSet::TClientDataSet() = default;
TClientDataSet::~TClientDataSet() = default;

// Example: -1.25 gives day -1, ms 21600000 and time 0.25, so a date-time gives -1 - 0.25 = -1.25,
// a date -1 and a time 0.25.
double TClientDataSet::NormalizeDateTime(TFieldType type, double value) {
  // Whole milliseconds, the day counted towards zero and the time of day as
  // a positive fraction, as the engine keeps dates and times.
  const double day = std::trunc(value);
  auto ms = std::llround(std::fabs(value - day) * kMsPerDay);
  // A fraction that rounds up to a full day is held at the last millisecond, so the day count
  // never moves.
  if (ms >= 86400000) ms = 86399999;
  const double time = static_cast<double>(ms) / kMsPerDay;
  // Adding 0.0 turns the -0.0 that trunc gives for -0.5 into +0.0.
  if (type == TFieldType::ftDate) return day + 0.0;
  if (type == TFieldType::ftTime) return time;
  return day >= 0 ? day + time : day - time;
}

void TClientDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

// Rebuilds one TField per definition, each holding its index, and sizes the edit buffer and the
// set bits, one bit per field in 64-bit words (65 fields take 2 words).
void TClientDataSet::BuildFields() {
  fields_.clear();
  fields_.reserve(static_cast<size_t>(fieldDefs_.Count()));
  int index = 0;
  for (const TFieldDef& def : fieldDefs_) fields_.push_back(std::unique_ptr<TField>(new TField(*this, index++, def)));
  edit_.assign(fields_.size(), EditValue{});
  editSet_.assign((fields_.size() + 63) / 64, 0);
}

void TClientDataSet::CreateDataSet() {
  if (Active()) throw EDatabaseError("Cannot perform this operation on an open dataset");
  if (fieldDefs_.Count() == 0) throw EDatabaseError("No fields defined. Cannot create dataset");
  std::unordered_set<std::string> names;
  for (const TFieldDef& def : fieldDefs_) {
    if (def.Name.empty()) throw EDatabaseError("Field name missing");
    // Names are compared upper-cased, so "Id" and "ID" count as duplicates.
    if (!names.insert(AnsiUpperCase(def.Name)).second)
      throw EDatabaseError(Format("Duplicate field name '%s'", {def.Name}));
    if (def.DataType == TFieldType::ftUnknown)
      throw EDatabaseError(Format("Field '%s' is of an unknown type", {def.Name}));
    // String fields need a positive size, because SetAsString cuts text to it.
    if (IsSizedText(def.DataType) && def.Size <= 0) throw EDatabaseError("Invalid field size");
  }
  BuildFields();
  records_.clear();
  rows_.Clear();
  state_ = TDataSetState::dsBrowse;
  current_ = -1;
  modified_ = false;
  bof_ = eof_ = true;
}

// Takes new definitions without the checks CreateDataSet makes, and packs each read record into a
// row, keeping its pending-insert mark.
void TClientDataSet::Replace(TFieldDefs defs, const std::deque<ReadRecord>& records) {
  fieldDefs_ = std::move(defs);
  BuildFields();
  records_.clear();
  rows_.Clear();
  for (const ReadRecord& record : records) {
    const char* row = rows_.Pack([&record](auto&& emit) {
      for (const Slot& slot : record.slots) {
        StoredValue value;
        if (const auto* text = std::get_if<std::string>(&slot.value)) {
          value.kind = ValueKind::Text;
          value.text = *text;
        } else if (const auto* integer = std::get_if<int64_t>(&slot.value)) {
          value.kind = ValueKind::Integer;
          value.integer = *integer;
        } else if (const auto* number = std::get_if<double>(&slot.value)) {
          value.kind = ValueKind::Number;
          value.number = *number;
        } else {
          // A slot holding none of the three stored types is left out, so that field reads as null
          // in the row.
          continue;
        }
        emit(slot.field, value);
      }
    });
    records_.push_back(Record{row, record.pendingInsert});
  }
  state_ = TDataSetState::dsBrowse;
  // With records, the dataset opens on the first one; without, there is no current record and both
  // BOF and EOF are set.
  current_ = records_.empty() ? -1 : 0;
  modified_ = false;
  bof_ = true;
  eof_ = records_.empty();
}

void TClientDataSet::Close() {
  records_.clear();
  rows_.Clear();
  state_ = TDataSetState::dsInactive;
  current_ = -1;
  modified_ = false;
  bof_ = eof_ = true;
}

TField& TClientDataSet::Fields(int index) {
  if (index < 0 || index >= FieldCount()) throw EListError(Format("List index out of bounds (%d)", {int64_t{index}}));
  return *fields_[static_cast<size_t>(index)];
}

// Linear and case-insensitive; returns the first field whose name matches, or null.
TField* TClientDataSet::FindField(std::string_view name) {
  for (const auto& field : fields_)
    if (SameText(field->FieldName(), name)) return field.get();
  return nullptr;
}

TField& TClientDataSet::FieldByName(std::string_view name) {
  TField* field = FindField(name);
  if (field == nullptr) throw EDatabaseError(Format("Field '%s' not found", {name}));
  return *field;
}

// Every navigation call starts here: a modified edit is posted and an untouched one is cancelled,
// so moving away keeps changes silently.
void TClientDataSet::CheckBrowseMode() {
  CheckActive();
  if (!IsEditing(state_)) return;
  if (modified_) {
    Post();
  } else {
    Cancel();
  }
}

void TClientDataSet::Append() {
  CheckBrowseMode();
  StartEditing(nullptr);
  // Appending inserts at the end on Post; current_ points at the last existing record until then.
  insertAt_ = records_.size();
  current_ = static_cast<int>(records_.size()) - 1;
  state_ = TDataSetState::dsInsert;
  modified_ = false;
  bof_ = false;
  eof_ = true;
}

void TClientDataSet::Insert() {
  CheckBrowseMode();
  StartEditing(nullptr);
  // Inserts before the current record, or at the front when there is none; the new record takes
  // that position on Post.
  insertAt_ = current_ < 0 ? 0 : static_cast<size_t>(current_);
  state_ = TDataSetState::dsInsert;
  modified_ = false;
  bof_ = eof_ = false;
}

void TClientDataSet::Edit() {
  if (IsEditing(state_)) return;
  CheckActive();
  // With no records there is nothing to edit, so Edit starts an insert instead.
  if (records_.empty()) {
    Insert();
    return;
  }
  StartEditing(records_[static_cast<size_t>(current_)].row);
  state_ = TDataSetState::dsEdit;
  modified_ = false;
}

void TClientDataSet::Post() {
  if (!IsEditing(state_)) throw EDatabaseError("Dataset not in edit or insert mode");
  if (state_ == TDataSetState::dsEdit) {
    records_[static_cast<size_t>(current_)].row = PackEdited();
  } else {
    // New records are marked as pending inserts, like those loaded by Replace with that mark.
    records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(insertAt_), Record{PackEdited(), true});
    current_ = static_cast<int>(insertAt_);
  }
  state_ = TDataSetState::dsBrowse;
  modified_ = false;
  bof_ = eof_ = false;
}

void TClientDataSet::Cancel() {
  if (!IsEditing(state_)) return;
  state_ = TDataSetState::dsBrowse;
  modified_ = false;
  // The edit buffer is left as it is; only the state changes, and BOF and EOF both show whether
  // any record exists.
  bof_ = eof_ = records_.empty();
}

void TClientDataSet::First() {
  CheckBrowseMode();
  current_ = records_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = records_.empty();
}

void TClientDataSet::Last() {
  CheckBrowseMode();
  current_ = static_cast<int>(records_.size()) - 1;
  bof_ = records_.empty();
  eof_ = true;
}

void TClientDataSet::Next() {
  CheckBrowseMode();
  // At the last record, Next only sets EOF and keeps the current record.
  if (static_cast<size_t>(current_ + 1) < records_.size()) {
    ++current_;
    bof_ = eof_ = false;
  } else {
    eof_ = true;
  }
}

void TClientDataSet::Prior() {
  CheckBrowseMode();
  // At the first record, Prior only sets BOF.
  if (current_ > 0) {
    --current_;
    bof_ = eof_ = false;
  } else {
    bof_ = true;
  }
}

bool TClientDataSet::Locate(std::string_view keyFields, std::span<const Variant> keyValues, TLocateOptions options) {
  CheckBrowseMode();
  std::vector<TField*> keys;
  for (size_t from = 0;;) {
    const size_t end = std::min(keyFields.find(';', from), keyFields.size());
    // Key names are separated by ";" and trimmed; an unknown name throws from FieldByName before
    // any record is searched.
    keys.push_back(&FieldByName(Trim(keyFields.substr(from, end - from))));
    if (end == keyFields.size()) break;
    from = end + 1;
  }
  if (keys.size() != keyValues.size())
    throw EDatabaseError(Format("Locate was given %d key values for %d key fields",
                                {static_cast<int64_t>(keyValues.size()), static_cast<int64_t>(keys.size())}));
  std::vector<std::string> texts;
  texts.reserve(keyValues.size());
  // Key values are turned into text once, and each record's fields are compared as text through
  // AsString.
  for (const Variant& value : keyValues) texts.push_back(value.ToString());

  const auto same = [options](std::string_view a, std::string_view b) {
    return options == TLocateOptions::CaseInsensitive ? SameText(a, b) : a == b;
  };
  const int kept = current_;
  try {
    for (size_t record = 0; record < records_.size(); ++record) {
      current_ = static_cast<int>(record);
      bool match = true;
      for (size_t k = 0; k < keys.size() && match; ++k)
        match = keyValues[k].IsNull() ? keys[k]->IsNull() : same(keys[k]->AsString(), texts[k]);
      if (match) {
        // On a match the cursor stays on the found record.
        bof_ = eof_ = false;
        return true;
      }
    }
  } catch (...) {
    // If a conversion throws during the search, the cursor is put back before rethrowing.
    current_ = kept;
    throw;
  }
  current_ = kept;
  return false;
}

int TClientDataSet::RecordCount() const {
  CheckActive();
  return static_cast<int>(records_.size());
}

int TClientDataSet::RecNo() const {
  CheckActive();
  // Record numbers count from 1; -1 means an insert in progress or no current record.
  if (state_ == TDataSetState::dsInsert || current_ < 0) return -1;
  return current_ + 1;
}

namespace {

// Calls visit(field) for each field set in the record being edited, in field order.
template <class Visit>
void ForEachSet(const std::vector<uint64_t>& set, Visit&& visit) {
  // Clears the lowest set bit on each pass and takes its position from the count of trailing
  // zeros: bit 3 of word 1 is field 67.
  for (size_t word = 0; word < set.size(); ++word)
    for (uint64_t bits = set[word]; bits != 0; bits &= bits - 1)
      visit(word * 64 + static_cast<size_t>(__builtin_ctzll(bits)));
}

}  // namespace

void TClientDataSet::StartEditing(const char* row) {
  // Resets only the fields the last edit marked, so the cost follows the number of set fields
  // rather than the field count.
  ForEachSet(editSet_, [this](size_t field) { edit_[field].kind = ValueKind::Null; });
  std::fill(editSet_.begin(), editSet_.end(), 0);
  if (row == nullptr) return;
  // Copies each non-null field of the row into the buffer and marks it, so fields the row lacks
  // stay null.
  RowStore::ForEach(row, [this](int field, const StoredValue& stored) {
    editSet_[static_cast<size_t>(field) / 64] |= uint64_t{1} << (field % 64);
    EditValue& value = edit_[static_cast<size_t>(field)];
    value.kind = stored.kind;
    value.text.assign(stored.text);
    value.integer = stored.integer;
    value.number = stored.number;
  });
}

const char* TClientDataSet::PackEdited() {
  return rows_.Pack([this](auto&& emit) {
    ForEachSet(editSet_, [&](size_t field) {
      const EditValue& value = edit_[field];
      // Marked fields that were set to null are left out of the new row, which is how a cleared
      // field disappears from the record.
      if (value.kind != ValueKind::Null)
        emit(static_cast<int>(field), StoredValue{value.kind, value.text, value.integer, value.number});
    });
  });
}

StoredValue TClientDataSet::ReadValue(int field) const {
  // While editing, values come from the buffer; only the member matching the kind is copied, and
  // the other members keep their defaults.
  if (IsEditing(state_)) {
    const EditValue& value = edit_[static_cast<size_t>(field)];
    StoredValue stored;
    stored.kind = value.kind;
    if (value.kind == ValueKind::Text) stored.text = value.text;
    if (value.kind == ValueKind::Integer) stored.integer = value.integer;
    if (value.kind == ValueKind::Number) stored.number = value.number;
    return stored;
  }
  if (state_ == TDataSetState::dsBrowse && current_ >= 0)
    return RowStore::Find(records_[static_cast<size_t>(current_)].row, field);
  // When closed, or with no current record, a default StoredValue is returned.
  return {};
}

TClientDataSet::EditValue& TClientDataSet::WriteValue(int field) {
  // Every write marks the dataset as modified, so the next navigation call posts it.
  if (!IsEditing(state_)) throw EDatabaseError("Dataset not in edit or insert mode");
  modified_ = true;
  editSet_[static_cast<size_t>(field) / 64] |= uint64_t{1} << (field % 64);
  return edit_[static_cast<size_t>(field)];
}

void TClientDataSet::WriteText(int field, std::string_view text) {
  EditValue& value = WriteValue(field);
  value.kind = ValueKind::Text;
  // Cleared and appended, which is quicker, unless the new text is a view of
  // the old one (AsStringView hands such views out).
  const char* const old = value.text.data();
  // A text pointing into the buffer's own string would be emptied by clear before append could
  // copy it, so assign is used for that case.
  if (text.data() >= old && text.data() <= old + value.text.size()) {
    value.text.assign(text);
    return;
  }
  value.text.clear();
  value.text.append(text);
}

void TClientDataSet::WriteInteger(int field, int64_t integer) {
  EditValue& value = WriteValue(field);
  value.kind = ValueKind::Integer;
  value.integer = integer;
}

void TClientDataSet::WriteNumber(int field, double number) {
  EditValue& value = WriteValue(field);
  value.kind = ValueKind::Number;
  value.number = number;
}

// Null is kept as a marked field, so PackEdited can drop it from the row.
void TClientDataSet::WriteNull(int field) { WriteValue(field).kind = ValueKind::Null; }

}  // namespace rtl
