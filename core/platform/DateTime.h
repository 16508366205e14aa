// Date-time values: days since 30 December 1899 as a double, the time of day
// as the fraction. Day zero is also what a null date field reads as.
#pragma once

#include <cstdint>
#include <functional>

namespace rtl {

using TDateTime = double;

// Raises EConvertError "Invalid argument to date encode" for a date that does not exist.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
// Raises EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeDate(TDateTime value, uint16_t& year, uint16_t& month, uint16_t& day);
void DecodeTime(TDateTime value, uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& msec);
bool IsLeapYear(int year);

// The current local date and time. Tests install a fixed clock; an empty
// function restores the system's.
TDateTime Now();
using Clock = std::function<TDateTime()>;
void SetClock(Clock clock);

}  // namespace rtl
