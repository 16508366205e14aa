// Small text routines of the statement reader that the payment writers reuse:
// Polish letters folded to ASCII, the bank sort code of an account number,
// the word wrap of the bank files' text blocks, and two cuts at a mark.
// Texts are 8-bit Windows-1250; every routine returns a new text.
#pragma once

#include <string>
#include <string_view>

#include "platform/StringList.h"

namespace bank {

// The 18 Polish letters replaced by their ASCII base letters (the fold of
// PolishToAscii); every other byte, 128 and above included, is kept.
std::string FoldPolishLetters(std::string_view Text);

// The eight-digit sort code of an account number: blanks and dashes removed,
// then characters 5 to 12 of a 28-character (international) number,
// 3 to 10 of a 26-character (national) one, else the first eight (fewer for
// a shorter text).
std::string BankSortCode(std::string_view Account);

// The text after the first Sub; when Sub does not occur, Text from the
// position equal to the length of Sub on (all of Text for a one-character Sub).
std::string TextAfter(std::string_view Text, std::string_view Sub);

// Clears Lines and fills it with Text broken at blanks into lines of at most
// Width characters, as the bank files have always been wrapped:
// - words are joined by one blank, but a line that starts after a break keeps
//   its first word's own blank, so its second word follows two blanks;
// - a word longer than Width stands whole on a line of its own;
// - only a word followed by a blank is taken: text after the last blank is
//   lost (append a blank to keep it);
// - the last line holds three blanks in a row: the last word and three
//   blanks, or three blanks alone when the last word filled its line; a run
//   of three blanks inside Text ends the wrap there, and the rest is lost.
// Time is linear in the length of Text. Below a Width of 3 the three blanks
// could never gather, so such a Width raises rtl::Exception.
void WrapWords(std::string_view Text, int Width, rtl::TStringList& Lines);

// Text up to and including the last Ch at position 4 or later; Text
// unchanged when there is none (or Text is shorter than four characters).
std::string CutAfterLast(std::string_view Text, char Ch);

}  // namespace bank
