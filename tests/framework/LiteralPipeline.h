// The import pipeline's cleaning and cutting written out step by step with a
// line list, the plain way: the list's text taken and set again after every
// step. The import text is compared with it (ImportTextTest, and through the
// statement import, ImportComparisonTest).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace literal {

struct PipelineText {
  std::vector<std::string> records;  // the record texts, in order
  std::string whole;                 // every record text followed by CR LF
  uint64_t unreadAfter = 0;          // the first NUL's position from 1 when bytes follow it, else 0
};

// Every occurrence of old replaced by with, from the left (none when old is empty).
std::string ReplaceAll(std::string_view s, std::string_view old, std::string_view with);

// What the pipeline makes of a file with these bytes. The code-page tables
// must be built.
PipelineText PipelineTexts(std::string_view fileBytes, bool markLineFeeds, std::string_view separator);

}  // namespace literal
