// Fuzz target for the euro credit-transfer export: the input is the host's
// packet; it either fails to load with the run-time's error, or the file is
// written. The file holds exactly the line list, one line per record, each
// beginning with its 35-character amount field, holding at least ten fields
// and no Polish letter; no counterparty file is written.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzFolder.h"
#include "eurotransfer/C_Sepa.h"
#include "lib/JPolish.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/MessageSink.h"

namespace {

std::string g_file;
std::string g_polishLetters;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bank::BuildCodePageTables();
  rtl::SetMessageSink([](std::string_view) {});
  g_file = fuzz::FileIn("eurotransfer_export_fuzz", "sepa.txt");
  g_polishLetters = rtl::Utf8ToAnsi("ĄĆĘŁŃÓŚŹŻąćęłńóśźż");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view packet(reinterpret_cast<const char*>(data), size);
  bank::eurotransfer::TDEFCOM format;
  format.KeepNameLines = false;
  try {
    format.LoadFromXML(rtl::AnsiToWide(packet));
  } catch (const rtl::Exception&) {
    return 0;  // the packet is refused, nothing is written
  }
  if (format.Lines.Count() != format.DataSet->RecordCount() || format.Counterparties.Count() != 0) std::abort();
  for (const std::string& line : format.Lines) {
    if (line.size() < 35 + 9 || line[35] != ';') std::abort();
    if (std::count(line.begin(), line.end(), ';') < 9) std::abort();
    if (line.find_first_of(g_polishLetters) != std::string::npos) std::abort();
  }
  std::filesystem::remove(bank::CounterpartyFileName(g_file));
  format.SaveToFile(g_file);  // a failure to write is a fault here
  if (rtl::ReadFileBytes(g_file) != format.Lines.Text()) std::abort();
  if (std::filesystem::exists(bank::CounterpartyFileName(g_file))) std::abort();
  return 0;
}
