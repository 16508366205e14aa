// Throughput of the quoted-field plug-in through its exports, as a host calls
// them: WriteToFile with packets of 10,000 and 100,000 payments (lines in
// ISO 8859-2, chosen in textorders.ini), and DLL_ImportFromFile with tagged
// statements of the same numbers of operations. Equal rates at both sizes
// mean the roads grow linearly.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "PluginBench.h"
#include "platform/Files.h"

namespace {

using ImportFromFileFn = void (*)(BSTR, uint8_t, BSTR*);

// A statement of n operations: a date line and a balance, then operations
// with and without a date of their own, empty columns and doubled quotes.
std::string Statement(long n) {
  std::string text = rtl::Utf8ToAnsi("Wyciąg nr 152/2012\r\n#DATA# \"01.08.2012\"\r\n#SALDO# \"12 500,00\"\r\n");
  const std::string description = rtl::Utf8ToAnsi("Wpłata za fakturę ");
  for (long i = 0; i < n; ++i) {
    text += "#OPERACJA# \"";
    if (i % 3 == 0) text += '-';
    text += std::to_string(1 + i % 100000) + ',' + std::to_string(10 + i % 90) + "\" \"" + description;
    text += i % 4 == 0 ? "\"\"FV " : "FV ";
    text += std::to_string(i) + "/2012\" \"\" \"X-" + std::to_string(i) + '"';
    if (i % 5 == 0) text += " \"0" + std::to_string(1 + i % 9) + ".08.2012\"";
    text += "\r\n";
  }
  text += "#SALDO# \"13 361,16\"\r\n";
  return text;
}

// Imports the file; the rate is of the file read.
bool Import(const bench::Plugin& plugin, const std::string& file, long records, const char* what) {
  const BSTR name = bench::Sys(rtl::AnsiToWide(file));
  BSTR xml = nullptr;
  const auto start = bench::Clock::now();
  plugin.Find<ImportFromFileFn>("DLL_ImportFromFile")(name, 0, &xml);
  const double seconds = bench::SecondsSince(start);
  const bool failed = plugin.Failed();
  const bool complete = xml != nullptr;
  SysFreeString(name);
  SysFreeString(xml);
  if (failed || !complete) return false;
  bench::Report(what, records, static_cast<double>(std::filesystem::file_size(file)), seconds);
  return true;
}

}  // namespace

int main() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("textorders_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The settings the export reads: ISO 8859-2, the longest of the conversions.
  rtl::WriteFileBytes((dir / "textorders.ini").string(), "[Konfiguracja]\r\nPolskie=2\r\n");
  ::setenv("WINDIR", dir.c_str(), 1);
  bool ok = true;
  {
    const bench::Plugin plugin("textorders");
    ok = plugin.Loaded();
    const std::string orders = (dir / "orders.txt").string();
    const std::string statement = (dir / "statement.txt").string();
    for (const long n : {10'000L, 100'000L}) {
      if (!ok) break;
      ok = bench::TimeExport(plugin, bench::PaymentsPacket(n, "PLN"), orders, n, "export packet to quoted lines");
      rtl::WriteFileBytes(statement, Statement(n));
      ok = ok && Import(plugin, statement, n, "import tagged statement");
    }
  }
  std::filesystem::remove_all(dir);
  return ok ? 0 : 2;
}
