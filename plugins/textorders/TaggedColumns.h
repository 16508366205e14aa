// The columns of an operation line of a tagged statement. Each column is
// enclosed in double quotes, columns are separated by one blank, and two
// double quotes inside a column stand for one:
//
//   #OPERACJA# "-1 234,56" "Opłata ""ekspres""" "" "X1" "01.08.2012"
#pragma once

#include <string_view>

#include "platform/StringList.h"

namespace bank {

// The three characters between two columns: closing quote, blank, opening quote.
inline constexpr std::string_view kColumnSeparator = "\" \"";

// The columns of Line, into Columns (cleared first):
// - column 1 is Line as it stands up to the first separator: the tag, the
//   opening quote and the first column's text;
// - every other column is its text with each doubled quote made one; the
//   last keeps its closing quote.
// The first double quote of the line opens column 1, and the quote that ends
// a separator opens the next column, so an empty column ("") is empty and a
// column may begin or end with a doubled quote; a lone quote elsewhere is
// kept as a character of its column.
void SplitColumns(std::string_view Line, rtl::TStringList& Columns);

}  // namespace bank
