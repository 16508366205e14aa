// Variant values as texts that do not depend on the regional settings, and
// back: a floating-point or currency value is written with "." and the
// suffix "C", a date-time value with the suffix "D", so that the kind of the
// value survives a trip through text. No state.
#pragma once

#include <string>

#include "platform/Variant.h"

namespace bank {

// The general 15-digit text of X (FloatToStr) with "." for every "," and ".".
std::string FloatToDotText(double X);

// By type code: empty and null give the empty text; the integer kinds (but
// the 8-bit signed one) their decimal value; single, double and currency
// FloatToDotText and "C"; a date FloatToDotText of its day number and "D";
// anything else its plain text.
std::string VariantToTaggedText(const rtl::Variant& V);

// The text of V read back: when its first "C" (or else its first "D") is its
// last character, the number before it, read with ".", as a double (a date);
// otherwise a copy of V, kind and all. A text before the suffix that is no
// number reads as 0; the empty text stays as it is.
rtl::Variant TaggedTextToVariant(const rtl::Variant& V);

// V as a double Variant: a date, single, double or currency value as its
// number; anything else read as a number in the regional notation (thousands
// separators dropped), and when it is none, taken as a date-time by the
// Variant conversion, which raises EVariantTypeCastError for a text that is
// no date either.
rtl::Variant VariantToFloat(const rtl::Variant& V);

}  // namespace bank
