// Fuzz target for the seven-field plug-in's import: the input is the file,
// imported as ReadFromFile imports it. Every line is refused, so the packet
// is always the empty transfer data set, and every line after the first
// gives one error line, as bytes after a NUL do; nothing may escape.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzFolder.h"
#include "framework/D_DLLBankImportExportPersist.h"
#include "lib/FileCheck.h"
#include "lib/JCDS_XMLUtils.h"
#include "lib/JPolish.h"
#include "netorders/C_KB24.h"
#include "platform/CodePage.h"
#include "platform/MessageSink.h"
#include "platform/StringList.h"

namespace {

std::string g_file;
std::u16string g_emptyPacket;
std::string g_heading;
std::string g_refused;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bank::BuildCodePageTables();
  rtl::SetMessageSink([](std::string_view) {});
  g_file = fuzz::FileIn("netorders_import_fuzz", "statement.txt");
  bank::TDDLLBankImportExportPersist module;
  module.CdsImportExport.CreateDataSet();
  g_emptyPacket = rtl::AnsiToWide(bank::GetDataSetXML(module.CdsImportExport));
  g_heading = rtl::Utf8ToAnsi("Wystąpiły błędy:");
  g_refused = rtl::Utf8ToAnsi("Błędna struktura w lini ");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
  }
  rtl::TStringList lines;
  lines.SetText(bytes);
  bank::netorders::TMultiCash format;
  rtl::WideString xml;
  rtl::WideString errors = u"old";
  format.ImportFromFile(g_file, xml, errors);  // anything it raises is a fault
  if (xml.View() != g_emptyPacket) std::abort();
  const std::string text = rtl::WideToAnsi(errors);
  const int count = lines.Count();
  // One line for each index from 1 on, each "i z count"; then, when bytes
  // follow a NUL, the line that says the rest was not read; the heading
  // before them all.
  std::string expected;
  for (int i = 1; i < count; ++i)
    expected += '\r' + g_refused + std::to_string(i) + " z " + std::to_string(count);
  if (const size_t nul = bytes.find('\0'); nul != std::string::npos && nul + 1 < bytes.size())
    expected += '\r' + bank::UnreadRestText(nul + 1);
  if (!expected.empty()) expected = g_heading + expected;
  if (text != expected) std::abort();
  return 0;
}
