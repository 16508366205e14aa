// The euro credit-transfer plug-in from end to end: the sample exported
// through bankhost, the packets and names that fail, and the import it
// does not offer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/Host.h"

namespace {

using e2e::kWriteFailure;
using e2e::RunHost;

// Both folders are fixed at build time; the expected output files sit under eurotransfer/ in the
// fixtures.
const std::string kSamples = BANK_SAMPLES;
const std::string kExpected = std::string(BANK_FIXTURES) + "/eurotransfer/";

// The sample packet with a change made to its text.
std::string Sample(const std::string& from, const std::string& to) {
  return e2e::Replaced(e2e::ReadFile(kSamples + "/payments-eurotransfer.xml"), from, to);
}

TEST(Eurotransfer, ExportsTheSampleLineForLine) {
  const e2e::TempDir dir;
  const auto run = RunHost({"export", "eurotransfer", kSamples + "/payments-eurotransfer.xml", dir.File("sepa.txt")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "Dane zostały zapisane do pliku\n" + dir.File("sepa.txt") + "\n");
  EXPECT_EQ(e2e::ReadFile(dir.File("sepa.txt")), e2e::ReadFile(kExpected + "payments-eurotransfer.txt"));
  // No kontrah_sepa.txt is written beside the output.
  EXPECT_FALSE(std::filesystem::exists(dir.File("kontrah_sepa.txt")));
}

TEST(Eurotransfer, FileFailuresAreToldOnce) {
  const e2e::TempDir dir;
  std::filesystem::create_directories(dir.File("folder"));
  // This is the name the Cyrillic case would reach if each of its five letters became a question
  // mark; the last check shows the export leaves the user's file as it was.
  e2e::WriteFile(dir.File("?????.txt"), "the user's own file");
  const struct {
    std::string name, messages;
  } cases[] = {
      {dir.File("no/such/dir/sepa.txt"), kWriteFailure},
      {"", "Nie zdefiniowano pliku do zapisu\n"},
      {dir.File("folder"), kWriteFailure},
      {dir.File("Отчёт.txt"), kWriteFailure},  // a name outside Windows-1250 reaches no file
  };
  // Each case must produce exactly the one message shown and exit with status 0: a file failure is
  // only shown, not reported as a failure.
  for (const auto& c : cases) {
    const auto run = RunHost({"export", "eurotransfer", kSamples + "/payments-eurotransfer.xml", c.name});
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.err, c.messages) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("no")));
  EXPECT_EQ(e2e::ReadFile(dir.File("?????.txt")), "the user's own file");
}

// A packet that cannot be exported fails through GetLastFailure, with no
// message and no file.
TEST(Eurotransfer, PacketFailures) {
  const e2e::TempDir dir;
  e2e::WriteFile(dir.File("no-account.xml"), Sample("kontrahNrKonta", "Konto"));
  e2e::WriteFile(dir.File("no-bic.xml"), Sample("SWIFTKlienta", "Bic"));
  // The amount becomes "1", forty zeros and ",00", 44 characters in all, which is more than the 35
  // its field allows.
  e2e::WriteFile(dir.File("huge.xml"), Sample("CPozostalo=\"740\"", "CPozostalo=\"1E40\""));
  e2e::WriteFile(dir.File("empty.xml"), "");
  e2e::WriteFile(dir.File("broken.xml"), "<DATAPACKET Version=\"2.0\"><METADATA>");
  const struct {
    std::string packet, failure;
  } cases[] = {
      {"no-account.xml", "Field 'kontrahNrKonta' not found"},
      {"no-bic.xml", "Field 'SWIFTKlienta' not found"},
      {"huge.xml", "The amount 1" + std::string(40, '0') + ",00 is longer than the 35 characters of its field"},
      {"empty.xml", "Invalid data packet: the packet is empty"},
      {"broken.xml", ""},
  };
  for (const auto& c : cases) {
    const auto run = RunHost({"export", "eurotransfer", dir.File(c.packet), dir.File("out.txt")});
    EXPECT_EQ(run.status, 1) << c.packet;
    // rfind at position 0 checks only that the output starts with this text, so for broken.xml,
    // whose failure text is empty, any reported failure passes.
    EXPECT_EQ(run.err.rfind("bankhost: the plug-in reported a failure: " + c.failure, 0), 0u) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt"))) << c.packet;
  }

  // Without records no field is read: the file is empty.
  std::string packet = Sample("kontrahNrKonta", "Konto");
  // Everything between <ROWDATA> (9 characters) and </ROWDATA> is cut out. The renamed account
  // field would otherwise fail, so success here shows that fields are only looked up for records.
  packet.erase(packet.find("<ROWDATA>") + 9, packet.find("</ROWDATA>") - packet.find("<ROWDATA>") - 9);
  e2e::WriteFile(dir.File("no-rows.xml"), packet);
  const auto run = RunHost({"export", "eurotransfer", dir.File("no-rows.xml"), dir.File("out.txt")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(e2e::ReadFile(dir.File("out.txt")), "");
}

TEST(Eurotransfer, ImportIsNotOffered) {
  const e2e::TempDir dir;
  e2e::WriteFile(dir.File("in.txt"), "anything\r\n");
  // An existing file and a missing one get the same refusal, so the import is refused before the
  // file matters.
  for (const std::string& file : {dir.File("in.txt"), dir.File("missing.txt")}) {
    const auto run = RunHost({"import", "eurotransfer", file, "-o", dir.File("packet.xml")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "Ta wersja DLL jeszcze nie obsługuje importu...\n");
  }
}

}  // namespace
