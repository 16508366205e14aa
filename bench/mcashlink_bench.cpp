// Throughput of the payment exchange plug-in through its exports, as a host
// calls them: WriteToFile with packets of 10,000 and 100,000 payments in
// PLN (Elixir-O lines) and in EUR (MT100 messages), and ReadFromFile with
// Elixir-O files of the same sizes. Equal rates at both sizes mean the
// roads grow linearly.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "PluginBench.h"
#include "platform/Files.h"

int main() {
  const bench::Plugin plugin("mcashlink");
  if (!plugin.Loaded()) return 2;

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mcashlink_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string elixir = (dir / "elixir.txt").string();
  const std::string mt100 = (dir / "mt100.txt").string();
  const std::string returned = (dir / "returned.txt").string();
  bool ok = true;
  for (const long n : {10'000L, 100'000L}) {
    ok = ok && bench::TimeExport(plugin, bench::PaymentsPacket(n, "PLN"), elixir, n, "export PLN packet to Elixir-O");
    ok = ok && bench::TimeExport(plugin, bench::PaymentsPacket(n, "EUR"), mt100, n, "export EUR packet to MT100");
    if (!ok) break;
    // The bank's answer: every exported line with one more field.
    std::string lines = rtl::ReadFileBytes(elixir);
    std::string answer;
    answer.reserve(lines.size() + static_cast<size_t>(n) * 8);
    for (size_t start = 0, end; (end = lines.find("\r\n", start)) != std::string::npos; start = end + 2)
      answer.append(lines, start, end - start).append(",\"OK\"\r\n");
    rtl::WriteFileBytes(returned, answer);
    ok = ok && bench::TimeImport(plugin, returned, n, "import Elixir-O file", false);
  }
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
