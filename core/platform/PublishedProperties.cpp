/*
 * Reads, writes and names published properties through their TPropInfo entries, taking each
 * accessor from the entry's Access variant. GetPropValue and SetPropValue translate between a
 * Variant and the accessor's own value, using the enumeration and set name helpers for texts and
 * the declared range for ordinals. TPropList builds a class's list by copying its base list and
 * overlaying the class's own table.
 */
#include "platform/PublishedProperties.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Text.h"

namespace rtl {
namespace {

[[noreturn]] void WrongKind(const TPropInfo& prop) {
  throw EPropertyError(Format("Invalid property type: %s", {prop.TypeName}));
}

template <class Access>
const Access& AccessOf(const TPropInfo& prop) {
  // The accessor is returned only when Access holds exactly that alternative; a monostate or
  // another kind raises instead.
  const auto* access = std::get_if<Access>(&prop.Access);
  if (access == nullptr) WrongKind(prop);
  return *access;
}

[[noreturn]] void InvalidElement(std::string_view name) {
  throw EPropertyConvertError(Format("Invalid property element: %s", {name}));
}

// The ordinal that setting an integer, character or enumeration takes from a
// Variant, within the type's range.
int64_t RangedOrdinal(const TPropInfo& prop, const Variant& value) {
  // For a Char entry MinValue is 0 and MaxValue 255, so 300 raises ERangeError and nothing is set.
  const int64_t ordinal = value.ToInt64();
  if (ordinal < prop.MinValue || ordinal > prop.MaxValue) throw ERangeError();
  return ordinal;
}

}  // namespace

bool TPropInfo::HasSetter() const {
  return std::visit(
      [](const auto& access) {
        if constexpr (std::is_same_v<std::decay_t<decltype(access)>, std::monostate>)
          return false;
        else
          return access.Set != nullptr;
      },
      Access);
}

TPropList::TPropList(const TPropList& base, std::span<const TPropInfo> own) : items_(base.items_) {
  const auto inherited = static_cast<std::ptrdiff_t>(items_.size());
  for (const TPropInfo& prop : own) {
    const auto redeclared = std::find_if(items_.begin(), items_.begin() + inherited,
                                         [&](const TPropInfo* base) { return SameText(base->Name, prop.Name); });
    // A redeclared name overwrites the base's pointer in place and keeps its index; the list holds
    // pointers into the tables, so the tables must outlive it.
    if (redeclared != items_.begin() + inherited)
      *redeclared = &prop;
    else
      items_.push_back(&prop);
  }
}

std::string GetEnumName(const TEnumType& type, int64_t value) {
  // An ordinal with no name falls back to decimal: with the Boolean names, 2 gives "2" and -1
  // gives "-1".
  if (value >= 0 && static_cast<uint64_t>(value) < type.Names.size())
    return std::string(type.Names[static_cast<size_t>(value)]);
  return IntToStr(value);
}

int64_t GetEnumValue(const TEnumType& type, std::string_view name) {
  for (size_t i = 0; i < type.Names.size(); ++i)
    if (SameText(type.Names[i], name)) return static_cast<int64_t>(i);
  return -1;
}

std::string SetToString(const TEnumType& members, uint32_t value) {
  std::string text;
  // All 32 bits are walked from low to high, and a bit beyond the enumeration's names appears as
  // its ordinal: mask 0b101 over Boolean gives "False,2".
  for (int64_t member = 0; member < 32; ++member) {
    if ((value & (uint32_t{1} << member)) == 0) continue;
    if (!text.empty()) text += ',';
    text += GetEnumName(members, member);
  }
  return text;
}

uint32_t StringToSet(const TEnumType& members, std::string_view text) {
  // The run-time reads the text as a C string: it ends at a NUL.
  text = text.substr(0, text.find('\0'));
  // Commas, blanks and the closing bracket all separate names, and runs of them collapse, so "[a,
  // b]" yields a and then b.
  const auto isSeparator = [](char c) { return c == ',' || c == ' ' || c == ']'; };
  size_t i = 0;
  while (i < text.size() && (text[i] == '[' || text[i] == ' ')) ++i;
  const auto nextName = [&] {
    const size_t start = i;
    while (i < text.size() && !isSeparator(text[i])) ++i;
    const std::string_view name = text.substr(start, i - start);
    while (i < text.size() && isSeparator(text[i])) ++i;
    return name;
  };
  uint32_t value = 0;
  // The loop stops at the first empty name, normally at the end of the text; "" and "[]" both give
  // 0.
  for (std::string_view name = nextName(); !name.empty(); name = nextName()) {
    const int64_t member = GetEnumValue(members, name);
    if (member < 0 || member > 31) InvalidElement(name);
    value |= uint32_t{1} << member;
  }
  return value;
}

int64_t GetOrdProp(TObject& object, const TPropInfo& prop) { return AccessOf<TOrdAccess>(prop).Get(object); }

double GetFloatProp(TObject& object, const TPropInfo& prop) { return AccessOf<TFloatAccess>(prop).Get(object); }

TObject* GetObjectProp(TObject& object, const TPropInfo& prop) { return AccessOf<TObjectAccess>(prop).Get(object); }

Variant GetPropValue(TObject& object, const TPropInfo& prop, bool PreferStrings) {
  if (const auto* ord = std::get_if<TOrdAccess>(&prop.Access)) {
    const int64_t value = ord->Get(object);
    // Enumerations and sets leave the ordinal path only for their special forms; a non-Boolean
    // enumeration without PreferStrings falls through to the integer result.
    if (prop.Kind == TTypeKind::tkEnumeration) {
      if (PreferStrings) return Variant::FromString(GetEnumName(*prop.EnumType, value));
      if (prop.EnumType == &BooleanType) return Variant::FromBoolean(value != 0);
    } else if (prop.Kind == TTypeKind::tkSet) {
      if (PreferStrings) return Variant::FromString(SetToString(*prop.EnumType, static_cast<uint32_t>(value)));
      return Variant::FromLongWord(static_cast<uint32_t>(value));
    }
    if (value < INT32_MIN || value > INT32_MAX) return Variant::FromInt64(value);
    return Variant::FromInteger(static_cast<int32_t>(value));
  }
  if (const auto* number = std::get_if<TFloatAccess>(&prop.Access)) {
    const double value = number->Get(object);
    return prop.TypeName == "TDateTime" ? Variant::FromDate(value) : Variant::FromDouble(value);
  }
  if (const auto* text = std::get_if<TStrAccess>(&prop.Access)) return Variant::FromString(text->Get(object));
  if (const auto* wide = std::get_if<TWideStrAccess>(&prop.Access)) return Variant::FromOleStr(wide->Get(object));
  if (const auto* variant = std::get_if<TVariantAccess>(&prop.Access)) return variant->Get(object);
  WrongKind(prop);
}

void SetPropValue(TObject& object, const TPropInfo& prop, const Variant& value) {
  if (!prop.HasSetter()) {
    // An entry with no accessors is reported as the wrong kind before the read-only message, so
    // OpaqueProperty entries never report being read-only.
    if (std::holds_alternative<std::monostate>(prop.Access)) WrongKind(prop);
    throw EPropertyError(Format("Property %s is read-only", {prop.Name}));
  }
  if (const auto* ord = std::get_if<TOrdAccess>(&prop.Access)) {
    // Sets skip the range check, since MinValue and MaxValue are both 0 for them; a number is
    // taken as the raw mask, cut to 32 bits.
    if (prop.Kind == TTypeKind::tkSet) {
      ord->Set(object,
               value.IsText() ? StringToSet(*prop.EnumType, value.ToString()) : static_cast<uint32_t>(value.ToInt64()));
    } else if (prop.Kind == TTypeKind::tkEnumeration && value.IsText()) {
      const std::string name = value.ToString();
      const int64_t ordinal = GetEnumValue(*prop.EnumType, name);
      if (ordinal < 0) InvalidElement(name);
      ord->Set(object, ordinal);
    } else {
      // Non-text enumeration values and every integer or character go through the declared range,
      // so an enumeration ordinal past its last name raises ERangeError.
      ord->Set(object, RangedOrdinal(prop, value));
    }
  } else if (const auto* number = std::get_if<TFloatAccess>(&prop.Access)) {
    number->Set(object, value.ToDouble());
  } else if (const auto* text = std::get_if<TStrAccess>(&prop.Access)) {
    text->Set(object, value.ToString());
  } else if (const auto* wide = std::get_if<TWideStrAccess>(&prop.Access)) {
    wide->Set(object, value.ToWideString());
  } else if (const auto* variant = std::get_if<TVariantAccess>(&prop.Access)) {
    variant->Set(object, value);
  } else {
    // A class-typed entry that has a setter ends here and raises the invalid property type error.
    WrongKind(prop);
  }
}

}  // namespace rtl
