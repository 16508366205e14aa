// The statement import against its literal form (LiteralImport.h), byte for
// byte: the packet, the error text, and the message of a failure. The inputs
// are the samples, files like the speed comparison's, statements put
// together at random and such statements damaged at random.
//
// The environment can ask for more:
//   STMTIMPORT_COMPARISON_COUNT=N      N random statements (each also damaged
//                                      four times) instead of the few here
//   STMTIMPORT_COMPARISON_SEED=S       another sequence of them
//   STMTIMPORT_COMPARISON_LARGE=1      also a side-by-side file of 5 MiB
//   STMTIMPORT_REFERENCE_PLUGIN=PATH   also a build of the plug-in kept from
//                                      before a change, through its ReadFromFile
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <dlfcn.h>
#endif
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SysString.h"
#include "framework/ExportContract.h"
#include "framework/PersistExports.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "plugins/stmtimport/ExportedImport.h"
#include "plugins/stmtimport/LiteralImport.h"
#include "plugins/stmtimport/StatementSamples.h"
#include "stmtimport/C_Mt94x.h"

namespace {

using literal::ImportOutcome;

// An unset or empty variable gives the fallback; any other text goes to std::stoull, which throws
// on text that is not a number.
size_t FromEnvironment(const char* name, size_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::stoull(value) : fallback;
}

using exported::FileNameOf;
using exported::ImportThroughTheExport;
using exported::Outcome;

// A build of the plug-in kept from before a change.
class ReferencePlugin {
 public:
  explicit ReferencePlugin(const char* path) {
    // With no path the handles stay null and Loaded() is false, so Compare never uses the
    // reference plug-in.
    if (path == nullptr || *path == '\0') return;
#if defined(_WIN32)
    ADD_FAILURE() << "a reference plug-in is compared on Linux only";
#else
    // RTLD_NOW resolves every symbol at load time, so a broken build fails here and not during a
    // comparison. RTLD_LOCAL keeps the plug-in's symbols from resolving libraries loaded after it.
    handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      ADD_FAILURE() << "cannot load the reference plug-in: " << dlerror();
      return;
    }
    // A symbol that is not found leaves its pointer null; Loaded() requires both.
    read_ = reinterpret_cast<ReadFn>(dlsym(handle_, "ReadFromFile"));
    lastFailure_ = reinterpret_cast<FailureFn>(dlsym(handle_, "GetLastFailure"));
#endif
  }
  // Copying is deleted so each handle is closed exactly once, by the destructor.
  ReferencePlugin(const ReferencePlugin&) = delete;
  ReferencePlugin& operator=(const ReferencePlugin&) = delete;
  ~ReferencePlugin() {
#if !defined(_WIN32)
    if (handle_ != nullptr) dlclose(handle_);
#endif
  }
  bool Loaded() const { return read_ != nullptr && lastFailure_ != nullptr; }

  ImportOutcome Import(const std::string& path) const {
    BSTR fileName = FileNameOf(path);
    BSTR xml = nullptr;
    BSTR errors = nullptr;
    // ReadFromFile takes no lookup mode, which is why Compare uses the reference only for mode 1.
    // The failure is then fetched from GetLastFailure, converted, freed, and passed to Outcome,
    // which also frees packet and errors.
    read_(fileName, &xml, &errors);
    SysFreeString(fileName);
    BSTR failure = nullptr;
    lastFailure_(&failure);
    const std::string message = rtl::WideToAnsi(std::u16string_view(failure, SysStringLen(failure)));
    SysFreeString(failure);
    return Outcome(xml, errors, message);
  }

 private:
  using ReadFn = void (*)(BSTR, BSTR*, BSTR*);
  using FailureFn = void (*)(BSTR*);
  void* handle_ = nullptr;
  ReadFn read_ = nullptr;
  FailureFn lastFailure_ = nullptr;
};

// Bytes as C++ would write them, for a message.
std::string Shown(std::string_view bytes, size_t most = 3000) {
  std::string out;
  for (const char c : bytes.substr(0, most)) {
    const auto b = static_cast<unsigned char>(c);
    // Printable ASCII is copied and a backslash is doubled; every other byte becomes \xNN, so
    // "\r\n" shows as "\x0D\x0A".
    if (c == '\\') {
      out += "\\\\";
    } else if (b >= 32 && b < 127) {
      out += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", b);
      out += escape;
    }
  }
  // At most `most` bytes are shown; "..." marks a cut.
  if (bytes.size() > most) out += "...";
  return out;
}

// Where two texts part, with some text around it.
std::string Difference(std::string_view expected, std::string_view actual) {
  // at ends as the length of the common prefix; when one text is a prefix of the other, it is the
  // shorter one's length.
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  // Context starts up to 200 bytes before the difference: at = 1000 shows bytes 800 to 1199 of
  // each text, and at = 50 shows from byte 0.
  const size_t from = at > 200 ? at - 200 : 0;
  return "first difference at byte " + std::to_string(at) + "\n  literal: " +
         Shown(expected.substr(from, 400)) + "\n  import:  " + Shown(actual.substr(from, 400));
}

class ImportComparison : public testing::Test {
 protected:
  void SetUp() override {
    // One file per process, rewritten for every comparison and removed in TearDown.
    file_ = (std::filesystem::temp_directory_path() / ("import_comparison_" + std::to_string(::getpid()))).string();
  }
  void TearDown() override {
    std::filesystem::remove(file_);
    std::printf("%zu statements compared: %zu ended by a failure, the others gave %zu records and %zu refusals\n",
                compared_, failures_, records_, refusals_);
  }

  // Plain writing: the test writes thousands of files and needs no safe replacement.
  void WriteFile(const std::string& bytes) const {
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    ASSERT_TRUE(out) << "cannot write " << file_;
  }

  // The search resumes one byte after each find, so overlapping matches count too.
  static size_t Occurrences(std::string_view text, std::string_view mark) {
    size_t count = 0;
    for (size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, at + 1)) ++count;
    return count;
  }

  // One statement through both; false once too many have differed.
  bool Compare(const std::string& what, const std::string& bytes, int accountLookupMode = 1) {
    WriteFile(bytes);
    // The literal form reads the bytes in memory, while the export reads the file written just
    // before.
    const ImportOutcome expected = literal::ImportStatement(bytes, accountLookupMode);
    if (expected.failed) {
      ++failures_;
    } else {
      // Each packet record starts with "<ROW ", and each refusal line in the errors is preceded by
      // "\r".
      records_ += Occurrences(expected.packet, "<ROW ");
      refusals_ += Occurrences(expected.errors, "\r");
    }
    const ImportOutcome actual = ImportThroughTheExport(file_, accountLookupMode);
    ++compared_;
    Check(what, bytes, accountLookupMode, expected, actual, "import");
    if (accountLookupMode == 1 && reference_.Loaded())
      Check(what, bytes, accountLookupMode, expected, reference_.Import(file_), "reference plug-in");
    // After five differences every caller stops, so a broken import reports a few cases instead of
    // thousands.
    return differences_ < 5;
  }

  void Check(const std::string& what, const std::string& bytes, int mode, const ImportOutcome& expected,
             const ImportOutcome& actual, const char* who) {
    // The report lists only the parts that differ: failure, errors, packet, then the whole input.
    if (expected == actual) return;
    ++differences_;
    std::string report = what + " (lookup mode " + std::to_string(mode) + "), the " + who + " differs:";
    if (expected.failed != actual.failed || expected.failure != actual.failure)
      report += "\n failure: literal '" + Shown(expected.failure) + "', " + who + " '" + Shown(actual.failure) + "'";
    if (expected.errors != actual.errors) report += "\n errors: " + Difference(expected.errors, actual.errors);
    if (expected.packet != actual.packet) report += "\n packet: " + Difference(expected.packet, actual.packet);
    ADD_FAILURE() << report << "\n input: " << Shown(bytes);
  }

  std::string file_;
  // Built when the fixture is constructed, so the plug-in is loaded once per test and unloaded
  // with the fixture.
  ReferencePlugin reference_{std::getenv("STMTIMPORT_REFERENCE_PLUGIN")};
  size_t compared_ = 0;
  size_t differences_ = 0;
  size_t failures_ = 0;
  size_t records_ = 0;
  size_t refusals_ = 0;
};

TEST_F(ImportComparison, TheSamplesAndTheSpeedComparisonsFile) {
  const std::filesystem::path roots[] = {std::filesystem::path(BANK_FIXTURES) / "stmtimport",
                                         std::filesystem::path(BANK_FIXTURES) / ".." / ".." / "samples"};
  for (const auto& root : roots) {
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
      if (entry.path().extension() != ".sta") continue;
      // Every sample is compared in lookup modes 0, 1 and 2.
      for (int mode = 0; mode < 3; ++mode) Compare(entry.path().filename().string(), rtl::ReadFileBytes(entry.path().string()), mode);
    }
  }
  Compare("the side-by-side file of 0.3 MiB", samples::SideBySideStatement(0.3));
  if (FromEnvironment("STMTIMPORT_COMPARISON_LARGE", 0) != 0)
    Compare("the side-by-side file of 5 MiB", samples::SideBySideStatement(5));
  // Fails when the directories gave too few samples for the comparison to mean much.
  EXPECT_GT(compared_, 12u);
}

TEST_F(ImportComparison, RandomStatementsWholeAndDamaged) {
  const size_t count = FromEnvironment("STMTIMPORT_COMPARISON_COUNT", 400);
  const size_t seed = FromEnvironment("STMTIMPORT_COMPARISON_SEED", 1);
  samples::Random random(seed);
  for (size_t n = 0; n < count; ++n) {
    const std::string statement = samples::RandomStatement(random);
    // Every fifth statement (n = 4, 9, …) uses a random lookup mode; all others use mode 1, the
    // only mode also compared with the reference plug-in.
    const int mode = n % 5 == 4 ? static_cast<int>(random.Below(3)) : 1;
    // A false result means too many differences; the test returns at once.
    if (!Compare("random statement " + std::to_string(n) + " of seed " + std::to_string(seed), statement, mode)) return;
    for (int damage = 0; damage < 4; ++damage) {
      if (!Compare("damaged statement " + std::to_string(n) + "." + std::to_string(damage) + " of seed " +
                       std::to_string(seed),
                   samples::Mutated(statement, random), mode))
        return;
    }
  }
}

}  // namespace
