// A list of 8-bit lines with the run-time's text rules:
// - setting the text splits it at CR, LF or the pair CR LF; a final line end
//   adds no empty line; the first NUL byte ends the text;
// - the text is every line followed by CR LF, the last one included;
// - saving writes that text byte for byte, loading reads all bytes and sets it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class TStringList {
 public:
  int Count() const { return static_cast<int>(lines_.size()); }
  // Raises EListError "List index out of bounds (%d)" outside 0 .. Count - 1.
  const std::string& operator[](int index) const;
  std::string& operator[](int index);

  void Add(std::string line) { lines_.push_back(std::move(line)); }
  void Insert(int index, std::string line);
  void Delete(int index);
  void Clear() { lines_.clear(); }

  std::string Text() const;
  void SetText(std::string_view text);

  void LoadFromFile(std::string_view fileName);
  void SaveToFile(std::string_view fileName) const;

  std::vector<std::string>::const_iterator begin() const { return lines_.begin(); }
  std::vector<std::string>::const_iterator end() const { return lines_.end(); }

 private:
  void CheckIndex(int index, int limit) const;
  std::vector<std::string> lines_;
};

}  // namespace rtl
