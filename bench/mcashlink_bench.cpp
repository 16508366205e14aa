// Throughput of the payment exchange plug-in through its exports, as a host
// calls them: WriteToFile with packets of 10,000 and 100,000 payments in
// PLN (Elixir-O lines) and in EUR (MT100 messages), and ReadFromFile with
// Elixir-O files of the same sizes. Equal rates at both sizes mean the
// roads grow linearly.
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "SysString.h"
#include "framework/D_DLLBankImportExportPersist.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePage.h"
#include "platform/DataPacket.h"
#include "platform/Files.h"

namespace {

using Clock = std::chrono::steady_clock;
using WriteToFileFn = void (*)(BSTR, BSTR);
using ReadFromFileFn = void (*)(BSTR, BSTR*, BSTR*);
using GetLastFailureFn = void (*)(BSTR*);

BSTR Sys(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size())); }

// A host's packet of n payments in the currency, with the packet-only fields.
std::string Packet(long n, const std::string& currency) {
  rtl::TClientDataSet ds;
  const bank::TDDLLBankImportExportPersist module;
  for (const rtl::TFieldDef& def : module.CdsImportExport.FieldDefs()) ds.FieldDefs().Add(def.Name, def.DataType, def.Size);
  for (const char* name : {"WalutaStr", "ISOKrajBanku", "ISOKraju", "SWIFTKlienta", "swift", "OplatyKosztow"})
    ds.FieldDefs().Add(name, rtl::TFieldType::ftString, 20);
  ds.CreateDataSet();
  const auto set = [&](const char* field, const std::string& value) { ds.FieldByName(field).SetAsString(value); };
  for (long i = 0; i < n; ++i) {
    ds.Append();
    ds.FieldByName("CPozostalo").SetAsFloat(10 + static_cast<double>(i % 100000) / 100);
    ds.FieldByName("dataplatnosci").SetAsDateTime(45000 + static_cast<double>(i % 60));
    set("NaszeKonto", "PL61 1090 1014 0000 0712 1981 2874");
    set("NaszaNazwa", rtl::Utf8ToAnsi("Przedsiębiorstwo Usługowe \"Świt\" Sp. z o.o."));
    set("NaszAdres", rtl::Utf8ToAnsi("ul. Żółkiewskiego 12"));
    set("NaszZipCode", "00-950");
    set("NaszeMiasto", rtl::Utf8ToAnsi("Łódź"));
    set("kontrahnazwa", rtl::Utf8ToAnsi("Zakład Ślusarski Grzegorz Żak nr ") + std::to_string(i));
    set("kontrahulica", rtl::Utf8ToAnsi("ul. Źródlana 7/3"));
    set("kontrahZipcode", "30-001");
    set("kontrahNazwaMiasta", rtl::Utf8ToAnsi("Kraków"));
    set("kontrahNrKonta", "83 1020 2892 0000 5102 0045 6782");
    set("kontrahbankkonto", "83 1020 2892 0000 5102 0045 6782");
    set("nrdokfin", rtl::Utf8ToAnsi("FV ") + std::to_string(i) + rtl::Utf8ToAnsi("/2024 zapłata za dostawę"));
    set("WalutaStr", currency);
    set("ISOKrajBanku", "DE");
    set("ISOKraju", "DE");
    set("SWIFTKlienta", "COBADEFFXXX");
    set("swift", "WBKPPLPP");
    ds.Post();
  }
  return rtl::WriteDataPacket(ds);
}

struct Plugin {
  void* handle = nullptr;
  WriteToFileFn write = nullptr;
  ReadFromFileFn read = nullptr;
  GetLastFailureFn lastFailure = nullptr;

  bool Failed() const {
    BSTR message = nullptr;
    lastFailure(&message);
    if (message == nullptr) return false;
    std::fprintf(stderr, "mcashlink failed: %s\n",
                 rtl::WideToUtf8(std::u16string_view(message, SysStringLen(message))).c_str());
    SysFreeString(message);
    return true;
  }
};

void Report(const char* what, long records, double inputBytes, double seconds) {
  std::printf("%-34s %7ld records %8.1f MB: %7.1f MB/s %10.0f records/s\n", what, records, inputBytes / 1e6,
              inputBytes / 1e6 / seconds, static_cast<double>(records) / seconds);
}

// Exports the packet to the file; the rate is of the packet read.
bool Export(const Plugin& plugin, const std::string& packet, const std::string& file, long records, const char* what) {
  const BSTR xml = Sys(rtl::AnsiToWide(packet));
  const BSTR name = Sys(rtl::AnsiToWide(file));
  const auto start = Clock::now();
  plugin.write(xml, name);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  SysFreeString(xml);
  SysFreeString(name);
  if (plugin.Failed()) return false;
  Report(what, records, static_cast<double>(packet.size()), seconds);
  return true;
}

// Imports the file; the rate is of the file read.
bool Import(const Plugin& plugin, const std::string& file, long records, const char* what) {
  const BSTR name = Sys(rtl::AnsiToWide(file));
  BSTR xml = nullptr;
  BSTR errors = nullptr;
  const auto start = Clock::now();
  plugin.read(name, &xml, &errors);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const bool failed = plugin.Failed();
  const bool complete = errors == nullptr && xml != nullptr;
  SysFreeString(name);
  SysFreeString(xml);
  SysFreeString(errors);
  if (failed || !complete) return false;
  Report(what, records, static_cast<double>(std::filesystem::file_size(file)), seconds);
  return true;
}

}  // namespace

int main() {
  const std::string path = std::string(BANK_PLUGIN_DIR) + "/mcashlink.so";
  Plugin plugin;
  plugin.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (plugin.handle == nullptr) {
    std::fprintf(stderr, "mcashlink_bench: cannot load %s (build the mcashlink target first): %s\n", path.c_str(),
                 dlerror());
    return 2;
  }
  plugin.write = reinterpret_cast<WriteToFileFn>(dlsym(plugin.handle, "WriteToFile"));
  plugin.read = reinterpret_cast<ReadFromFileFn>(dlsym(plugin.handle, "ReadFromFile"));
  plugin.lastFailure = reinterpret_cast<GetLastFailureFn>(dlsym(plugin.handle, "GetLastFailure"));

  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("mcashlink_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string elixir = (dir / "elixir.txt").string();
  const std::string mt100 = (dir / "mt100.txt").string();
  const std::string returned = (dir / "returned.txt").string();
  bool ok = true;
  for (const long n : {10'000L, 100'000L}) {
    ok = ok && Export(plugin, Packet(n, "PLN"), elixir, n, "export PLN packet to Elixir-O");
    ok = ok && Export(plugin, Packet(n, "EUR"), mt100, n, "export EUR packet to MT100");
    if (!ok) break;
    // The bank's answer: every exported line with one more field.
    std::string lines = rtl::ReadFileBytes(elixir);
    std::string answer;
    answer.reserve(lines.size() + static_cast<size_t>(n) * 8);
    for (size_t start = 0, end; (end = lines.find("\r\n", start)) != std::string::npos; start = end + 2)
      answer.append(lines, start, end - start).append(",\"OK\"\r\n");
    rtl::WriteFileBytes(returned, answer);
    ok = ok && Import(plugin, returned, n, "import Elixir-O file");
  }
  std::filesystem::remove_all(dir);
  dlclose(plugin.handle);
  return ok ? 0 : 1;
}
