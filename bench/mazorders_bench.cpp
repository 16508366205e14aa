// Throughput of the Mazovia order export through the plug-in's WriteToFile,
// as a host calls it: packets of 10,000 and 100,000 payments, each written
// as the order file and the counterparty file. Equal MB/s at both sizes
// means the export grows linearly.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "PluginBench.h"

int main() {
  const bench::Plugin plugin("mazorders");
  if (!plugin.Loaded()) return 2;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mazorders_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string orders = (dir / "orders.txt").string();
  bool ok = true;
  for (const long n : {10'000L, 100'000L}) {
    ok = ok && bench::TimeExport(plugin, bench::PaymentsPacket(n, "PLN"), orders, n, "export packet to Mazovia orders");
    if (!ok) break;
    const double written = static_cast<double>(std::filesystem::file_size(orders) +
                                               std::filesystem::file_size(dir / "kontrah_orders.txt"));
    std::printf("%-34s %7ld records %8.1f MB written\n", "", n, written / 1e6);
  }
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
