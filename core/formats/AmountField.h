// Amounts in the banks' fields. An amount that its field cannot show as it is
// would reach the bank as another amount (cut to the field, or as a text
// that is no number), so the export is refused instead, before anything is
// written.
#pragma once

#include <cstddef>
#include <string_view>

namespace bank {

// Raises rtl::Exception "The amount %s is longer than the %d characters of
// its field" when Text, the amount as its field would show it, is longer
// than Length characters.
void CheckAmountFits(std::string_view Text, size_t Length);

// Raises rtl::Exception "The %s %s is not a finite number" (What, then the
// value's text) when Value is an infinity or no number, as an overflowing
// sum or product is.
void CheckAmountFinite(std::string_view What, double Value);

}  // namespace bank
