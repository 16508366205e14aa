#include "platform/StringList.h"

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

void TStringList::Insert(int index, std::string line) {
  CheckIndex(index, Count() + 1);
  lines_.insert(lines_.begin() + index, std::move(line));
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  lines_.erase(lines_.begin() + index);
}

std::string TStringList::Text() const {
  size_t size = 0;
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
  lines_.clear();
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = FindLineEnd(text, start);
    if (end == std::string_view::npos) {
      lines_.emplace_back(text.substr(start));
      break;
    }
    lines_.emplace_back(text.substr(start, end - start));
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
}

void TStringList::LoadFromFile(std::string_view fileName) { SetText(ReadFileBytes(fileName)); }

void TStringList::SaveToFile(std::string_view fileName) const { WriteFileBytes(fileName, Text()); }

}  // namespace rtl
