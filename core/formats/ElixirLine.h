// The Elixir-O payment line: one text line per payment, fifteen fields joined
// by commas, the text fields in double quotes and their blocks split by "|".
// Built for the current record of a transfer data set by the payment
// exchange's class and, without the foreign-currency switch, by the
// statement reader's class.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/ClientDataSet.h"
#include "platform/StringList.h"

namespace bank {

// The transaction code of a domestic payment line, and of a line written
// with the foreign-currency switch on.
inline constexpr std::string_view kElixirPaymentCode = "110";
inline constexpr std::string_view kElixirForeignPaymentCode = "410";

// WrapWords of Text followed by one blank, so that the last word of Text is
// always kept. Same Width rule: below 3 raises rtl::Exception.
void WrapWordsSpaced(std::string_view Text, int Width, rtl::TStringList& Lines);

// The line of the current record of dataSet, without a line end; the record
// is not moved. The bank country ISOKrajBanku is read for every line, so a
// packet without it fails here ("Field '%s' not found") even with the
// switch off. foreignCurrency on: code "410" and the REF/WAL extension after
// field 15, with the current local date and time (rtl::Now) and the packet
// fields WalutaStr and SWIFTKlienta. keepNameLines on: the beneficiary block
// keeps the name's own lines and the street, postal code and city apart
// instead of joining and wrapping them.
// Lines 0 to 3 of Text wrapped by WrapWordsSpaced at width 34 with four
// empty lines added, as both payment builders wrap their text blocks: the
// lines the wrap did not give are empty, and the rest is dropped.
using WrappedText = std::array<std::string, 4>;
WrappedText WrapBlock(std::string_view Text);

std::string BuildElixirLine(rtl::TClientDataSet& dataSet, bool foreignCurrency, bool keepNameLines);

// The statement reader's builder: the same line as BuildElixirLine with the
// switch off, but it has no foreign-currency switch and never reads
// ISOKrajBanku, so a packet without that field is accepted.
std::string BuildStatementElixirLine(rtl::TClientDataSet& dataSet, bool keepNameLines);

}  // namespace bank
