// Fuzz target for the Mazovia order export: the input is the host's packet;
// it either fails to load with the run-time's error, or both files are
// written. The files hold exactly the two line lists: the order file one
// order line per record after its header, the counterparty file one
// counterparty line per record after its own, every line ended by "|".
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzFolder.h"
#include "formats/C_Defcom.h"
#include "lib/JPolish.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/MessageSink.h"

namespace {

std::string g_orders;
std::string g_counterparties;

bool EveryLineEndsWith(const rtl::TStringList& lines, std::string_view end) {
  for (int i = 1; i < lines.Count(); ++i)
    if (!lines[i].ends_with(end)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bank::BuildCodePageTables();
  rtl::SetMessageSink([](std::string_view) {});
  g_orders = fuzz::FileIn("mazorders_export_fuzz", "orders.txt");
  g_counterparties = bank::CounterpartyFileName(g_orders);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view packet(reinterpret_cast<const char*>(data), size);
  bank::mazorders::TDEFCOM format;
  format.KeepNameLines = false;
  try {
    format.LoadFromXML(rtl::AnsiToWide(packet));
  } catch (const rtl::Exception&) {
    return 0;  // the packet is refused, nothing is written
  }
  const int records = format.DataSet->RecordCount();
  if (format.Lines.Count() != records + 1 || format.Counterparties.Count() != records + 1) std::abort();
  if (format.Lines[0] != "Zlecenia|MAZOVIA" || format.Counterparties[0] != "Kontrahenci|MAZOVIA") std::abort();
  if (!EveryLineEndsWith(format.Lines, "|") || !EveryLineEndsWith(format.Counterparties, "|.|.|.|")) std::abort();
  format.SaveToFile(g_orders);  // a failure to write is a fault here
  if (rtl::ReadFileBytes(g_orders) != format.Lines.Text()) std::abort();
  if (rtl::ReadFileBytes(g_counterparties) != format.Counterparties.Text()) std::abort();
  return 0;
}
