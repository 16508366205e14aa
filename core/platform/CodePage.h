// The system code page: Windows-1250, fixed.
//
// Every byte has a UTF-16 unit and back: the five bytes that 1250 leaves
// undefined map to the C1 code points of the same value, so 8-bit texts
// survive a trip through a wide string byte for byte. A wide character that
// 1250 cannot show becomes '?'.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

char16_t AnsiCharToWide(unsigned char c);
// '?' when 1250 has no byte for the unit.
char WideCharToAnsi(char16_t c);

std::u16string AnsiToWide(std::string_view text);
std::string WideToAnsi(std::u16string_view text);
// The same into room for text.size() units or bytes at out.
void AnsiToWideInto(std::string_view text, char16_t* out);
void WideToAnsiInto(std::u16string_view text, char* out);

// UTF-8 on the way to the operating system and the terminal, and for the
// UTF-8 sources' Polish literals on the way in. Invalid UTF-8 bytes and code
// points that 1250 cannot show become '?'.
std::string AnsiToUtf8(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);
std::u16string Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::u16string_view text);

// Letter case in 1250, Polish letters included.
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);

}  // namespace rtl
