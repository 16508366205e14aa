// Fuzz target for the seven-field transfer export: the input is the host's
// packet; it either fails to load with the run-time's error, or the file is
// written. The file holds exactly the line list, one line per record, each
// holding at least seven fields with "PLN" in the fourth place unless a
// value before it brought a ";" of its own.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "netorders/C_KB24.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/MessageSink.h"

namespace {

std::filesystem::path g_dir;
std::string g_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rtl::SetMessageSink([](std::string_view) {});
  g_dir = std::filesystem::temp_directory_path() / ("netorders_fuzz_" + std::to_string(::getpid()));
  std::filesystem::create_directories(g_dir);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
  });
  g_file = (g_dir / "net.txt").string();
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
    const auto fields = std::count(line.begin(), line.end(), ';') + 1;
    if (fields < 7) std::abort();
    // The fields are cut to their limits: a line of seven fields is short.
    if (fields == 7 && line.find(";PLN;") == std::string::npos) std::abort();
    if (fields == 7 && line.size() > 34 + 140 + 3 + 35 + 72 + 34 + 6 + 400) std::abort();
  }
  format.SaveToFile(g_file);  // a failure to write is a fault here
  if (rtl::ReadFileBytes(g_file) != format.Lines.Text()) std::abort();
  return 0;
}
