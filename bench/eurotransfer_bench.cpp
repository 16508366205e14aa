// Throughput of the euro credit-transfer export through the plug-in's
// WriteToFile, as a host calls it: packets of 10,000 and 100,000 payments,
// each written as one line. Equal MB/s at both sizes means the export grows
// linearly.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "PluginBench.h"

int main() {
  const bench::Plugin plugin("eurotransfer");
  if (!plugin.Loaded()) return 2;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("eurotransfer_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "sepa.txt").string();
  bool ok = true;
  for (const long n : {10'000L, 100'000L}) {
    ok = bench::TimeExport(plugin, bench::PaymentsPacket(n, "EUR"), file, n, "export packet to euro transfers");
    if (!ok) break;
  }
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
