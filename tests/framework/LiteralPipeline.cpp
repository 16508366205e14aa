/*
 * Builds the expected import text step by step on a line list: split the file into lines, delete
 * byte 01, mark or delete line feeds, repair ISO 8859-2 text, then turn line ends into blanks and
 * cut at the separator. Between steps the lines are joined with CR LF by Text and split again by
 * SetText, so every step starts from normalised line ends.
 */
#include "framework/LiteralPipeline.h"

#include "lib/JPolish.h"
#include "platform/CodePage.h"

namespace literal {

std::string ReplaceAll(std::string_view s, std::string_view old, std::string_view with) {
  constexpr size_t npos = std::string_view::npos;
  // An empty old returns s unchanged; a search for an empty string would match at every position
  // and never advance.
  if (old.empty()) return std::string(s);
  std::string out;
  size_t start = 0;
  for (size_t at = s.find(old); at != npos; at = s.find(old, start)) {
    out += s.substr(start, at - start);
    out += with;
    // The search resumes after the replaced part, so matches never overlap: "aaa" with old "aa" is
    // replaced once.
    start = at + old.size();
  }
  out += s.substr(start);
  return out;
}

namespace {

constexpr size_t npos = std::string_view::npos;

// Setting a line list's text: lines end at CR, LF or CR LF, a final line end
// adds no empty line, and the first NUL ends the text.
std::vector<std::string> SetText(std::string_view text) {
  if (const size_t nul = text.find('\0'); nul != npos) text = text.substr(0, nul);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    lines.emplace_back(text.substr(start, end - start));
    // A text ending in a line end stops here without adding an empty line.
    if (end == text.size()) break;
    start = end + 1;
    // CR LF counts as one line end, while LF CR counts as two, giving an empty line between them.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

// A line list's text: every line followed by CR LF.
std::string Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

PipelineText PipelineTexts(std::string_view fileBytes, bool markLineFeeds, std::string_view separator) {
  std::vector<std::string> lines = SetText(fileBytes);
  lines = SetText(ReplaceAll(Text(lines), "\x01", ""));
  // Each LF comes from a CR LF that Text added, so marking puts "(x)" after each CR, and the split
  // that follows starts the next line with "(x)".
  lines = SetText(ReplaceAll(Text(lines), "\n", markLineFeeds ? "(x)" : ""));
  std::string text = Text(lines);
  // Any one of these four bytes anywhere in the text makes the whole text go through the repair.
  if (text.find_first_of("\xA1\xB1\xAC\xBC") != npos) {
    bank::IsoToMaz(text);
    bank::MazToWin(text);
    lines = SetText(text);
  }
  if (!separator.empty()) {
    // Each line end becomes two blanks: "A" becomes "A  " before the cut.
    text = ReplaceAll(ReplaceAll(Text(lines), "\r", " "), "\n", " ");
    // The text goes through AnsiToWide and WideToAnsi, and then every separator becomes a CR, so
    // the split below cuts a record at each one.
    text = rtl::WideToAnsi(rtl::AnsiToWide(ReplaceAll(text, separator, "\r")));
    lines = SetText(text);
  }
  const size_t nul = fileBytes.find('\0');
  // unreadAfter is the first NUL's position counted from 1 when at least one byte follows it:
  // "a\r\nb", NUL, "c" gives 5, and a NUL as the last byte gives 0.
  return {lines, Text(lines), nul != npos && nul + 1 < fileBytes.size() ? nul + 1 : 0};
}

}  // namespace literal
