// Throughput of the seven-field plug-in through its exports, as a host calls
// them: WriteToFile with packets of 10,000 and 100,000 payments, and
// ReadFromFile of files of the same numbers of lines, every one of them
// refused and all but the first reported. Equal rates at both sizes mean the
// roads grow linearly.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "PluginBench.h"

int main() {
  const bench::Plugin plugin("netorders");
  if (!plugin.Loaded()) return 2;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("netorders_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "net.txt").string();
  bool ok = true;
  for (const long n : {10'000L, 100'000L}) {
    // The file the export writes is the one the import reads back.
    ok = bench::TimeExport(plugin, bench::PaymentsPacket(n, "PLN"), file, n, "export packet to seven-field lines") &&
         bench::TimeImport(plugin, file, n, "import seven-field lines", true);
    if (!ok) break;
  }
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
