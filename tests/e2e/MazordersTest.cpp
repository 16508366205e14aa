// The Mazovia order plug-in from end to end: the sample exported through
// bankhost to both files, the messages in their order, and the packets and
// names that fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/Host.h"

namespace {

using e2e::kWriteFailure;
using e2e::RunHost;

const std::string kSamples = BANK_SAMPLES;
const std::string kExpected = std::string(BANK_FIXTURES) + "/mazorders/";

// The sample packet with a change made to its text.
std::string Sample(const std::string& from, const std::string& to) {
  return e2e::Replaced(e2e::ReadFile(kSamples + "/orders-mazovia.xml"), from, to);
}

TEST(Mazorders, ExportsTheOrderAndCounterpartyFiles) {
  const e2e::TempDir dir;
  const auto run = RunHost({"export", "mazorders", kSamples + "/orders-mazovia.xml", dir.File("orders.txt")});
  EXPECT_EQ(run.status, 0) << run.err;
  // One message: the counterparty file is written silently.
  EXPECT_EQ(run.err, "Dane zostały zapisane do pliku\n" + dir.File("orders.txt") + "\n");
  EXPECT_EQ(e2e::ReadFile(dir.File("orders.txt")), e2e::ReadFile(kExpected + "orders-mazovia.txt"));
  EXPECT_EQ(e2e::ReadFile(dir.File("kontrah_orders.txt")), e2e::ReadFile(kExpected + "kontrah_orders-mazovia.txt"));
}

// An order file whose name is also a folder of its path: the counterparty
// file stays beside it.
TEST(Mazorders, TheCounterpartyFileStaysInTheOrderFilesFolder) {
  const e2e::TempDir dir;
  std::filesystem::create_directories(dir.File("1"));
  const auto run = RunHost({"export", "mazorders", kSamples + "/orders-mazovia.xml", dir.File("1/1")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(e2e::ReadFile(dir.File("1/kontrah_1")), e2e::ReadFile(kExpected + "kontrah_orders-mazovia.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("kontrah_1")));
}

TEST(Mazorders, FileFailuresAreToldInTheirOrder) {
  const e2e::TempDir dir;
  std::filesystem::create_directories(dir.File("folder"));
  e2e::WriteFile(dir.File("?????.txt"), "the user's own file");
  const struct {
    std::string name, messages;
  } cases[] = {
      {dir.File("no/such/dir/orders.txt"), kWriteFailure + kWriteFailure},
      {"", "Nie zdefiniowano pliku do zapisu\n" + kWriteFailure},
      {dir.File("folder/"), kWriteFailure + kWriteFailure},
      {dir.File("folder"), kWriteFailure},                     // and no counterparty file kontrah_folder
      {dir.File("Отчёт.txt"), kWriteFailure + kWriteFailure},  // a name outside Windows-1250 reaches no file
  };
  for (const auto& c : cases) {
    const auto run = RunHost({"export", "mazorders", kSamples + "/orders-mazovia.xml", c.name});
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.err, c.messages) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("no")));
  EXPECT_EQ(e2e::ReadFile(dir.File("?????.txt")), "the user's own file");
  EXPECT_FALSE(std::filesystem::exists(dir.File("kontrah_folder")));
}

// A packet that cannot be read fails through GetLastFailure, with no message
// and no file.
TEST(Mazorders, PacketFailures) {
  const e2e::TempDir dir;
  e2e::WriteFile(dir.File("no-currency.xml"), Sample("WalutaStr", "Currency"));
  e2e::WriteFile(dir.File("nan.xml"), Sample("CPozostalo=\"89.9\"", "CPozostalo=\"NAN\""));
  e2e::WriteFile(dir.File("empty.xml"), "");
  e2e::WriteFile(dir.File("broken.xml"), "<DATAPACKET Version=\"2.0\"><METADATA>");
  const struct {
    std::string packet, failure;
  } cases[] = {
      {"no-currency.xml", "Field 'WalutaSTr' not found"},
      {"nan.xml", ""},
      {"empty.xml", "Invalid data packet: the packet is empty"},
      {"broken.xml", ""},
  };
  for (const auto& c : cases) {
    const auto run = RunHost({"export", "mazorders", dir.File(c.packet), dir.File("out.txt")});
    EXPECT_EQ(run.status, 1) << c.packet;
    EXPECT_EQ(run.err.rfind("bankhost: the plug-in reported a failure: " + c.failure, 0), 0u) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt"))) << c.packet;
    EXPECT_FALSE(std::filesystem::exists(dir.File("kontrah_out.txt"))) << c.packet;
  }

  // Without records no field is read: both files hold their headers.
  std::string packet = Sample("WalutaStr", "Currency");
  packet.erase(packet.find("<ROWDATA>") + 9, packet.find("</ROWDATA>") - packet.find("<ROWDATA>") - 9);
  e2e::WriteFile(dir.File("no-rows.xml"), packet);
  const auto run = RunHost({"export", "mazorders", dir.File("no-rows.xml"), dir.File("out.txt")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(e2e::ReadFile(dir.File("out.txt")), "Zlecenia|MAZOVIA\r\n");
  EXPECT_EQ(e2e::ReadFile(dir.File("kontrah_out.txt")), "Kontrahenci|MAZOVIA\r\n");
}

}  // namespace
