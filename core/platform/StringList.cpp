/*
 * Keeps the lines in lines_ and a parallel objects_ vector that may be shorter than lines_. Every
 * indexed access therefore goes through CheckIndex, and a missing slot reads as 0. Text and
 * SetText convert between the lines and one CR LF text, and LoadFromFile and SaveToFile wrap them
 * around the file calls. CommaText and SetCommaText build on QuotedText and ExtractQuotedText for
 * the quoted form. Each setter calls Clear first, so setting replaces the lines rather than
 * appending to them.
 */
#include "platform/StringList.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace rtl {
namespace {

// The position of the next CR or LF at or after start, or npos. A plain
// loop: find_first_of with a set of two calls memchr once per character.
size_t FindLineEnd(std::string_view text, size_t start) {
  for (size_t i = start; i < text.size(); ++i)
    if (text[i] == '\r' || text[i] == '\n') return i;
  return std::string_view::npos;
}

}  // namespace

void TStringList::CheckIndex(int index, int limit) const {
  // limit is Count for access and Count + 1 for Insert, which lets a line be inserted at the end;
  // the message shows the rejected index.
  if (index < 0 || index >= limit) throw EListError(Format("List index out of bounds (%d)", {int64_t{index}}));
}

const std::string& TStringList::operator[](int index) const {
  CheckIndex(index, Count());
  return lines_[static_cast<size_t>(index)];
}

std::string& TStringList::operator[](int index) {
  CheckIndex(index, Count());
  return lines_[static_cast<size_t>(index)];
}

void TStringList::AddObject(std::string line, intptr_t object) {
  // Pads objects_ with 0 up to the line count first, so the object lands at its line's index even
  // after plain Add calls: three Adds, then AddObject, give slots 0, 0, 0 and the object at index
  // 3.
  objects_.resize(lines_.size());
  lines_.push_back(std::move(line));
  objects_.push_back(object);
}

intptr_t TStringList::Objects(int index) const {
  CheckIndex(index, Count());
  const auto at = static_cast<size_t>(index);
  // Lines beyond objects_ were added without an object and read as 0.
  return at < objects_.size() ? objects_[at] : 0;
}

void TStringList::Insert(int index, std::string line) {
  CheckIndex(index, Count() + 1);
  lines_.insert(lines_.begin() + index, std::move(line));
  // A 0 is inserted only where stored slots follow the index, keeping them aligned with their
  // lines; otherwise the new line falls in the implicit 0 tail.
  if (static_cast<size_t>(index) < objects_.size()) objects_.insert(objects_.begin() + index, 0);
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  lines_.erase(lines_.begin() + index);
  // Same alignment rule as Insert: a slot is removed only where one is stored.
  if (static_cast<size_t>(index) < objects_.size()) objects_.erase(objects_.begin() + index);
}

std::string TStringList::Text() const {
  size_t size = 0;
  // Sizes the result exactly, two bytes per line for CR LF, so the appends below never reallocate.
  for (const std::string& line : lines_) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines_) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void TStringList::SetText(std::string_view text) {
  Clear();
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  size_t start = 0;
  // The loop stops once start reaches the end, so a final break adds no line: "a\r\nb\r\n" gives a
  // and b, while "a\r\n\r\n" gives a and one empty line.
  while (start < text.size()) {
    size_t end = FindLineEnd(text, start);
    if (end == std::string_view::npos) {
      lines_.emplace_back(text.substr(start));
      break;
    }
    lines_.emplace_back(text.substr(start, end - start));
    // Only CR directly before LF counts as one break; "a\n\rb" gives a, an empty line and b.
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
}

void TStringList::LoadFromFile(std::string_view fileName) { SetText(ReadFileBytes(fileName)); }

void TStringList::SaveToFile(std::string_view fileName) const { WriteFileBytes(fileName, Text()); }

namespace {

bool IsBlankOrControl(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string TStringList::CommaText() const {
  // Unquoted, one empty line would give the empty text, which SetCommaText reads back as no lines
  // at all.
  if (lines_.size() == 1 && lines_[0].empty()) return "\"\"";
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) text += ',';
    const std::string& line = lines_[i];
    // Bytes up to the blank must be quoted because SetCommaText skips them around unquoted items
    // and ends such an item at them.
    const bool quote = std::any_of(line.begin(), line.end(),
                                   [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == ','; });
    text += quote ? QuotedText(line) : line;
  }
  return text;
}

void TStringList::SetCommaText(std::string_view text) {
  Clear();
  // With no NUL, find gives npos and substr keeps the whole text.
  text = text.substr(0, text.find('\0'));
  size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < text.size() && IsBlankOrControl(text[i])) ++i;
  };
  skipBlanks();
  while (i < text.size()) {
    if (text[i] == '"') {
      lines_.push_back(ExtractQuotedText(text, i));
    } else {
      const size_t start = i;
      while (i < text.size() && !IsBlankOrControl(text[i]) && text[i] != ',') ++i;
      lines_.emplace_back(text.substr(start, i - start));
    }
    skipBlanks();
    // A second comma directly after the first starts an unquoted item of length 0: "a,,b" gives a,
    // an empty item and b.
    if (i < text.size() && text[i] == ',') {
      // Only a comma that is the very last character adds the empty item; "a, " ends after a,
      // because blanks follow the comma.
      if (i + 1 == text.size()) lines_.emplace_back();
      ++i;
      skipBlanks();
    }
  }
}

}  // namespace rtl
