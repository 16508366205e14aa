// Fuzz target for the payment export: the input is a host's data packet (its
// 1250 bytes), exported as the plug-in's WriteToFile does, Elixir-O lines or
// an MT100 file by the first record's currency, into a file of a temporary
// folder. A packet is refused with the run-time's exception or exported;
// nothing else may escape, and the file must hold exactly the lines built.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzFolder.h"
#include "lib/JPolish.h"
#include "mcashlink/C_multi.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/MessageSink.h"

namespace {

std::string g_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bank::BuildCodePageTables();
  rtl::SetMessageSink([](std::string_view) {});
  rtl::SetClock([] { return rtl::EncodeDate(2024, 2, 20) + rtl::EncodeTime(14, 5, 9, 0); });
  g_file = fuzz::FileIn("mcashlink_export_fuzz", "payments.txt");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view packet(reinterpret_cast<const char*>(data), size);
  bank::TMultiCash format;
  format.KeepNameLines = false;
  try {
    format.LoadFromXML(rtl::AnsiToWide(packet));
  } catch (const rtl::Exception&) {
    return 0;  // a packet that cannot be read, or lacks a field the export reads
  }
  std::filesystem::remove(rtl::AnsiToUtf8(g_file));
  format.SaveToFile(g_file);
  if (rtl::ReadFileBytes(g_file) != format.Lines.Text()) std::abort();
  return 0;
}
