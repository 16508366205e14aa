// The seven-field transfer plug-in from end to end: the sample exported
// through bankhost, the packets and names that fail, and the import that
// refuses every line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/Host.h"

namespace {

using e2e::kWriteFailure;
using e2e::RunHost;

// Both folders come from macros the build must define as string literals: sample packets are read
// from kSamples and the expected outputs from kFixtures.
const std::string kSamples = BANK_SAMPLES;
const std::string kFixtures = BANK_FIXTURES;

TEST(Netorders, ExportsTheSampleLineForLine) {
  const e2e::TempDir dir;
  // The exported file must match the fixture byte for byte, so any change in line endings, field
  // order or code page in the plug-in breaks this comparison.
  const auto run = RunHost({"export", "netorders", kSamples + "/payments-netorders.xml", dir.File("net.txt")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "Dane zostały zapisane do pliku\n" + dir.File("net.txt") + "\n");
  EXPECT_EQ(e2e::ReadFile(dir.File("net.txt")), e2e::ReadFile(kFixtures + "/netorders/payments-netorders.txt"));
}

TEST(Netorders, ExportFailures) {
  const e2e::TempDir dir;
  // The sample is copied with its dataplatnosci field renamed to Termin, so the plug-in misses the
  // field it needs and fails before writing anything.
  e2e::WriteFile(dir.File("no-date.xml"),
                 e2e::Replaced(e2e::ReadFile(kSamples + "/payments-netorders.xml"), "dataplatnosci", "Termin"));
  e2e::WriteFile(dir.File("empty.xml"), "");
  // An empty failure means the plug-in handled the case itself: the host exits 0 and messages is
  // the exact text in run.err. Otherwise the host exits 1 and wraps the failure in its own prefix.
  const struct {
    std::string packet, name, failure, messages;
  } cases[] = {
      {"no-date.xml", dir.File("out.txt"), "Field 'dataplatnosci' not found", ""},
      {"empty.xml", dir.File("out.txt"), "Invalid data packet: the packet is empty", ""},
      {kSamples + "/payments-netorders.xml", "", "", "Nie zdefiniowano pliku do zapisu\n"},
      {kSamples + "/payments-netorders.xml", dir.File("no/such/dir/net.txt"), "", kWriteFailure},
      {kSamples + "/payments-netorders.xml", dir.File("Отчёт.txt"), "", kWriteFailure},
  };
  for (const auto& c : cases) {
    // Bare names are the files written into dir above, and names with a slash, such as the sample
    // path, are used as given.
    const std::string packetFile = c.packet.find('/') == std::string::npos ? dir.File(c.packet) : c.packet;
    const auto run = RunHost({"export", "netorders", packetFile, c.name});
    if (c.failure.empty()) {
      EXPECT_EQ(run.status, 0) << c.packet;
      EXPECT_EQ(run.err, c.messages) << c.name;
    } else {
      EXPECT_EQ(run.status, 1) << c.packet;
      EXPECT_EQ(run.err, "bankhost: the plug-in reported a failure: " + c.failure + "\n");
    }
  }
  // This is checked after the loop because both failing packets name out.txt. The path under
  // no/such/dir must not have created its folders either.
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("no")));
}

// Every line is refused: an empty record set, and every line after the first reported.
TEST(Netorders, ImportGivesAnEmptyPacketAndTheRefusedLines) {
  const e2e::TempDir dir;
  // Each import case, whether it refuses lines or has none, must write this same empty record set.
  const std::string emptyPacket = e2e::ReadFile(kFixtures + "/packets/import_empty.xml");
  // The three-line export output is fed back in; only this case yields error text, while the
  // single seven-field line and the empty file give none.
  e2e::WriteFile(dir.File("three.txt"), e2e::ReadFile(kFixtures + "/netorders/payments-netorders.txt"));
  e2e::WriteFile(dir.File("one.txt"), "PL61109010140000071219812874;FV 1;10.00;PLN;A;B;C\r\n");
  e2e::WriteFile(dir.File("empty.txt"), "");
  const struct {
    std::string file, errors;
  } cases[] = {
      {"three.txt", "Wystąpiły błędy:\nBłędna struktura w lini 1 z 3\nBłędna struktura w lini 2 z 3\n"},
      {"one.txt", ""},
      {"empty.txt", ""},
  };
  for (const auto& c : cases) {
    // With -o the packet goes to a file, so the comparison does not depend on what run.out holds.
    const auto run = RunHost({"import", "netorders", dir.File(c.file), "-o", dir.File("packet.xml")});
    EXPECT_EQ(run.status, 0) << c.file;
    EXPECT_EQ(run.err, c.errors) << c.file;
    EXPECT_EQ(e2e::ReadFile(dir.File("packet.xml")), emptyPacket) << c.file;
  }

  // Without -o, a missing file is still status 0. The missing-file message is the only text and
  // nothing reaches run.out.
  const auto run = RunHost({"import", "netorders", dir.File("missing.txt")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "Nie odnaleziono pliku \n\"" + dir.File("missing.txt") + "\"\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
