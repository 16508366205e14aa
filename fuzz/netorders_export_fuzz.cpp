// Fuzz target for the seven-field transfer export: the input is the host's
// packet; it either fails to load with the run-time's error, or the file is
// written. The file holds exactly the line list, one line per record, each
// of at least seven fields; a line of seven has every field within its limit
// and "PLN" in the fourth.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzFolder.h"
#include "netorders/C_KB24.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/MessageSink.h"

namespace {

std::string g_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rtl::SetMessageSink([](std::string_view) {});
  g_file = fuzz::FileIn("netorders_export_fuzz", "net.txt");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view packet(reinterpret_cast<const char*>(data), size);
  bank::netorders::TMultiCash format;
  try {
    format.LoadFromXML(rtl::AnsiToWide(packet));
  } catch (const rtl::Exception&) {
    return 0;  // the packet is refused, nothing is written
  }
  if (format.Lines.Count() != format.DataSet->RecordCount()) std::abort();
  for (const std::string& line : format.Lines) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
      const size_t end = line.find(';', start);
      fields.push_back(std::string_view(line).substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (fields.size() < 7) std::abort();
    if (fields.size() > 7) continue;  // a value brought a ";" of its own
    // Every field but the amount within its limit, the currency fixed.
    constexpr size_t kLimits[] = {34, 140, 0, 3, 35, 72, 34};
    for (size_t i = 0; i < 7; ++i)
      if (i != 2 && fields[i].size() > kLimits[i]) std::abort();
    if (fields[3] != "PLN" || fields[2].size() < 4) std::abort();
  }
  format.SaveToFile(g_file);  // a failure to write is a fault here
  if (rtl::ReadFileBytes(g_file) != format.Lines.Text()) std::abort();
  return 0;
}
