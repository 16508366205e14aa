// What the benchmarks of a plug-in's exports share: the plug-in loaded as
// the host loads it, a host's packet of payments, the report line, and the
// timing of a WriteToFile and of a ReadFromFile.
#pragma once

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "SysString.h"
#include "framework/D_DLLBankImportExportPersist.h"
#include "platform/ClientDataSet.h"
#include "platform/CodePage.h"
#include "platform/DataPacket.h"

namespace bench {

using Clock = std::chrono::steady_clock;
using WriteToFileFn = void (*)(BSTR, BSTR);
using ReadFromFileFn = void (*)(BSTR, BSTR*, BSTR*);
using GetLastFailureFn = void (*)(BSTR*);

inline BSTR Sys(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size())); }

inline double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A host's packet of n payments in the currency, with the packet-only fields.
inline std::string PaymentsPacket(long n, const std::string& currency) {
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
    set("kontrSymbol", "ZAK" + std::to_string(i));
    set("kontrahnazwa", rtl::Utf8ToAnsi("Zakład Ślusarski Grzegorz Żak nr ") + std::to_string(i));
    set("kontrahulica", rtl::Utf8ToAnsi("ul. Źródlana 7/3"));
    set("kontrahZipcode", "30-001");
    set("kontrahNazwaMiasta", rtl::Utf8ToAnsi("Kraków"));
    set("kontrahNrKonta", "83 1020 2892 0000 5102 0045 6782");
    set("kontrahbankkonto", "83 1020 2892 0000 5102 0045 6782");
    set("kontrahbanknazwa", rtl::Utf8ToAnsi("Bank Polska Kasa Opieki S.A. Oddział w Krakowie"));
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

// A plug-in of the build, loaded as the host loads it, unloaded when it goes.
class Plugin {
 public:
  explicit Plugin(const std::string& name) : name_(name) {
    const std::string path = std::string(BANK_PLUGIN_DIR) + "/" + name + ".so";
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr)
      std::fprintf(stderr, "%s_bench: cannot load %s (build the %s target first): %s\n", name.c_str(), path.c_str(),
                   name.c_str(), dlerror());
  }
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;
  ~Plugin() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  bool Loaded() const { return handle_ != nullptr; }

  template <class Fn>
  Fn Find(const char* name) const {
    return reinterpret_cast<Fn>(dlsym(handle_, name));
  }

  // Whether the last export failed; its message goes to standard error.
  bool Failed() const {
    BSTR message = nullptr;
    Find<GetLastFailureFn>("GetLastFailure")(&message);
    if (message == nullptr) return false;
    std::fprintf(stderr, "%s failed: %s\n", name_.c_str(),
                 rtl::WideToUtf8(std::u16string_view(message, SysStringLen(message))).c_str());
    SysFreeString(message);
    return true;
  }

 private:
  std::string name_;
  void* handle_ = nullptr;
};

inline void Report(const char* what, long records, double inputBytes, double seconds) {
  std::printf("%-34s %7ld records %8.1f MB: %7.1f MB/s %10.0f records/s\n", what, records, inputBytes / 1e6,
              inputBytes / 1e6 / seconds, static_cast<double>(records) / seconds);
}

// WriteToFile of the packet to the file; the rate is of the packet read.
inline bool TimeExport(const Plugin& plugin, const std::string& packet, const std::string& file, long records,
                       const char* what) {
  const BSTR xml = Sys(rtl::AnsiToWide(packet));
  const BSTR name = Sys(rtl::AnsiToWide(file));
  const auto start = Clock::now();
  plugin.Find<WriteToFileFn>("WriteToFile")(xml, name);
  const double seconds = SecondsSince(start);
  SysFreeString(xml);
  SysFreeString(name);
  if (plugin.Failed()) return false;
  Report(what, records, static_cast<double>(packet.size()), seconds);
  return true;
}

// ReadFromFile of the file; the rate is of the file read. The import must
// return a packet, and an error text exactly when refusals are expected.
inline bool TimeImport(const Plugin& plugin, const std::string& file, long records, const char* what,
                       bool refusalsExpected) {
  const BSTR name = Sys(rtl::AnsiToWide(file));
  BSTR xml = nullptr;
  BSTR errors = nullptr;
  const auto start = Clock::now();
  plugin.Find<ReadFromFileFn>("ReadFromFile")(name, &xml, &errors);
  const double seconds = SecondsSince(start);
  const bool failed = plugin.Failed();
  const bool complete = xml != nullptr && (errors != nullptr) == refusalsExpected;
  SysFreeString(name);
  SysFreeString(xml);
  SysFreeString(errors);
  if (failed || !complete) return false;
  Report(what, records, static_cast<double>(std::filesystem::file_size(file)), seconds);
  return true;
}

}  // namespace bench
