// What the export benchmarks share: a host's packet of generated payments,
// a plug-in loaded as a host loads it, and one timed WriteToFile.
#pragma once

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "SysString.h"
#include "framework/D_DLLBankImportExportPersist.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePage.h"
#include "platform/DataPacket.h"

namespace bench {

// Copies the UTF-16 text into a new BSTR of exactly its length, narrowing the length to uint32_t;
// each BSTR made here is released with SysFreeString by the caller.
inline BSTR Sys(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size())); }

// A host's packet of n payments in the currency, with the packet-only fields
// and Polish letters in the texts.
inline std::string Packet(long n, const std::string& currency) {
  // The columns are the module's CdsImportExport field definitions followed by six 20-character
  // string fields, so the packet carries everything the host's data set has plus the packet-only
  // fields.
  rtl::TClientDataSet ds;
  const bank::TDDLLBankImportExportPersist module;
  for (const rtl::TFieldDef& def : module.CdsImportExport.FieldDefs())
    ds.FieldDefs().Add(def.Name, def.DataType, def.Size);
  for (const char* name : {"WalutaStr", "ISOKrajBanku", "ISOKraju", "SWIFTKlienta", "swift", "OplatyKosztow"})
    ds.FieldDefs().Add(name, rtl::TFieldType::ftString, 20);
  ds.CreateDataSet();
  // Writes a text value into the named field of the record being appended; the texts passed in go
  // through Utf8ToAnsi first, so Polish letters reach the packet as code-page bytes.
  const auto set = [&](const char* field, const std::string& value) { ds.FieldByName(field).SetAsString(value); };
  for (long i = 0; i < n; ++i) {
    ds.Append();
    // The amount is 10 + (i % 100000) / 100, e.g. i = 12345 gives 133.45, so amounts run from
    // 10.00 to 1009.99 and repeat every 100,000 records.
    ds.FieldByName("CPozostalo").SetAsFloat(10 + static_cast<double>(i % 100000) / 100);
    // A date serial of 45000 plus i % 60, cycling through 60 consecutive days.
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
    set("kontrahbanknazwa", "PKO Bank Polski");
    set("nrdokfin", rtl::Utf8ToAnsi("FV ") + std::to_string(i) + rtl::Utf8ToAnsi("/2024 zapłata za dostawę"));
    set("WalutaStr", currency);
    set("ISOKrajBanku", "DE");
    set("ISOKraju", "DE");
    set("SWIFTKlienta", "COBADEFFXXX");
    set("swift", "WBKPPLPP");
    // Commits the appended record, so the next Append starts a fresh one.
    ds.Post();
  }
  // The whole data set, serialized as one packet string.
  return rtl::WriteDataPacket(ds);
}

// A plug-in of build/<preset>/lib, loaded as a host loads it.
struct Plugin {
  using WriteToFileFn = void (*)(BSTR, BSTR);
  using ReadFromFileFn = void (*)(BSTR, BSTR*, BSTR*);
  using GetLastFailureFn = void (*)(BSTR*);

  // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than
  // mid-benchmark. RTLD_LOCAL keeps the plug-in's symbols to itself. On failure, handle and all
  // three function pointers stay null, and callers must not call them.
  explicit Plugin(const std::string& name) : name(name) {
    const std::string path = std::string(BANK_PLUGIN_DIR) + "/" + name + ".so";
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      std::fprintf(stderr, "%s_bench: cannot load %s (build the %s target first): %s\n", name.c_str(), path.c_str(),
                   name.c_str(), dlerror());
      return;
    }
    write = reinterpret_cast<WriteToFileFn>(dlsym(handle, "WriteToFile"));
    read = reinterpret_cast<ReadFromFileFn>(dlsym(handle, "ReadFromFile"));
    lastFailure = reinterpret_cast<GetLastFailureFn>(dlsym(handle, "GetLastFailure"));
  }
  // Closes only a handle that was opened; copying is deleted so it is closed once.
  ~Plugin() {
    if (handle != nullptr) dlclose(handle);
  }
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  // Returns true when the plug-in reports a failure, after printing its message in UTF-8 and
  // freeing the BSTR it handed over.
  bool Failed() const {
    BSTR message = nullptr;
    lastFailure(&message);
    if (message == nullptr) return false;
    std::fprintf(stderr, "%s failed: %s\n", name.c_str(),
                 rtl::WideToUtf8(std::u16string_view(message, SysStringLen(message))).c_str());
    SysFreeString(message);
    return true;
  }

  std::string name;
  void* handle = nullptr;
  WriteToFileFn write = nullptr;
  ReadFromFileFn read = nullptr;
  GetLastFailureFn lastFailure = nullptr;
};

// Sizes are decimal megabytes. For example, 25,000,000 bytes and 10,000 records in 0.5 s print
// 25.0 MB, 50.0 MB/s and 20000 records/s.
inline void Report(const char* what, long records, double bytes, double seconds) {
  std::printf("%-34s %7ld records %8.1f MB: %7.1f MB/s %10.0f records/s\n", what, records, bytes / 1e6,
              bytes / 1e6 / seconds, static_cast<double>(records) / seconds);
}

// Exports the packet to the file; the rate is of the packet read.
inline bool Export(const Plugin& plugin, const std::string& packet, const std::string& file, long records,
                   const char* what) {
  using Clock = std::chrono::steady_clock;
  // Both conversions happen before the clock starts, so only the WriteToFile call is timed.
  const BSTR xml = Sys(rtl::AnsiToWide(packet));
  const BSTR name = Sys(rtl::AnsiToWide(file));
  const auto start = Clock::now();
  plugin.write(xml, name);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  SysFreeString(xml);
  SysFreeString(name);
  // A failed export prints its message and no rate line.
  if (plugin.Failed()) return false;
  // The rate is of the ANSI packet's byte count, not of the file written.
  Report(what, records, static_cast<double>(packet.size()), seconds);
  return true;
}

}  // namespace bench
