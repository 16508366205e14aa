/*
 * Refuses an amount before anything is written, either when its text is longer than its field or
 * when the value is an infinity or no number.
 */
#include "formats/AmountField.h"

#include <cmath>

#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace bank {

void CheckAmountFits(std::string_view Text, size_t Length) {
  // Counts characters of the text as given: 16 digits against a field of 15 throw, while exactly
  // 15 pass.
  if (Text.size() > Length)
    throw rtl::Exception(rtl::Format("The amount %s is longer than the %d characters of its field",
                                     {Text, static_cast<int64_t>(Length)}));
}

void CheckAmountFinite(std::string_view What, double Value) {
  if (!std::isfinite(Value))
    throw rtl::Exception(rtl::Format("The %s %s is not a finite number", {What, rtl::FloatToStr(Value)}));
}

}  // namespace bank
