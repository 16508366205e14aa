// Throughput of the MT940 statement import through the plug-in's export, as
// the host calls it: statements of about 5 MB and 50 MB with realistic
// information texts (sub-fields over several lines, free texts with account
// and title markers, card payments), each imported in a process of its own so
// that its peak memory can be told. Equal MB/s at both sizes means the
// import grows linearly.
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "SysString.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

using ReadFromFileFn = void (*)(BSTR, BSTR*, BSTR*);
using GetLastFailureFn = void (*)(BSTR*);

// Statement lines and information texts in the forms the banks use; the
// Polish letters in code page 852, as the reader expects them.
std::string Cp852(std::string_view utf8) {
  // 852 bytes of the letters that the texts below use.
  std::string out;
  // Each non-ASCII letter used by the three templates in Statement has a case here. Every other
  // character is narrowed to its low byte by the default branch.
  const std::u16string wide = rtl::Utf8ToWide(utf8);
  for (char16_t c : wide) {
    switch (c) {
      case u'Ą':
        out += '\xA4';
        break;
      case u'Ę':
        out += '\xA8';
        break;
      case u'Ł':
        out += '\x9D';
        break;
      case u'Ó':
        out += '\xE0';
        break;
      case u'Ś':
        out += '\x97';
        break;
      case u'Ż':
        out += '\xBD';
        break;
      case u'ł':
        out += '\x88';
        break;
      case u'ó':
        out += '\xA2';
        break;
      default:
        out += static_cast<char>(c);
    }
  }
  return out;
}

// Builds statements, each a header, 200 entries and closing balances, until the text reaches the
// requested size, so it can overshoot by up to one statement. entries is added to and not reset,
// so the caller passes 0 and afterwards holds the total number of :61: lines written.
std::string Statement(size_t bytes, long& entries) {
  // Each template is itself a printf format with one %06ld for the entry number, and its \r\n
  // pairs make the information text span several lines.
  const std::string structured = Cp852(
      "^00PRZELEW ZEWNĘTRZNY PRZYCHODZĄCY^20FAKTURA VAT NR FV/%06ld/2024^21ZA DOSTAWĘ MATERIAŁÓW BUDOWLANYCH\r\n"
      "^22ZGODNIE Z UMOWĄ NR 12/2024^32PRZEDSIĘBIORSTWO HANDLOWE^33UL. PRZEMYSŁOWA 12 00-950 WARSZAWA\r\n"
      "^38PL61109010140000071219812874^62SPÓŁKA Z O.O.^3010901014");
  const std::string freeText = Cp852(
      "PRZELEW WYCHODZĄCY; RACH.: 27 1140 2004 0000 3002 0135 5387; TYTUŁ: CZYNSZ %06ld\r\n"
      "ZA LOKAL UŻYTKOWY; ODBIORCA: SPÓŁDZIELNIA MIESZKANIOWA \"ŁĄKI\"\r\nUL. LIPOWA 3 30-001 KRAKÓW");
  const std::string card =
      Cp852("^00TRANSAKCJA KARTĄ CARD NO.: 4556 XXXX XXXX 1234^20ZAKUPY %06ld^32SKLEP SPOŻYWCZY\r\n^33WARSZAWA^");

  std::string text;
  text.reserve(bytes + 4096);
  // Every formatted piece, the expanded templates included, fits well under 512 bytes; snprintf
  // would truncate rather than overrun.
  char line[512];
  long statement = 0;
  while (text.size() < bytes) {
    ++statement;
    std::snprintf(line, sizeof line,
                  ":20:ST%06ld\r\n:25:/PL61109010140000071219812874\r\n:28C:%05ld/001\r\n:60F:C240101PLN100000,00\r\n",
                  statement, statement % 100000);
    text += line;
    // n runs on across statements, so references stay unique in the whole file.
    for (int i = 0; i < 200; ++i, ++entries) {
      const long n = entries;
      // The four kinds rotate by n % 4. For n = 5, the kind is case 1 and the line is
      // ":61:2401060106D105,05NTRFNONREF//5", since the day is 5 % 28 + 1 = 6 and the amount is
      // 100 + 5 and 5 % 100.
      switch (n % 4) {
        case 0:
          std::snprintf(line, sizeof line, ":61:2401%02ld01%02ldCN%ld,%02ldNTRFNONREF//%ld\r\n", n % 28 + 1, n % 28 + 1,
                        100 + n % 9000, n % 100, n);
          text += line;
          text += ":86:051";
          std::snprintf(line, sizeof line, structured.c_str(), n);
          break;
        case 1:
          std::snprintf(line, sizeof line, ":61:2401%02ld01%02ldD%ld,%02ldNTRFNONREF//%ld\r\n", n % 28 + 1, n % 28 + 1,
                        100 + n % 9000, n % 100, n);
          text += line;
          text += ":86:";
          std::snprintf(line, sizeof line, freeText.c_str(), n);
          break;
        case 2:
          std::snprintf(line, sizeof line, ":61:2401%02ld01%02ldDN%ld,%02ldNTRFNONREF//CARD\r\n", n % 28 + 1,
                        n % 28 + 1, 10 + n % 900, n % 100);
          text += line;
          text += ":86:152";
          std::snprintf(line, sizeof line, card.c_str(), n);
          break;
        default:
          // A reference that hides the amount from the window of the entry.
          std::snprintf(line, sizeof line, ":61:2401%02ld01%02ldC%ld,%02ldNMSCNONREF//X%ld\r\n", n % 28 + 1, n % 28 + 1,
                        100 + n % 9000, n % 100, n);
          text += line;
          text += ":86:073";
          std::snprintf(line, sizeof line, structured.c_str(), n);
          break;
      }
      // Each case leaves its expanded information text in line, which closes the :86: field begun
      // in the switch.
      text += line;
      text += "\r\n";
    }
    // The closing and available balances end each statement before the size check.
    text += ":62F:C240131PLN100000,00\r\n:64:C240131PLN100000,00\r\n";
  }
  return text;
}

// Passed raw through a pipe, so it holds only plain values.
struct Result {
  double seconds = 0;
  long records = 0;
  bool failed = false;
};

// Runs in the child: the plug-in loaded as the host loads it, one import.
Result ImportThroughThePlugin(const std::string& file) {
  Result result;
  // The path is fixed at compile time through BANK_PLUGIN_DIR, and RTLD_NOW makes a missing
  // dependency fail here.
  void* handle = dlopen(BANK_PLUGIN_DIR "/stmtimport.so", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "cannot load the plug-in: %s\n", dlerror());
    result.failed = true;
    return result;
  }
  const auto readFromFile = reinterpret_cast<ReadFromFileFn>(dlsym(handle, "ReadFromFile"));
  const auto getLastFailure = reinterpret_cast<GetLastFailureFn>(dlsym(handle, "GetLastFailure"));
  const std::u16string name = rtl::Utf8ToWide(file);
  BSTR fileName = SysAllocStringLen(name.data(), static_cast<uint32_t>(name.size()));
  BSTR packet = nullptr;
  BSTR errors = nullptr;
  // Only ReadFromFile is timed; loading and name conversion are not.
  const auto start = std::chrono::steady_clock::now();
  readFromFile(fileName, &packet, &errors);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  BSTR failure = nullptr;
  getLastFailure(&failure);
  // A reported failure or any refusal text marks the run failed, but the records are still
  // counted.
  if (failure != nullptr || errors != nullptr) {
    std::fprintf(stderr, "the import failed or refused records\n");
    result.failed = true;
  }
  // Every record is one ROW of the packet.
  const std::u16string_view xml(packet, packet ? SysStringLen(packet) : 0);
  // Searching again from at + 1 counts each "<ROW " once, even back to back.
  for (size_t at = xml.find(u"<ROW "); at != std::u16string_view::npos; at = xml.find(u"<ROW ", at + 1))
    ++result.records;
  SysFreeString(failure);
  SysFreeString(fileName);
  SysFreeString(packet);
  SysFreeString(errors);
  // The plug-in is unloaded only after every BSTR it returned has been released.
  dlclose(handle);
  return result;
}

}  // namespace

// Each size is imported in a forked child, so wait4's peak resident size belongs to that import
// alone. The parent checks that the child sent a full Result, exited with 0, and counted as many
// rows as entries were generated.
int main() {
  const std::string file =
      (std::filesystem::temp_directory_path() / ("stmtimport_bench_" + std::to_string(::getpid()))).string();
  int status = 0;
  for (const size_t size : {size_t{5'000'000}, size_t{50'000'000}}) {
    long entries = 0;
    size_t bytes = 0;
    {
      const std::string text = Statement(size, entries);
      bytes = text.size();
      rtl::WriteFileBytes(file, text);
    }
    int channel[2];
    if (pipe(channel) != 0) return 1;
    const pid_t child = fork();
    // The child closes its read end, sends its Result, and leaves with _exit, which skips exit
    // handlers and stdio flushing inherited from the parent. Its status is 0 only if the whole
    // Result was written and the import did not fail.
    if (child == 0) {
      close(channel[0]);
      const Result result = ImportThroughThePlugin(file);
      const ssize_t written = write(channel[1], &result, sizeof result);
      _exit(written == sizeof result && !result.failed ? 0 : 1);
    }
    // Closing the parent's write end lets read see end of file if the child dies without writing,
    // which leaves received false.
    close(channel[1]);
    Result result;
    const bool received = read(channel[0], &result, sizeof result) == sizeof result;
    close(channel[0]);
    int childStatus = 0;
    rusage usage{};
    wait4(child, &childStatus, 0, &usage);
    // Any mismatch marks the run failed, and the loop still tries the next size.
    if (!received || !WIFEXITED(childStatus) || WEXITSTATUS(childStatus) != 0 || result.records != entries) {
      std::fprintf(stderr, "%.1f MB: the import did not give the %ld records\n", bytes / 1e6, entries);
      status = 1;
      continue;
    }
    const double mb = static_cast<double>(bytes) / 1e6;
    // ru_maxrss is in kilobytes here. For example, 204800 gives 200.0 MB, and for a
    // 50,000,000-byte file the ratio is 204800 × 1024 / 5e7, about 4.2.
    std::printf("%6.1f MB, %7ld records: %7.1f MB/s %10.0f records/s, peak memory %6.1f MB (%.1f x the file)\n", mb,
                result.records, mb / result.seconds, static_cast<double>(result.records) / result.seconds,
                static_cast<double>(usage.ru_maxrss) / 1024.0, static_cast<double>(usage.ru_maxrss) * 1024.0 / bytes);
  }
  // The file is shared by both sizes, so it is removed once at the end.
  std::filesystem::remove(file);
  return status;
}
