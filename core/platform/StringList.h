// A list of 8-bit lines with the run-time's text rules:
// - setting the text splits it at CR, LF or the pair CR LF; a final line end
//   adds no empty line; the first NUL byte ends the text;
// - the text is every line followed by CR LF, the last one included;
// - saving writes that text byte for byte, loading reads all bytes and sets it;
// - the comma text holds the lines in one line, separated by commas;
// - each line has an object slot, which here holds an integer (0 unless set).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

namespace rtl {

class TStringList : public TPersistent {
 public:
  std::string_view ClassName() const override { return "TStringList"; }

  int Count() const { return static_cast<int>(lines_.size()); }
  // Raises EListError "List index out of bounds (%d)" outside 0 .. Count - 1.
  const std::string& operator[](int index) const;
  std::string& operator[](int index);

  void Add(std::string line) { lines_.push_back(std::move(line)); }
  // Adds a line with an integer in its object slot.
  void AddObject(std::string line, intptr_t object);
  // The integer in the line's object slot; raises EListError as operator[].
  intptr_t Objects(int index) const;
  void Insert(int index, std::string line);
  void Delete(int index);
  void Clear() {
    lines_.clear();
    objects_.clear();
  }

  std::string Text() const;
  void SetText(std::string_view text);

  // The lines separated by ","; a line that holds a blank, a control
  // character, a comma or a double quote stands in double quotes, with its
  // double quotes doubled. A list of one empty line gives "" (two quotes).
  std::string CommaText() const;
  // Replaces the lines with the items of text, which ends at its first NUL:
  // items are separated by a comma, blanks and control characters around
  // them are skipped, an item in double quotes ends at its closing quote
  // (two quotes stand for one; without a closing quote it takes the rest of
  // the text), and a comma at the very end adds an empty item.
  void SetCommaText(std::string_view text);

  void LoadFromFile(std::string_view fileName);
  void SaveToFile(std::string_view fileName) const;

  std::vector<std::string>::const_iterator begin() const { return lines_.begin(); }
  std::vector<std::string>::const_iterator end() const { return lines_.end(); }

 private:
  void CheckIndex(int index, int limit) const;
  std::vector<std::string> lines_;
  // The object slots of the first lines; the lines after them hold 0. Lists
  // that never carry objects (the lines of a file) keep this empty.
  std::vector<intptr_t> objects_;
};

}  // namespace rtl
