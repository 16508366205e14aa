// Published properties, the small part of the run-time's type information
// that the in-house library needs: a class that publishes properties
// declares a table of them next to itself, and overrides
// TPersistent::PublishedProperties to join that table to its base class's
// list. There is no general reflection: a property is a name, a kind, a type
// name and a pair of accessors made from the class's own members.
//
//   const rtl::TPropInfo kSampleProperties[] = {
//       rtl::StringProperty<&TSample::Title, &TSample::SetTitle>("Title"),
//       rtl::IntegerProperty<&TSample::Count, &TSample::SetCount>("Count", 0),
//       rtl::EnumProperty<&TSample::Mode, &TSample::SetMode>("Mode", kModeType, mdNone),
//   };
//   const rtl::TPropList& TSample::PublishedProperties() const {
//     static const rtl::TPropList list(TPersistent::PublishedProperties(), kSampleProperties);
//     return list;
//   }
//
// A getter or setter is a member function or a data member; a property
// without a setter is read-only.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/Currency.h"
#include "platform/Exceptions.h"
#include "platform/Variant.h"

namespace rtl {

class TObject;

enum class TTypeKind : uint8_t {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray,
};

// The declared default of an ordinal property when none is declared.
inline constexpr int32_t kNoDefault = std::numeric_limits<int32_t>::min();

// An enumeration: its type name and the names of its values in ordinal
// order. A set names the enumeration of its members; a set value is a mask
// with bit n for the member of ordinal n.
struct TEnumType {
  std::string_view Name;
  std::span<const std::string_view> Names;
};

inline constexpr std::string_view kBooleanNames[] = {"False", "True"};
inline constexpr TEnumType BooleanType{"Boolean", kBooleanNames};

// Accessors by the kind of value they carry; Set is null for a read-only property.
struct TOrdAccess {
  int64_t (*Get)(TObject&);
  void (*Set)(TObject&, int64_t);
};
struct TFloatAccess {
  double (*Get)(TObject&);
  void (*Set)(TObject&, double);
};
struct TStrAccess {
  std::string (*Get)(TObject&);
  void (*Set)(TObject&, std::string);
};
struct TWideStrAccess {
  std::u16string (*Get)(TObject&);
  void (*Set)(TObject&, std::u16string);
};
struct TVariantAccess {
  Variant (*Get)(TObject&);
  void (*Set)(TObject&, Variant);
};
struct TObjectAccess {
  TObject* (*Get)(TObject&);
  void (*Set)(TObject&, TObject*);
};
using TPropAccess =
    std::variant<std::monostate, TOrdAccess, TFloatAccess, TStrAccess, TWideStrAccess, TVariantAccess, TObjectAccess>;

struct TPropInfo {
  std::string_view Name;
  TTypeKind Kind = TTypeKind::tkUnknown;
  std::string_view TypeName;
  const TEnumType* EnumType = nullptr;  // the values of an enumeration, the members of a set
  int64_t MinValue = 0;                 // the range of an integer, character or enumeration
  int64_t MaxValue = 0;
  int32_t Default = kNoDefault;        // ordinal kinds only
  bool (*Stored)(TObject&) = nullptr;  // none: always stored
  TPropAccess Access;

  bool HasSetter() const;
  bool IsStored(TObject& object) const { return Stored == nullptr || Stored(object); }

  // The same property with a stored specifier: a member function or data
  // member of the class that says whether the value is stored.
  template <auto Predicate>
  constexpr TPropInfo StoredWhen() const;
  // The same property, never stored.
  constexpr TPropInfo NotStored() const {
    TPropInfo copy = *this;
    copy.Stored = [](TObject&) { return false; };
    return copy;
  }
};

// A class's published properties: its base class's first, then its own in
// declaration order. A property that the class declares again keeps the
// base class's place, with the class's own declaration.
class TPropList {
 public:
  TPropList() = default;
  TPropList(const TPropList& base, std::span<const TPropInfo> own);

  int Count() const { return static_cast<int>(items_.size()); }
  const TPropInfo& operator[](int index) const { return *items_[static_cast<size_t>(index)]; }
  std::vector<const TPropInfo*>::const_iterator begin() const { return items_.begin(); }
  std::vector<const TPropInfo*>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<const TPropInfo*> items_;
};

// --- names of enumerations and sets ---

// The name of the value; the ordinal in decimal when the type has none.
std::string GetEnumName(const TEnumType& type, int64_t value);
// The value of the name, compared without regard to case; -1 when none.
int64_t GetEnumValue(const TEnumType& type, std::string_view name);
// The members' names in ascending order, joined by "," without blanks or brackets.
std::string SetToString(const TEnumType& members, uint32_t value);
// Names separated by commas or blanks, optionally in brackets; the empty
// text is the empty set. Raises EPropertyConvertError "Invalid property
// element: %s" for a name that is no member.
uint32_t StringToSet(const TEnumType& members, std::string_view text);

// --- reading and writing properties ---

// The ordinal value of an integer, character, enumeration or set property.
int64_t GetOrdProp(TObject& object, const TPropInfo& prop);
double GetFloatProp(TObject& object, const TPropInfo& prop);
// The object a class-typed property holds, or none.
TObject* GetObjectProp(TObject& object, const TPropInfo& prop);
// The value as a Variant. With PreferStrings an enumeration gives its
// value's name and a set its members' names (SetToString); otherwise their
// ordinals. Integers and characters give their ordinal, floating-point
// values a double (a date for the type TDateTime), texts an 8-bit text, wide
// texts a wide text. Raises EPropertyError for a kind that has no such value.
Variant GetPropValue(TObject& object, const TPropInfo& prop, bool PreferStrings = true);
// Sets the property from a Variant converted to its type: a text is read as
// the kind asks (a number in the regional notation, an enumeration value's
// name, a set's names), with the run-time's conversion errors; an ordinal out
// of the type's range raises ERangeError. A read-only property, and a
// class-typed one, raise EPropertyError.
void SetPropValue(TObject& object, const TPropInfo& prop, const Variant& value);

// --- making the table of a class ---

namespace props_detail {

template <class M>
struct MemberOf;
template <class T, class C>
struct MemberOf<T C::*> {
  using Class = C;
};

template <auto Member>
using ClassOf = typename MemberOf<decltype(Member)>::Class;

template <auto Get>
decltype(auto) Read(TObject& object) {
  return std::invoke(Get, static_cast<ClassOf<Get>&>(object));
}

template <auto Get>
using ValueOf = std::remove_cvref_t<decltype(Read<Get>(std::declval<TObject&>()))>;

template <auto Set, class V>
void Write(TObject& object, V value) {
  auto& self = static_cast<ClassOf<Set>&>(object);
  if constexpr (std::is_member_object_pointer_v<decltype(Set)>)
    self.*Set = std::move(value);
  else
    std::invoke(Set, self, std::move(value));
}

template <auto Set>
inline constexpr bool kReadOnly = std::is_null_pointer_v<decltype(Set)>;

// Characters count as unsigned, as the run-time's do.
template <class V>
constexpr int64_t ToOrdinal(V value) {
  if constexpr (std::is_same_v<V, char>)
    return static_cast<unsigned char>(value);
  else if constexpr (std::is_enum_v<V>)
    return static_cast<int64_t>(static_cast<std::underlying_type_t<V>>(value));
  else
    return static_cast<int64_t>(value);
}

template <auto Get, auto Set>
constexpr TOrdAccess OrdAccess() {
  using V = ValueOf<Get>;
  TOrdAccess access{[](TObject& object) { return ToOrdinal<V>(Read<Get>(object)); }, nullptr};
  if constexpr (!kReadOnly<Set>)
    access.Set = [](TObject& object, int64_t value) { Write<Set>(object, static_cast<V>(value)); };
  return access;
}

template <class V>
constexpr int32_t DefaultOrdinal(V value) {
  return static_cast<int32_t>(ToOrdinal<V>(value));
}

constexpr TPropInfo Make(std::string_view name, TTypeKind kind, std::string_view typeName, TPropAccess access = {}) {
  return TPropInfo{.Name = name, .Kind = kind, .TypeName = typeName, .Access = access};
}

template <auto Get, auto Set>
constexpr TPropInfo Ordinal(std::string_view name, TTypeKind kind, std::string_view typeName, const TEnumType* type,
                            int64_t min, int64_t max, int32_t defaultValue) {
  return TPropInfo{.Name = name,
                   .Kind = kind,
                   .TypeName = typeName,
                   .EnumType = type,
                   .MinValue = min,
                   .MaxValue = max,
                   .Default = defaultValue,
                   .Access = OrdAccess<Get, Set>()};
}

}  // namespace props_detail

template <auto Predicate>
constexpr TPropInfo TPropInfo::StoredWhen() const {
  TPropInfo copy = *this;
  copy.Stored = [](TObject& object) { return static_cast<bool>(props_detail::Read<Predicate>(object)); };
  return copy;
}

// A whole number of the getter's type (Integer: 32 bits), range-checked on setting.
template <auto Get, auto Set = nullptr>
constexpr TPropInfo IntegerProperty(std::string_view name, int32_t defaultValue = kNoDefault,
                                    std::string_view typeName = "Integer") {
  using V = props_detail::ValueOf<Get>;
  static_assert(std::is_integral_v<V> && sizeof(V) <= 4, "an integer property holds at most 32 bits");
  return props_detail::Ordinal<Get, Set>(name, TTypeKind::tkInteger, typeName, nullptr, std::numeric_limits<V>::min(),
                                         std::numeric_limits<V>::max(), defaultValue);
}

// An 8-bit character; its text is its ordinal value.
template <auto Get, auto Set = nullptr>
constexpr TPropInfo CharProperty(std::string_view name, int32_t defaultValue = kNoDefault) {
  static_assert(std::is_same_v<props_detail::ValueOf<Get>, char>);
  return props_detail::Ordinal<Get, Set>(name, TTypeKind::tkChar, "Char", nullptr, 0, 255, defaultValue);
}

// A wide character; its text is its ordinal value.
template <auto Get, auto Set = nullptr>
constexpr TPropInfo WideCharProperty(std::string_view name, int32_t defaultValue = kNoDefault) {
  static_assert(std::is_same_v<props_detail::ValueOf<Get>, char16_t>);
  return props_detail::Ordinal<Get, Set>(name, TTypeKind::tkWChar, "WideChar", nullptr, 0, 65535, defaultValue);
}

// A value of an enumeration; its text is the value's name.
template <auto Get, auto Set = nullptr>
constexpr TPropInfo EnumProperty(std::string_view name, const TEnumType& type) {
  return props_detail::Ordinal<Get, Set>(name, TTypeKind::tkEnumeration, type.Name, &type, 0,
                                         static_cast<int64_t>(type.Names.size()) - 1, kNoDefault);
}
template <auto Get, auto Set = nullptr, class D>
constexpr TPropInfo EnumProperty(std::string_view name, const TEnumType& type, D defaultValue) {
  TPropInfo prop = EnumProperty<Get, Set>(name, type);
  prop.Default = props_detail::DefaultOrdinal(defaultValue);
  return prop;
}

template <auto Get, auto Set = nullptr>
constexpr TPropInfo BooleanProperty(std::string_view name) {
  return EnumProperty<Get, Set>(name, BooleanType);
}
template <auto Get, auto Set = nullptr>
constexpr TPropInfo BooleanProperty(std::string_view name, bool defaultValue) {
  return EnumProperty<Get, Set>(name, BooleanType, defaultValue);
}

// A set of members of an enumeration, held as a mask (bit n for ordinal n).
template <auto Get, auto Set = nullptr>
constexpr TPropInfo SetProperty(std::string_view name, std::string_view typeName, const TEnumType& members,
                                int32_t defaultValue = kNoDefault) {
  static_assert(std::is_unsigned_v<props_detail::ValueOf<Get>>, "a set is a mask");
  return props_detail::Ordinal<Get, Set>(name, TTypeKind::tkSet, typeName, &members, 0, 0, defaultValue);
}

// A floating-point value: a double (Double, or TDateTime), a float (Single)
// or a currency value (Currency). Setting a float beyond its range raises
// EOverflow, a currency value beyond its range EConvertError.
template <auto Get, auto Set = nullptr>
constexpr TPropInfo FloatProperty(std::string_view name, std::string_view typeName = "Double") {
  using V = props_detail::ValueOf<Get>;
  TFloatAccess access{[](TObject& object) -> double {
                        const V value = props_detail::Read<Get>(object);
                        if constexpr (std::is_same_v<V, Currency>)
                          return value.ToDouble();
                        else
                          return static_cast<double>(value);
                      },
                      nullptr};
  if constexpr (!props_detail::kReadOnly<Set>) {
    access.Set = [](TObject& object, double value) {
      if constexpr (std::is_same_v<V, Currency>) {
        props_detail::Write<Set>(object, Currency::FromDouble(value));
      } else {
        if (sizeof(V) < sizeof(double) && std::isfinite(value) &&
            (value > std::numeric_limits<V>::max() || value < -std::numeric_limits<V>::max()))
          throw EOverflow();
        props_detail::Write<Set>(object, static_cast<V>(value));
      }
    };
  }
  return props_detail::Make(name, TTypeKind::tkFloat, typeName, access);
}
template <auto Get, auto Set = nullptr>
constexpr TPropInfo DateTimeProperty(std::string_view name) {
  return FloatProperty<Get, Set>(name, "TDateTime");
}

// An 8-bit text: a long string, or with tkString a short one (the class's
// setter keeps it within its length).
template <auto Get, auto Set = nullptr>
constexpr TPropInfo StringProperty(std::string_view name, TTypeKind kind = TTypeKind::tkLString,
                                   std::string_view typeName = "string") {
  TStrAccess access{[](TObject& object) { return std::string(props_detail::Read<Get>(object)); }, nullptr};
  if constexpr (!props_detail::kReadOnly<Set>)
    access.Set = [](TObject& object, std::string value) { props_detail::Write<Set>(object, std::move(value)); };
  return props_detail::Make(name, kind, typeName, access);
}

template <auto Get, auto Set = nullptr>
constexpr TPropInfo WideStringProperty(std::string_view name) {
  TWideStrAccess access{[](TObject& object) { return std::u16string(props_detail::Read<Get>(object)); }, nullptr};
  if constexpr (!props_detail::kReadOnly<Set>)
    access.Set = [](TObject& object, std::u16string value) { props_detail::Write<Set>(object, std::move(value)); };
  return props_detail::Make(name, TTypeKind::tkWString, "WideString", access);
}

template <auto Get, auto Set = nullptr>
constexpr TPropInfo VariantProperty(std::string_view name) {
  TVariantAccess access{[](TObject& object) { return Variant(props_detail::Read<Get>(object)); }, nullptr};
  if constexpr (!props_detail::kReadOnly<Set>)
    access.Set = [](TObject& object, Variant value) { props_detail::Write<Set>(object, std::move(value)); };
  return props_detail::Make(name, TTypeKind::tkVariant, "Variant", access);
}

// An object of a class. The getter gives a pointer to it (or none); the
// setter takes one of the property's class, and an object of another class
// is ignored, as the run-time ignores it.
template <auto Get, auto Set = nullptr>
constexpr TPropInfo ObjectProperty(std::string_view name, std::string_view typeName) {
  using P = props_detail::ValueOf<Get>;
  static_assert(std::is_pointer_v<P>, "an object property's getter gives a pointer");
  TObjectAccess access{[](TObject& object) -> TObject* { return props_detail::Read<Get>(object); }, nullptr};
  if constexpr (!props_detail::kReadOnly<Set>) {
    access.Set = [](TObject& object, TObject* value) {
      using T = std::remove_pointer_t<P>;
      T* typed = dynamic_cast<T*>(value);
      if (value == nullptr || typed != nullptr) props_detail::Write<Set>(object, typed);
    };
  }
  return props_detail::Make(name, TTypeKind::tkClass, typeName, access);
}

// A property of a kind that nothing here reads or writes (a method pointer,
// a 64-bit integer, an interface, an array, a record): listed, with no value.
constexpr TPropInfo OpaqueProperty(std::string_view name, TTypeKind kind, std::string_view typeName) {
  return props_detail::Make(name, kind, typeName);
}

}  // namespace rtl
