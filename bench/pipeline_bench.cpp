// Throughput of the import pipeline with a format class that accepts every
// record text and appends nothing: about 10 MB and 100 MB of generated
// statement-like lines, cut at line ends and cut at ":61:" with the line feeds
// marked. Equal MB/s at both sizes means the pipeline grows linearly.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "framework/C_DLLBankImportExportPersist.h"
#include "lib/JPolish.h"
#include "platform/Files.h"

namespace {

using Clock = std::chrono::steady_clock;

class AcceptEverything : public bank::TDLLBankImportExportPersist {
 public:
  long records = 0;
  bool ImportLine(std::string_view, rtl::TClientDataSet&, std::string_view) override {
    ++records;
    return true;
  }
};

std::string Statement(size_t bytes) {
  std::string text = ":20:STMT\r\n:25:PL61109010140000071219812874\r\n:28C:00012/001\r\n:60F:C100101PLN1000,00\r\n";
  for (long i = 0; text.size() < bytes; ++i) {
    text += ":61:1001040104D" + std::to_string(100 + i % 900) + ",00NTRFNONREF//" + std::to_string(i) + "\r\n";
    text += ":86:020^00PRZELEW^20FV/" + std::to_string(i) + "/2024^3010901014^32ODBIORCA SP. Z O.O.\r\n";
  }
  return text + ":62F:C100131PLN1000,00\r\n";
}

void Run(const std::string& file, size_t size, const char* how, const std::string& separator, uint8_t mark) {
  AcceptEverything format;
  format.RecordSeparator = separator;
  format.MarkLineFeeds = mark;
  rtl::WideString xml, errors;
  const auto start = Clock::now();
  format.ImportFromFile(file, xml, errors);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double mb = static_cast<double>(size) / 1e6;
  std::printf("%7.1f MB, %-26s %8ld records: %7.1f MB/s %10.0f records/s\n", mb, how, format.records, mb / seconds,
              static_cast<double>(format.records) / seconds);
}

}  // namespace

int main() {
  bank::BuildCodePageTables();
  const std::string file = (std::filesystem::temp_directory_path() / ("pipeline_bench_" + std::to_string(::getpid()))).string();
  for (const size_t size : {size_t{10'000'000}, size_t{100'000'000}}) {
    const std::string text = Statement(size);
    rtl::WriteFileBytes(file, text);
    Run(file, text.size(), "one record per line", "", 0);
    Run(file, text.size(), "cut at :61:, (x) marks", ":61:", 1);
  }
  std::filesystem::remove(file);
  bank::FreeCodePageTables();
}
