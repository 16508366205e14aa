// An in-memory client data set: field definitions, records, a current record,
// browse/edit/insert states and typed field access, with the run-time's rules
// and error texts. Its XML data packet is read and written by DataPacket.h.
//
// Records appended or inserted since the table was created or loaded are
// pending inserts: the packet writes them as the engine writes unmerged
// changes. Records that came from a packet's plain rows are plain rows.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/RowStore.h"
#include "platform/Variant.h"

namespace rtl {

// The field types that the data packet can name.
enum class TFieldType {
  ftUnknown,
  ftString,      // string, WIDTH bytes
  ftWideString,  // string.uni; kept as 1250 text, Size in characters
  ftShortint,    // i1
  ftSmallint,    // i2
  ftInteger,     // i4
  ftAutoInc,     // i4 SUBTYPE="Autoinc"
  ftLargeint,    // i8
  ftByte,        // ui1
  ftWord,        // ui2
  ftLongWord,    // ui4
  ftBoolean,     // boolean
  ftFloat,       // r8
  ftCurrency,    // r8 SUBTYPE="Money"
  ftBCD,         // fixed; Size = DECIMALS, Precision = WIDTH
  ftDate,        // date
  ftTime,        // time
  ftDateTime,    // dateTime
  ftMemo,        // bin.hex SUBTYPE="Text"
  ftBlob,        // bin.hex SUBTYPE="Binary", kept as text
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// How Locate compares: whole values with letter case significant, or
// without regard to letter case (1250).
enum class TLocateOptions { None, CaseInsensitive };

struct TFieldDef {
  std::string Name;
  TFieldType DataType = TFieldType::ftUnknown;
  int Size = 0;
  int Precision = 0;
};

class TFieldDefs {
 public:
  // Names are checked when the table is created (CreateDataSet).
  void Add(std::string_view name, TFieldType type, int size = 0);
  // A new, empty definition at the end, to be filled in.
  TFieldDef& AddFieldDef();
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  // Raises EListError "List index out of bounds (%d)".
  const TFieldDef& operator[](int index) const;

  std::vector<TFieldDef>::const_iterator begin() const { return items_.begin(); }
  std::vector<TFieldDef>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<TFieldDef> items_;
};

class TClientDataSet;

// One column of the table, read and written on the current record (or the
// record being edited). A null field reads as an empty text, 0, or day zero.
class TField {
 public:
  const std::string& FieldName() const { return def_.Name; }
  TFieldType DataType() const { return def_.DataType; }
  int Size() const { return def_.Size; }
  int Index() const { return index_; }

  bool IsNull() const;
  void Clear();

  // String fields keep at most Size bytes and end at the first NUL; an empty
  // text makes the field null. Numeric, date and boolean fields convert with
  // the regional settings.
  std::string AsString() const;
  // A string field's text, as AsString gives it, without the copy: valid
  // until the field is set again or the data set moves. Raises the access
  // error for a field of another type.
  std::string_view AsStringView() const;
  void SetAsString(std::string_view value);
  double AsFloat() const;
  void SetAsFloat(double value);
  Currency AsCurrency() const;
  void SetAsCurrency(Currency value);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime value);
  int32_t AsInteger() const;
  void SetAsInteger(int32_t value);

  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

 private:
  friend class TClientDataSet;
  TField(TClientDataSet& dataSet, int index, const TFieldDef& def);

  [[noreturn]] void AccessError(std::string_view typeName) const;
  void StoreInteger(int64_t value);
  void StoreFloat(double value);
  void StoreDateTime(TDateTime value);

  friend class DataPacketWriter;

  TClientDataSet* dataSet_;
  int index_;
  TFieldDef def_;
};

class TClientDataSet {
 public:
  TClientDataSet();
  ~TClientDataSet();
  TClientDataSet(const TClientDataSet&) = delete;
  TClientDataSet& operator=(const TClientDataSet&) = delete;

  TFieldDefs& FieldDefs() { return fieldDefs_; }
  const TFieldDefs& FieldDefs() const { return fieldDefs_; }

  // An empty table from the field definitions, open on no record. Raises
  // EDatabaseError on an open data set, without definitions, for a missing
  // or duplicate name, or a string without a size.
  void CreateDataSet();
  bool Active() const { return state_ != TDataSetState::dsInactive; }
  // Drops the records; the fields stay defined.
  void Close();
  TDataSetState State() const { return state_; }

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  // Raises EListError "List index out of bounds (%d)".
  TField& Fields(int index);
  // Names without regard to letter case (1250). Raises EDatabaseError
  // "Field '%s' not found". The fields live until the next CreateDataSet or load.
  TField& FieldByName(std::string_view name);
  TField* FindField(std::string_view name);

  // Every operation below raises "Cannot perform this operation on a closed
  // dataset" on a closed data set, except Post ("Dataset not in edit or
  // insert mode" unless editing) and Cancel (nothing to cancel).
  void Append();
  // A new record before the current one.
  void Insert();
  // On an empty data set this inserts, as the run-time does.
  void Edit();
  void Post();
  void Cancel();
  // The automatic post: a record being edited or inserted is posted when a
  // field was set since Append, Insert or Edit, and cancelled otherwise.
  void CheckBrowseMode();

  void First();
  void Next();
  void Last();
  void Prior();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }

  // The first record whose key fields (names separated by ";", blanks around
  // a name ignored) hold the key values, made the current record; false and
  // the current record kept when none does. A value is compared with the
  // field's text: a null value matches a null field, and an empty text a
  // null or empty one. A record being edited or inserted is posted first.
  // Raises "Field '%s' not found" for a name the data set does not have,
  // and EDatabaseError when there are not as many values as names.
  bool Locate(std::string_view keyFields, std::span<const Variant> keyValues,
              TLocateOptions options = TLocateOptions::None);

  // Posted records; the record being inserted is not counted.
  int RecordCount() const;
  // The current record counted from 1; -1 while inserting or without records.
  int RecNo() const;
  bool Modified() const { return modified_; }

 private:
  friend class TField;
  friend class DataPacketWriter;
  friend void ReadDataPacket(TClientDataSet& dataSet, std::string_view packet);

  // A value of the record being edited or inserted; its text keeps its room
  // from one record to the next.
  struct EditValue {
    ValueKind kind = ValueKind::Null;
    std::string text;
    int64_t integer = 0;
    double number = 0;
  };
  // A posted record: its values packed in the row store.
  struct Record {
    const char* row = nullptr;
    bool pendingInsert = false;
  };

  // The packet reader's values, before they are packed: monostate marks a
  // null, which a modification row uses to clear a field.
  using Value = std::variant<std::monostate, std::string, int64_t, double>;
  struct Slot {
    int field;
    Value value;
  };
  // A record as read: its non-null values in field order.
  struct ReadRecord {
    std::vector<Slot> slots;
    bool pendingInsert = false;
  };

  // Dates keep the day, times the time of day, both whole milliseconds.
  static double NormalizeDateTime(TFieldType type, double value);

  void CheckActive() const;
  void BuildFields();
  // Replaces definitions, fields and records after a packet was read, and
  // opens the data set on its first record.
  void Replace(TFieldDefs defs, const std::deque<ReadRecord>& records);
  // The record being edited or inserted starts empty, or as the current record.
  void StartEditing(const char* row);
  // The record being edited or inserted, packed.
  const char* PackEdited();

  StoredValue ReadValue(int field) const;
  // The value of the record being edited or inserted; raises unless editing.
  EditValue& WriteValue(int field);
  void WriteText(int field, std::string_view text);
  void WriteInteger(int field, int64_t value);
  void WriteNumber(int field, double value);
  void WriteNull(int field);

  TFieldDefs fieldDefs_;
  std::vector<std::unique_ptr<TField>> fields_;
  RowStore rows_;
  std::deque<Record> records_;
  TDataSetState state_ = TDataSetState::dsInactive;
  int current_ = -1;              // index into records_, -1 without records
  std::vector<EditValue> edit_;   // the record being edited or inserted, one value per field
  std::vector<uint64_t> editSet_; // the fields of edit_ set since it started, a bit each
  size_t insertAt_ = 0;           // where a record being inserted goes on Post
  bool modified_ = false;
  bool bof_ = true;
  bool eof_ = true;
};

}  // namespace rtl
