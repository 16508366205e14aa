// Polish code pages: Windows-1250 ("win"), ISO 8859-2 ("iso"), code page 852
// ("lat") and Mazovia ("maz"). Every conversion passes through Mazovia; the
// six tables are built when the library loads and freed when it unloads.
#pragma once

#include <string>
#include <string_view>

namespace bank {

// "win", "maz", "lat", "iso", or "no" (plain ASCII, a target only); compared exactly.
using CodePageTag = std::string_view;

// In place, one table lookup per byte of 128 or above. While the tables are
// not built (before BuildCodePageTables, after FreeCodePageTables) they raise
// rtl::Exception rather than hand back unconverted bytes.
void WinToMaz(std::string& text);
void MazToWin(std::string& text);
void IsoToMaz(std::string& text);
void MazToIso(std::string& text);
void LatToMaz(std::string& text);
void MazToLat(std::string& text);

// The 18 Windows-1250 Polish letters folded to their ASCII base letters.
std::string PolishToAscii(std::string_view text);
// The conversion that the two tags choose; a pair it does not know returns the text unchanged.
std::string ConvertCodePage(std::string_view text, CodePageTag source, CodePageTag target);

// The unit's load and unload steps.
void BuildCodePageTables();
void FreeCodePageTables();

}  // namespace bank
