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

[[noreturn]] void RangeError(int64_t value, std::string_view field, Range range) {
  throw EDatabaseError(Format("%d is not a valid value for field '%s'. The allowed range is %d to %d",
                              {value, field, range.min, range.max}));
}

// 1 January 0001 and 1 January 10000 as day counts: the calendar's range.
constexpr double kFirstDay = -693593.0;
constexpr double kPastLastDay = 2958466.0;

constexpr double kMsPerDay = 86400000.0;

std::string DateTimeText(TFieldType type, TDateTime value) {
  if (type == TFieldType::ftTime) return FormatDateTime(FormatSettings().LongTimeFormat, value);
  return type == TFieldType::ftDateTime ? DateTimeToStr(value) : DateToStr(value);
}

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
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {int64_t{index}}));
  return items_[static_cast<size_t>(index)];
}

// --- TField ---

TField::TField(TClientDataSet& dataSet, int index, const TFieldDef& def)
    : dataSet_(&dataSet), index_(index), def_(def) {}

void TField::AccessError(std::string_view typeName) const {
  throw EDatabaseError(Format("Cannot access field '%s' as type %s", {def_.Name, typeName}));
}

bool TField::IsNull() const { return dataSet_->ReadValue(index_) == nullptr; }

void TField::Clear() { dataSet_->WriteValue(index_, {}); }

void TField::StoreInteger(int64_t value) {
  const Range range = IntegerRange(def_.DataType);
  if (value < range.min || value > range.max) RangeError(value, def_.Name, range);
  dataSet_->WriteValue(index_, value);
}

void TField::StoreFloat(double value) {
  // A packet cannot carry a value that is not a number.
  if (!std::isfinite(value)) {
    const std::string_view text = std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    throw EDatabaseError(Format("'%s' is not a valid floating point value for field '%s'", {text, def_.Name}));
  }
  dataSet_->WriteValue(index_, value);
}

void TField::StoreDateTime(TDateTime value) {
  if (!(value >= kFirstDay && value < kPastLastDay)) throw EConvertError("Invalid argument to date encode");
  dataSet_->WriteValue(index_, TClientDataSet::NormalizeDateTime(def_.DataType, value));
}

std::string TField::AsString() const {
  const TClientDataSet::Value* value = dataSet_->ReadValue(index_);
  if (value == nullptr) return {};
  switch (KindOf(def_.DataType)) {
    case Kind::Text:
      return std::get<std::string>(*value);
    case Kind::Integer:
      return IntToStr(std::get<int64_t>(*value));
    case Kind::Boolean:
      return std::get<int64_t>(*value) != 0 ? "True" : "False";
    case Kind::Float:
      return FloatToStr(std::get<double>(*value));
    case Kind::Date:
      return DateTimeText(def_.DataType, std::get<double>(*value));
  }
  return {};
}

void TField::SetAsString(std::string_view value) {
  const Kind kind = KindOf(def_.DataType);
  if (kind == Kind::Text) {
    value = value.substr(0, value.find('\0'));
    if (IsSizedText(def_.DataType) && value.size() > static_cast<size_t>(std::max(def_.Size, 0)))
      value = value.substr(0, def_.Size);
  }
  if (value.empty()) {
    Clear();
    return;
  }
  switch (kind) {
    case Kind::Text:
      dataSet_->WriteValue(index_, std::string(value));
      break;
    case Kind::Integer:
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
        return value.size() <= word.size() && SameText(value, word.substr(0, value.size()));
      };
      if (starts("False")) {
        dataSet_->WriteValue(index_, int64_t{0});
      } else if (starts("True")) {
        dataSet_->WriteValue(index_, int64_t{1});
      } else {
        throw EDatabaseError(Format("'%s' is not a valid boolean value", {value}));
      }
      break;
    }
  }
}

double TField::AsFloat() const {
  const TClientDataSet::Value* value = dataSet_->ReadValue(index_);
  switch (KindOf(def_.DataType)) {
    case Kind::Text:
      return StrToFloat(value ? std::get<std::string>(*value) : std::string());
    case Kind::Integer:
      return value ? static_cast<double>(std::get<int64_t>(*value)) : 0.0;
    case Kind::Float:
    case Kind::Date:
      return value ? std::get<double>(*value) : 0.0;
    case Kind::Boolean:
      break;
  }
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
  const TClientDataSet::Value* value = dataSet_->ReadValue(index_);
  switch (KindOf(def_.DataType)) {
    case Kind::Text:
      return StrToDate(value ? std::get<std::string>(*value) : std::string());
    case Kind::Date:
      return value ? std::get<double>(*value) : 0.0;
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

int32_t TField::AsInteger() const {
  const TClientDataSet::Value* value = dataSet_->ReadValue(index_);
  int64_t result = 0;
  switch (KindOf(def_.DataType)) {
    case Kind::Text:
      return StrToInt(value ? std::get<std::string>(*value) : std::string());
    case Kind::Integer:
      if (value) result = std::get<int64_t>(*value);
      break;
    case Kind::Float:
      if (value) {
        const double rounded = std::nearbyint(std::get<double>(*value));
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

double TClientDataSet::NormalizeDateTime(TFieldType type, double value) {
  // Whole milliseconds, the day counted towards zero and the time of day as
  // a positive fraction, as the engine keeps dates and times.
  const double day = std::trunc(value);
  auto ms = std::llround(std::fabs(value - day) * kMsPerDay);
  if (ms >= 86400000) ms = 86399999;
  const double time = static_cast<double>(ms) / kMsPerDay;
  if (type == TFieldType::ftDate) return day + 0.0;
  if (type == TFieldType::ftTime) return time;
  return day >= 0 ? day + time : day - time;
}

const TClientDataSet::Value* TClientDataSet::FindSlot(const std::vector<Slot>& slots, int field) {
  // A record that holds every field up to this one finds it in place.
  const auto at = static_cast<size_t>(field);
  if (at < slots.size() && slots[at].field == field) return &slots[at].value;
  const auto it = std::lower_bound(slots.begin(), slots.end(), field, [](const Slot& s, int f) { return s.field < f; });
  return (it != slots.end() && it->field == field) ? &it->value : nullptr;
}

void TClientDataSet::PutSlot(std::vector<Slot>& slots, int field, Value value) {
  if (slots.empty() || slots.back().field < field) {
    slots.push_back({field, std::move(value)});
    return;
  }
  const auto it = std::lower_bound(slots.begin(), slots.end(), field, [](const Slot& s, int f) { return s.field < f; });
  if (it != slots.end() && it->field == field) {
    it->value = std::move(value);
  } else {
    slots.insert(it, {field, std::move(value)});
  }
}

void TClientDataSet::EraseSlot(std::vector<Slot>& slots, int field) {
  const auto it = std::lower_bound(slots.begin(), slots.end(), field, [](const Slot& s, int f) { return s.field < f; });
  if (it != slots.end() && it->field == field) slots.erase(it);
}

void TClientDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

void TClientDataSet::BuildFields() {
  fields_.clear();
  fields_.reserve(static_cast<size_t>(fieldDefs_.Count()));
  int index = 0;
  for (const TFieldDef& def : fieldDefs_) fields_.push_back(std::unique_ptr<TField>(new TField(*this, index++, def)));
}

void TClientDataSet::CreateDataSet() {
  if (Active()) throw EDatabaseError("Cannot perform this operation on an open dataset");
  if (fieldDefs_.Count() == 0) throw EDatabaseError("No fields defined. Cannot create dataset");
  std::unordered_set<std::string> names;
  for (const TFieldDef& def : fieldDefs_) {
    if (def.Name.empty()) throw EDatabaseError("Field name missing");
    if (!names.insert(AnsiUpperCase(def.Name)).second)
      throw EDatabaseError(Format("Duplicate field name '%s'", {def.Name}));
    if (def.DataType == TFieldType::ftUnknown)
      throw EDatabaseError(Format("Field '%s' is of an unknown type", {def.Name}));
    if (IsSizedText(def.DataType) && def.Size <= 0) throw EDatabaseError("Invalid field size");
  }
  BuildFields();
  records_.clear();
  buffer_ = {};
  state_ = TDataSetState::dsBrowse;
  current_ = -1;
  modified_ = false;
  bof_ = eof_ = true;
}

void TClientDataSet::Replace(TFieldDefs defs, std::deque<Record> records) {
  fieldDefs_ = std::move(defs);
  BuildFields();
  records_ = std::move(records);
  buffer_ = {};
  state_ = TDataSetState::dsBrowse;
  current_ = records_.empty() ? -1 : 0;
  modified_ = false;
  bof_ = true;
  eof_ = records_.empty();
}

void TClientDataSet::Close() {
  records_.clear();
  buffer_ = {};
  state_ = TDataSetState::dsInactive;
  current_ = -1;
  modified_ = false;
  bof_ = eof_ = true;
}

TField& TClientDataSet::Fields(int index) {
  if (index < 0 || index >= FieldCount()) throw EListError(Format("List index out of bounds (%d)", {int64_t{index}}));
  return *fields_[static_cast<size_t>(index)];
}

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
  buffer_ = Record{{}, true};
  insertAt_ = records_.size();
  current_ = static_cast<int>(records_.size()) - 1;
  state_ = TDataSetState::dsInsert;
  modified_ = false;
  bof_ = false;
  eof_ = true;
}

void TClientDataSet::Insert() {
  CheckBrowseMode();
  buffer_ = Record{{}, true};
  insertAt_ = current_ < 0 ? 0 : static_cast<size_t>(current_);
  state_ = TDataSetState::dsInsert;
  modified_ = false;
  bof_ = eof_ = false;
}

void TClientDataSet::Edit() {
  if (IsEditing(state_)) return;
  CheckActive();
  if (records_.empty()) {
    Insert();
    return;
  }
  buffer_ = records_[static_cast<size_t>(current_)];
  state_ = TDataSetState::dsEdit;
  modified_ = false;
}

void TClientDataSet::Post() {
  if (!IsEditing(state_)) throw EDatabaseError("Dataset not in edit or insert mode");
  if (state_ == TDataSetState::dsEdit) {
    records_[static_cast<size_t>(current_)].slots = std::move(buffer_.slots);
  } else {
    records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(insertAt_), std::move(buffer_));
    current_ = static_cast<int>(insertAt_);
  }
  buffer_ = {};
  state_ = TDataSetState::dsBrowse;
  modified_ = false;
  bof_ = eof_ = false;
}

void TClientDataSet::Cancel() {
  if (!IsEditing(state_)) return;
  buffer_ = {};
  state_ = TDataSetState::dsBrowse;
  modified_ = false;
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
  if (static_cast<size_t>(current_ + 1) < records_.size()) {
    ++current_;
    bof_ = eof_ = false;
  } else {
    eof_ = true;
  }
}

void TClientDataSet::Prior() {
  CheckBrowseMode();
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
    keys.push_back(&FieldByName(Trim(keyFields.substr(from, end - from))));
    if (end == keyFields.size()) break;
    from = end + 1;
  }
  if (keys.size() != keyValues.size())
    throw EDatabaseError(Format("Locate was given %d key values for %d key fields",
                                {static_cast<int64_t>(keyValues.size()), static_cast<int64_t>(keys.size())}));
  std::vector<std::string> texts;
  texts.reserve(keyValues.size());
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
        bof_ = eof_ = false;
        return true;
      }
    }
  } catch (...) {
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
  if (state_ == TDataSetState::dsInsert || current_ < 0) return -1;
  return current_ + 1;
}

const TClientDataSet::Value* TClientDataSet::ReadValue(int field) const {
  if (IsEditing(state_)) return FindSlot(buffer_.slots, field);
  if (state_ == TDataSetState::dsBrowse && current_ >= 0)
    return FindSlot(records_[static_cast<size_t>(current_)].slots, field);
  return nullptr;
}

void TClientDataSet::WriteValue(int field, Value value) {
  if (!IsEditing(state_)) throw EDatabaseError("Dataset not in edit or insert mode");
  if (std::holds_alternative<std::monostate>(value)) {
    EraseSlot(buffer_.slots, field);
  } else {
    PutSlot(buffer_.slots, field, std::move(value));
  }
  modified_ = true;
}

}  // namespace rtl
