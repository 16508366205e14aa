// TMultiCash's export: the layout the first record chooses, whole files of
// Elixir-O lines and of MT100 messages behind the control header, and the
// packets that cannot be exported.
#include "mcashlink/C_multi.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FailureMessage.h"
#include "formats/Payments.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/MessageSink.h"
#include "platform/Regional.h"

namespace bank {
namespace {

using test::kDomesticLine;
using test::PacketOf;
using test::Payment;

std::string A(std::string_view utf8) { return rtl::Utf8ToAnsi(utf8); }

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The control header as the clock of the tests writes it, for an ordering
// party that wraps into two lines.
std::string Header(std::string_view sum, int count) {
  return Joined({":01:REF240220140509", ":02:" + std::string(sum), ":03:" + std::to_string(count), ":04:",
                 ":05:FIRMA ABC ul. Dluga 5 00-950\r\nWarszawa   \r\n", ":07:24022014.PLA"});
}

Payment Amount(Payment payment, double amount) {
  payment.amount = amount;
  return payment;
}

class MultiCashExport : public testing::Test {
 protected:
  void SetUp() override {
    rtl::ResetFormatSettings();
    rtl::SetClock([] { return rtl::EncodeDate(2024, 2, 20) + rtl::EncodeTime(14, 5, 9, 500); });
    dir_ = std::filesystem::temp_directory_path() / ("mcashlink_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    previousSink_ = rtl::SetMessageSink([this](std::string_view text) { messages.emplace_back(text); });
  }
  void TearDown() override {
    rtl::SetMessageSink(previousSink_);
    std::filesystem::remove_all(dir_);
    rtl::SetClock({});
    rtl::ResetFormatSettings();
  }

  // The file that the export of the packet writes, as WriteToFile runs it.
  std::string Export(const std::string& packet, const std::function<void(TMultiCash&)>& setUp = {}) {
    TMultiCash format;
    format.KeepNameLines = false;
    if (setUp) setUp(format);
    const std::string name = (dir_ / "out.txt").string();
    format.LoadFromXML(rtl::AnsiToWide(packet));
    format.SaveToFile(name);
    return rtl::ReadFileBytes(name);
  }

  // The message the export of the packet fails with; nothing must be written.
  std::string Failure(const std::string& packet) {
    const std::string name = (dir_ / "failed.txt").string();
    const std::string failure = test::FailureMessage([&] { Export(packet); });
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_TRUE(messages.empty());
    return failure;
  }

  std::vector<std::string> messages;
  std::filesystem::path dir_;

 private:
  rtl::MessageSink previousSink_;
};

TEST_F(MultiCashExport, ConstructionSetsTheExchangeDefaults) {
  const TMultiCash format;
  EXPECT_TRUE(format.KeepNameLines);
  EXPECT_FALSE(format.ForeignViaElixir);
  EXPECT_EQ(format.RecordSeparator, "");
  EXPECT_EQ(format.HeaderDate, "");
  EXPECT_EQ(format.MarkLineFeeds, 0);
  EXPECT_EQ(format.PersistTag, "DLLBankPersist-1.0");
}

// First record in PLN: one Elixir-O line per record, whatever the currency
// of the later records, and the saved message.
TEST_F(MultiCashExport, DomesticFileIsOneElixirLinePerRecord) {
  Payment second = Payment::Domestic();
  second.amount = 1;
  second.texts["WalutaStr"] = "EUR";
  const std::string file = Export(PacketOf({Payment::Domestic(), second}));
  EXPECT_EQ(file, Joined({std::string(kDomesticLine), std::string(kDomesticLine).replace(13, 6, "100")}));
  EXPECT_EQ(messages, std::vector<std::string>{A("Dane zostały zapisane do pliku\r") + (dir_ / "out.txt").string()});
}

// First record in EUR, second in PLN with a negative amount and empty
// packet-only fields: the header, then both records as MT100 messages.
TEST_F(MultiCashExport, ForeignFileIsTheControlHeaderAndOneMessagePerRecord) {
  Payment second = Payment::Domestic();
  second.amount = -100.10;
  const std::string secondMessage =
      "{1:F0110901014xxxx0001000001}{2:I100xxxxxxxxxxxxN1}{4:\r\n"
      ":20:REFERENCJE\r\n"
      ":32A:240131PLN100,10\r\n"
      ":50:FIRMA ABC ul. Dluga 5 00-950\r\n"
      "Warszawa   \r\n"
      ":52D:61109010140000071219812874\r\n"
      "61109010140000071219812874\r\n"
      "PLN100,10\r\n"
      "A60             PL\r\n"  // an empty ISOKraju, one blank, the bank country
      ":57A:\r\n"
      ":59:/27114020040000300201355387\r\n"
      "Jan Kowalski ul. Polna 1 Warszawa \r\n"  // the wrap's last blanks spill onto a line of their own
      "   \r\n"
      ":70:FV 12/2007   \r\n"
      ":71A:BN1\r\n"
      ":72:00 00 00 00\r\n"
      "\r\n"
      "-}$";
  const std::string file = Export(PacketOf({Payment::Foreign(), second}));
  EXPECT_EQ(file, Header("1134,46", 2) + test::ForeignMessage() + "\r\n" + secondMessage + "\r\n");
}

// The first record's currency decides for the whole file, compared exactly.
TEST_F(MultiCashExport, FirstCurrencyChoosesTheLayout) {
  const struct {
    const char* currency;
    bool messages;
  } cases[] = {{"PLN", false}, {"", false}, {"EUR", true}, {"pln", true}, {" PLN", true}, {"PL", true}};
  for (const auto& c : cases) {
    Payment first = Payment::Foreign();
    first.texts["WalutaStr"] = c.currency;
    const std::string file = Export(PacketOf({first, Payment::Foreign()}));
    EXPECT_EQ(file.rfind(":01:REF", 0) == 0, c.messages) << '"' << c.currency << '"';
    EXPECT_EQ(file.rfind("110,", 0) == 0, !c.messages) << '"' << c.currency << '"';
  }
}

TEST_F(MultiCashExport, ControlSumAndMessageAmounts) {
  const struct {
    std::vector<double> amounts;
    char separator;
    std::string sum;
    std::vector<std::string> amountLines;  // the currency-and-amount line of each message
  } cases[] = {
      {{100.10, 50.25}, ',', "150,35", {"EUR100,10", "EUR50,25"}},
      {{100.10, 50.25}, '.', "150.35", {"EUR100,10", "EUR50,25"}},
      {{10, -25}, ',', "15,00", {"EUR10,00", "EUR25,00"}},  // the absolute value of the signed sum
      {{0.005, 0.004}, ',', "0,01", {"EUR0,01", "EUR0,00"}},  // half away from zero, sum and amounts alike
      {{-0.004}, ',', "0,00", {"EUR0,00"}},
      {{1234567.891}, '.', "1234567.89", {"EUR1234567,89"}},  // no grouping
      {{1e15, 1e15}, ',', "2000000000000000,00", {"EUR1000000000000000,00", "EUR1000000000000000,00"}},
      // Large payments keep their cents, in the message and in the control sum.
      {{10000000000000.01}, ',', "10000000000000,01", {"EUR10000000000000,01"}},
      {{123456789012345.67}, ',', "123456789012345,67", {"EUR123456789012345,67"}},
      // The layout gives amounts no width: every digit is written.
      {{1.7e308}, ',', "17" + std::string(307, '0') + ",00", {"EUR17" + std::string(307, '0') + ",00"}},
  };
  for (const auto& c : cases) {
    rtl::FormatSettings().DecimalSeparator = c.separator;
    std::vector<Payment> payments;
    for (double amount : c.amounts) {
      payments.push_back(Payment::Foreign());
      payments.back().amount = amount;
    }
    const std::string file = Export(PacketOf(payments));
    EXPECT_NE(file.find("\r\n:02:" + c.sum + "\r\n:03:" + std::to_string(c.amounts.size()) + "\r\n"),
              std::string::npos)
        << c.sum;
    size_t at = 0;
    for (const std::string& line : c.amountLines) {
      at = file.find("\r\n" + line + "\r\nA60", at);
      EXPECT_NE(at, std::string::npos) << line;
      ++at;
    }
  }
}

// Items 1 and 6 each read the clock: an export across a full hour shows both hours.
TEST_F(MultiCashExport, HeaderItemsReadTheClockEachTime) {
  std::vector<rtl::TDateTime> times = {rtl::EncodeDate(2024, 12, 31) + rtl::EncodeTime(23, 59, 59, 999),
                                       rtl::EncodeDate(2025, 1, 1)};
  size_t next = 0;
  rtl::SetClock([&] { return times[std::min(next++, times.size() - 1)]; });
  const std::string file = Export(PacketOf({Payment::Foreign()}));
  EXPECT_EQ(file.rfind(":01:REF241231235959\r\n", 0), 0u);
  EXPECT_NE(file.find("\r\n:07:25010100.PLA\r\n"), std::string::npos);
  EXPECT_EQ(next, 2u);
}

// The ordering party of the header: line 1 always, lines 2 to 4 only when
// not empty, each with its own CR LF; folded, without double quotes, not cut.
TEST_F(MultiCashExport, OrderingPartyItem) {
  const struct {
    std::map<std::string, std::string> texts;
    std::string item;
  } cases[] = {
      {{{"NaszaNazwa", "ABC"}, {"NaszAdres", "Polna 1"}, {"NaszZipCode", "00-001"}, {"NaszeMiasto", "Łódź"}},
       ":05:ABC Polna 1 00-001 Lodz   \r\n"},
      {{{"NaszaNazwa", "Przedsiębiorstwo \"Handlowo-Usługowe\" ABC Spółka z ograniczoną odpowiedzialnością"},
        {"NaszAdres", "ul. Marszałkowska 140/12"},
        {"NaszZipCode", "00-061"},
        {"NaszeMiasto", "Warszawa"}},
       ":05:Przedsiebiorstwo Handlowo-Uslugowe\r\nABC  Spolka z ograniczona\r\nodpowiedzialnoscia  ul.\r\n"
       "Marszalkowska  140/12 00-061\r\n"},
      {{{"NaszaNazwa", "Zakład_Produkcyjno_Handlowy_Bogdan_Kowalski_i_Wspólnicy"},
        {"NaszAdres", ""},
        {"NaszZipCode", ""},
        {"NaszeMiasto", ""}},
       ":05:Zaklad_Produkcyjno_Handlowy_Bogdan_Kowalski_i_Wspolnicy\r\n   \r\n"},
      {{{"NaszaNazwa", ""}, {"NaszAdres", ""}, {"NaszZipCode", ""}, {"NaszeMiasto", ""}}, ":05:   \r\n"},
  };
  for (const auto& c : cases) {
    Payment p = Payment::Foreign();
    for (const auto& [name, value] : c.texts) p.texts[name] = value;
    const std::string file = Export(PacketOf({p}));
    EXPECT_NE(file.find("\r\n:04:\r\n" + c.item + "\r\n:07:"), std::string::npos) << c.item;
  }
}

TEST_F(MultiCashExport, ForeignViaElixirWritesForeignElixirLinesWithoutHeader) {
  Payment second = Payment::Foreign();
  second.texts["WalutaStr"] = "PLN";
  const std::string file =
      Export(PacketOf({Payment::Foreign(), second}), [](TMultiCash& format) { format.ForeignViaElixir = true; });
  const std::string body =
      R"(,20240131,123456,10901014,0,"PL61109010140000071219812874","",)"
      R"("FIRMA ABC   ||ul. Dluga 5|00-950 Warszawa","Müller GmbH, Hauptstraße 1, 50667|Köln   ||",)"
      R"(0,DE893704,"Faktura 1/2024  |||","","","51")";  // only Polish letters fold
  EXPECT_EQ(file, A(Joined({"410" + body + R"(,"REF:20240220140509|WAL:EUR;  KURSBRE:T;DE|DE/SCOBADEFFXXX|DE")",
                            "410" + body + R"(,"REF:20240220140509|WAL:PLN;  KURSBRE:T;DE|DE/SCOBADEFFXXX|DE")"})));
  // A PLN file stays domestic.
  EXPECT_EQ(Export(PacketOf({Payment::Domestic()}), [](TMultiCash& format) { format.ForeignViaElixir = true; }),
            Joined({std::string(kDomesticLine)}));
}

// With KeepNameLines on, as constructed, the beneficiary block keeps the
// name's lines and the street and place apart.
TEST_F(MultiCashExport, ConstructedObjectKeepsNameLines) {
  Payment p = Payment::Domestic();
  p.texts["kontrahnazwa"] = "Jan Kowalski\r\nFirma Budowlana";
  const std::string file = Export(PacketOf({p}), [](TMultiCash& format) { format.KeepNameLines = true; });
  EXPECT_NE(file.find(R"(,"Jan Kowalski|Firma Budowlana|ul. Polna 1|00-001 Warszawa",)"), std::string::npos) << file;
}

// Nothing in a text is validated or escaped: every byte value passes into
// both layouts without harm.
TEST_F(MultiCashExport, TextsWithEveryByteValue) {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  for (const char* currency : {"PLN", "EUR"}) {
    Payment p = Payment::Foreign();
    for (auto& [name, value] : p.texts)
      if (name != "WalutaStr") value = rtl::AnsiToUtf8(bytes);
    p.texts["WalutaStr"] = currency;
    const std::string file = Export(PacketOf({p, p}));
    if (std::string_view(currency) == "PLN") {
      EXPECT_EQ(file.rfind("110,20240131,123456,", 0), 0u);
      EXPECT_TRUE(file.ends_with(R"(,"","","51")" "\r\n"));
    } else {
      EXPECT_EQ(file.rfind(":01:REF240220140509\r\n:02:2469,12\r\n:03:2\r\n", 0), 0u);
      EXPECT_TRUE(file.ends_with("\r\n:72:00 00 00 00\r\n\r\n-}$\r\n"));
    }
  }
}

TEST_F(MultiCashExport, NoRecordsGiveAnEmptyFile) {
  EXPECT_EQ(Export(PacketOf({})), "");
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(MultiCashExport, PacketsThatCannotBeExported) {
  const struct {
    std::string packet;
    std::string failure;
  } cases[] = {
      {"", "Cannot perform this operation on a closed dataset"},
      {PacketOf({}, {"WalutaStr"}), "Field 'WalutaStr' not found"},
      {PacketOf({Payment::Domestic()}, {"WalutaStr"}), "Field 'WalutaStr' not found"},
      {PacketOf({Payment::Domestic()}, {"CPozostalo"}), "Field 'CPozostalo' not found"},
      {PacketOf({Payment::Domestic()}, {"ISOKrajBanku"}), "Field 'ISOKrajBanku' not found"},
      // The header reads the ordering party before any message is built.
      {PacketOf({Payment::Foreign()}, {"NaszeMiasto"}), "Field 'NaszeMiasto' not found"},
      {PacketOf({Payment::Foreign()}, {"swift"}), "Field 'swift' not found"},
      {PacketOf({Payment::Foreign()}, {"OplatyKosztow"}), "Field 'OplatyKosztow' not found"},
      // Amounts that the file cannot show as they are.
      {PacketOf({Amount(Payment::Domestic(), 1e13)}),
       "The amount 1000000000000000 is longer than the 15 characters of its field"},
      {PacketOf({Amount(Payment::Domestic(), 1e307)}), "The amount in grosze INF is not a finite number"},
      {PacketOf({Amount(Payment::Foreign(), 1e308), Amount(Payment::Foreign(), 1e308)}),
       "The control sum INF is not a finite number"},
      {PacketOf({Amount(Payment::Foreign(), -1e308), Amount(Payment::Foreign(), -1e308)}),
       "The control sum -INF is not a finite number"},
  };
  for (const auto& c : cases) EXPECT_EQ(Failure(c.packet), c.failure);
  // A packet the data set cannot read fails with the reader's message.
  EXPECT_NE(Failure("<DATAPACKET"), "(nothing raised)");
}

}  // namespace
}  // namespace bank
