// Small helpers of the in-house library: a new GUID as text, and whether a
// Variant holds a value.
#pragma once

#include <string>

#include "platform/Variant.h"

namespace bank {

// A new GUID in the 38-character registry form, upper-case digits; with
// StripSeparators only its 32 digits. Empty when no GUID can be made.
std::string NewGuidText(bool StripSeparators = false);

// False for a null and an empty (unassigned) Variant; true for anything
// else, zero and the empty text included.
bool VarHasValue(const rtl::Variant& Value);

}  // namespace bank
