#include "textorders/TaggedColumns.h"

#include <string>

namespace bank {

void SplitColumns(std::string_view Line, rtl::TStringList& Columns) {
  Columns.Clear();
  const size_t opening = Line.find('"');
  if (opening == std::string_view::npos) {
    Columns.Add(std::string(Line));
    return;
  }
  // Column 1 stays as the line has it, doubled quotes too: its amount is read
  // with every quote removed.
  bool firstColumn = true;
  std::string column(Line.substr(0, opening + 1));
  size_t i = opening + 1;
  while (i < Line.size()) {
    if (Line[i] == '"') {
      if (i + 1 < Line.size() && Line[i + 1] == '"') {
        column += firstColumn ? "\"\"" : "\"";
        i += 2;
        continue;
      }
      if (Line.substr(i, kColumnSeparator.size()) == kColumnSeparator) {
        Columns.Add(std::move(column));
        column.clear();
        firstColumn = false;
        i += kColumnSeparator.size();
        continue;
      }
    }
    column += Line[i];
    ++i;
  }
  Columns.Add(std::move(column));
}

}  // namespace bank
