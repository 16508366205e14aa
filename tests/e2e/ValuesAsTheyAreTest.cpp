// Values reach the bank's file as they are: a line break or the format's own
// separator inside a value is neither quoted nor escaped, as in the banks'
// layouts; only the fields that a format cleans lose characters.
#include <gtest/gtest.h>

#include <string>

#include "e2e/Host.h"

namespace {

const std::string kSamples = BANK_SAMPLES;

// Every separator of the formats, a double quote, a CR and a LF, put before
// one field's value in every row of a sample packet.
const std::string kValueInPacket = "A|B,C;D&quot;E&#13;F&#10;G";
const std::string kValue = "A|B,C;D\"E\rF\nG";

TEST(ValuesAsTheyAre, ReachTheFileUnchangedWhereTheFormatDoesNotCleanThem) {
  const struct {
    std::string plugin, sample, field, file, written;
  } cases[] = {
      {"mazorders", "orders-mazovia.xml", "nrdokfin", "out.txt", kValue},
      {"mazorders", "orders-mazovia.xml", "kontrahulica", "kontrah_out.txt", kValue},
      // Elixir-O: the ordering party's address keeps its double quote, the title loses it.
      {"mcashlink", "payments-pln.xml", "NaszAdres", "out.txt", kValue},
      {"mcashlink", "payments-pln.xml", "nrdokfin", "out.txt", "\"A|B,C;DE\rF\nGFV"},
      // MT100: the title's line is broken where the value breaks.
      {"mcashlink", "payments-eur.xml", "nrdokfin", "out.txt", ":70:A|B,C;DE\rF\nGInvoice"},
      {"eurotransfer", "payments-eurotransfer.xml", "nrdokfin", "out.txt", ";" + kValue + "Invoice"},
      {"netorders", "payments-netorders.xml", "nrdokfin", "out.txt", ";" + kValue + "FV"},
      // The quoted fields of textorders lose what is below code 32, quotes and bars.
      {"textorders", "payments-textorders.xml", "nrdokfin", "out.txt", "\"AB,C;DEFGFV 345/2024"},
  };
  for (const auto& c : cases) {
    const e2e::TempDir dir;
    const std::string from = c.field + "=\"";
    e2e::WriteFile(dir.File("packet.xml"),
                   e2e::Replaced(e2e::ReadFile(kSamples + "/" + c.sample), from, from + kValueInPacket));
    const auto run = e2e::RunHost({"export", c.plugin, dir.File("packet.xml"), dir.File("out.txt")});
    ASSERT_EQ(run.status, 0) << c.plugin << ": " << run.err;
    EXPECT_NE(e2e::ReadFile(dir.File(c.file)).find(c.written), std::string::npos) << c.plugin << " " << c.field;
  }
}

}  // namespace
