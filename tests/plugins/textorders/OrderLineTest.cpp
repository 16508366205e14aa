// The quoted-field order line: the field rules, the amount, the line of a
// record, the output code pages, and the writer with its settings file.
#include "textorders/OrderLine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FailureMessage.h"
#include "ScopedWindowsDirectory.h"
#include "formats/Payments.h"
#include "lib/JPolish.h"
#include "platform/CodePage.h"
#include "platform/DataPacket.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/MessageSink.h"

namespace bank {
namespace {

using test::PacketOf;
using test::Payment;

std::string A(std::string_view utf8) { return rtl::Utf8ToAnsi(utf8); }

// The example payment: what each piece of the line takes from it.
Payment Example() {
  Payment p;
  p.amount = 1234.5;
  p.texts = {{"kontrahbanknazwa", "Bank A"}, {"kontrahnazwa", "Firma"},        {"kontrahZipcode", "00-001"},
             {"kontrahNazwaMiasta", "Warszawa"}, {"kontrahulica", "Prosta 1"}, {"kontrahbankkonto", "11 2222"},
             {"NaszeKonto", "33 4444"},     {"nrdokfin", "Faktura 1/2012"},  {"WalutaStr", ""},
             {"kontrSymbol", "FIRMA"}};
  return p;
}

constexpr std::string_view kExampleLine =
    R"("Bank A" "Firma 00-001 Warszawa Prosta 1 " "11 2222" 0 1234.50 " " " " "33 4444" "Faktura 1/2012" "PLN" "FIRMA" "Firma Firma" "N" "")";

// The line of the payment's record, before the code-page conversion.
std::string LineOf(const Payment& payment) {
  rtl::TClientDataSet ds;
  rtl::ReadDataPacket(ds, PacketOf({payment}));
  return OrderLine(ds);
}

TEST(QuoteField, Rules) {
  const std::string forty = "Faktura nr 1234567890 z dnia 2012-08-01";  // 39 characters and a point
  const struct {
    int width;
    std::string text, field;
  } cases[] = {
      {35, "Bank A", "\"Bank A\" "},
      {35, "", "\".\" "},
      {35, "   ", "\".\" "},
      {35, "\t \x01", "\".\" "},                          // only characters of code 32 or below
      {35, "\xA0", "\"\xA0\" "},                          // a no-break space is a character
      {35, "A  ", "\"A  \" "},                            // trailing blanks inside the width stay
      {35, "a\tb\"c'd|e\x1F" "f", "\"abcdef\" "},         // what a field cannot hold goes
      {10, "ab\"\"cdefghijkl", "\"abcdefgh\" "},          // cut first, cleaned after: shorter
      {3, "EURO", "\"EUR\" "},
      {35, std::string(50, 'x'), '"' + std::string(35, 'x') + "\" "},  // no marks up to width 35
      {105, forty + ".", '"' + forty.substr(0, 33) + "???" + forty.substr(33) + ".\" "},
      {105, std::string(34, 'x'), '"' + std::string(34, 'x') + "\" "},
      {105, std::string(35, 'x'), '"' + std::string(33, 'x') + "???xx\" "},
      {105, std::string(68, 'x'), '"' + std::string(33, 'x') + "???" + std::string(35, 'x') + "\" "},
      {105, std::string(69, 'x'), '"' + std::string(33, 'x') + "???" + std::string(34, 'x') + "???xx\" "},
      {105, std::string(200, 'x'),
       '"' + std::string(33, 'x') + "???" + std::string(34, 'x') + "???" + std::string(38, 'x') + "\" "},
      {102, "\"   \" ", "\"    \" "},                     // the empty address: its frame goes, four blanks stay
  };
  // The width and the input go into each failure so the case that broke can be found among the
  // others.
  for (const auto& c : cases) EXPECT_EQ(QuoteField(c.width, c.text), c.field) << c.width << " " << c.text;
}

TEST(FormatAmount, TwoDecimalsWithAPointAndNoSign) {
  const struct {
    // Raw currency values carry four decimal places, so 12345000 is 1234.5000 and is printed as
    // "1234.50 ". 50 is 0.0050 and rounds away from zero to 0.01. INT64_MIN prints like INT64_MAX
    // because the sign is dropped and both round to .58.
    int64_t raw;
    const char* text;
  } cases[] = {
      {12345000, "1234.50 "},        {-123000, "12.30 "},   {0, "0.00 "},
      {50, "0.01 "},                 {-50, "0.01 "},        {49, "0.00 "},  // halves away from zero
      {9999950, "1000.00 "},         {150000000000000, "15000000000.00 "},
      {INT64_MAX, "922337203685477.58 "}, {INT64_MIN, "922337203685477.58 "},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatAmount(rtl::Currency::FromRaw(c.raw)), c.text) << c.raw;
}

TEST(OrderLine, TheExampleRecord) { EXPECT_EQ(LineOf(Example()), kExampleLine); }

// Every piece here hits an edge at once: a blank bank name and an empty counterparty name each
// become ".", and the four empty address pieces leave four blanks. "EURO" is cut to the currency
// width of 3, and -0.1 loses its sign.
TEST(OrderLine, EmptyAndLongPieces) {
  Payment p = Example();
  p.amount = -0.1;
  p.texts["kontrahbanknazwa"] = "  ";
  p.texts["kontrahnazwa"] = "";
  p.texts["kontrahZipcode"] = "";
  p.texts["kontrahNazwaMiasta"] = "";
  p.texts["kontrahulica"] = "";
  p.texts["WalutaStr"] = "EURO";
  // The two quotes and the bar are removed, leaving 45 characters, so the mark lands after "122012
  // ", which is the 33rd cleaned character.
  p.texts["nrdokfin"] = "Zwrot 'nadpłaty' za fakturę 12|2012 z dnia 01.08";  // 48 characters
  EXPECT_EQ(LineOf(p), A(R"("." "    " "11 2222" 0 0.10 " " " " "33 4444" "Zwrot nadpłaty za fakturę 122012 ???z dnia 01.08" "EUR" "FIRMA" "." "N" "")"));
}

TEST(ConvertToOutputCodePage, EachValueOfPolskie) {
  const struct {
    int32_t polskie;
    std::string capitalAOgonek;
  } cases[] = {{0, "A"}, {1, "\x8F"}, {2, "\xA1"}, {3, "\xA4"}, {7, "\xA5"}, {-1, "\xA5"}, {4, "\xA5"}};
  // The tables must exist before any conversion. The cases show that 1, 2 and 3 each map the ANSI
  // capital A ogonek to a different byte, 0 strips the diacritic, and 7, 4 and -1 leave the byte
  // as it is.
  BuildCodePageTables();
  for (const auto& c : cases) {
    std::string line = "\xA5";
    ConvertToOutputCodePage(line, c.polskie);
    EXPECT_EQ(line, c.capitalAOgonek) << c.polskie;
  }
  std::string line = A("\"Żółć\" 0 1.00 ");
  // With Polskie 0, only the Polish letters change; the quotes, digits and blanks pass through.
  ConvertToOutputCodePage(line, 0);
  EXPECT_EQ(line, "\"Zolc\" 0 1.00 ");
}

class OrderWriter : public testing::Test {
 protected:
  // The order matters: tables come first, then a per-process temporary folder, then the scoped
  // Windows folder that holds the settings file, and last the sink that collects shown messages.
  // TearDown undoes these in reverse.
  void SetUp() override {
    BuildCodePageTables();
    dir_ = std::filesystem::temp_directory_path() / ("textorders_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    windows_.emplace();
    // The lambda captures this, which is why the previous sink is restored in TearDown, before the
    // fixture and its messages vector go away.
    previousSink_ = rtl::SetMessageSink([this](std::string_view text) { messages.emplace_back(text); });
  }
  void TearDown() override {
    rtl::SetMessageSink(previousSink_);
    windows_.reset();
    std::filesystem::remove_all(dir_);
  }

  void Settings(const std::string& text) { windows_->Write("textorders.ini", text); }
  void NoSettings() const { windows_->Remove("textorders.ini"); }
  std::string OutName() const { return (dir_ / "out.txt").string(); }

  // The file that the writer makes of the packet, run as WriteToFile runs it.
  std::string Export(const std::string& packet) {
    // These calls follow the same order as the exported WriteToFile: bind the dataset, load the
    // packet, build the lines, then save.
    rtl::TClientDataSet data;
    TExportDoBankutextorders writer;
    writer.SetDataSet(&data);
    writer.LoadData(rtl::AnsiToWide(packet));
    writer.Build();
    writer.Save(OutName());
    return rtl::ReadFileBytes(OutName());
  }

  // The message the export fails with; no file is written and nothing shown.
  std::string Failure(const std::string& packet) {
    // A failed export must neither write the output file nor show a message. The only trace is the
    // failure text.
    const std::string failure = test::FailureMessage([&] { Export(packet); });
    EXPECT_FALSE(std::filesystem::exists(OutName()));
    EXPECT_TRUE(messages.empty());
    return failure;
  }

  std::vector<std::string> messages;
  std::filesystem::path dir_;

 private:
  std::optional<test::ScopedWindowsDirectory> windows_;
  rtl::MessageSink previousSink_;
};

TEST_F(OrderWriter, OneLinePerPaymentThatIsNotZero) {
  Payment zero = Example();
  zero.amount = 0;
  Payment negative = Example();
  negative.amount = -12.3;
  negative.texts["WalutaStr"] = "EUR";
  // The zero-amount record sits between the other two, so the file proves it is skipped rather
  // than written as an empty line.
  const std::string file = Export(PacketOf({Example(), zero, negative}));
  std::string second(kExampleLine);
  second.replace(second.find("1234.50"), 7, "12.30").replace(second.find("PLN"), 3, "EUR");
  // Each line ends in CR LF, including the last one.
  EXPECT_EQ(file, std::string(kExampleLine) + "\r\n" + second + "\r\n");
  // One export shows "Zapisałem" exactly once, whatever the number of lines.
  EXPECT_EQ(messages, std::vector<std::string>{A("Zapisałem")});
}

TEST_F(OrderWriter, NoPaymentsOrOnlyZeroAmountsWriteAnEmptyFile) {
  Payment zero = Example();
  zero.amount = 0;
  EXPECT_EQ(Export(PacketOf({})), "");
  // A record of amount 0 has no other field read: a packet without them will do.
  EXPECT_EQ(Export(PacketOf({zero}, {"WalutaStr", "kontrahbanknazwa"})), "");
  // Even an export that writes nothing shows the saved message.
  EXPECT_EQ(messages, (std::vector<std::string>{A("Zapisałem"), A("Zapisałem")}));
}

// The settings file is read on every export.
TEST_F(OrderWriter, PolskieChoosesTheCodePageOfEachExport) {
  Payment p = Example();
  p.texts["kontrahnazwa"] = "Ąb";
  const struct {
    std::string settings;
    std::string name;
  } cases[] = {
      {"", "Ab"},  // no file
      {"[Konfiguracja]\r\nPolskie=1\r\n", "\x8F" "b"},
      {"[Konfiguracja]\r\nPolskie=2\r\n", "\xA1" "b"},
      {"[Konfiguracja]\r\nPolskie=3\r\n", "\xA4" "b"},
      {"[Konfiguracja]\r\nPolskie=7\r\n", "\xA5" "b"},
      {"[Konfiguracja]\r\nPolskie=x\r\n", "Ab"},
      {"[Konfiguracja]\r\nPolskie=0\r\n", "Ab"},
  };
  for (const auto& c : cases) {
    // The settings file is removed first so each case starts from no file. Without that, an
    // earlier case's Polskie value would carry over into the "no file" case.
    NoSettings();
    if (!c.settings.empty()) Settings(c.settings);
    const std::string file = Export(PacketOf({p}));
    // The first 19 characters are the quoted bank name (10 characters), the two-letter name and "
    // 00-001", so only the converted letter differs between cases.
    EXPECT_EQ(file.substr(0, 19), "\"Bank A\" \"" + c.name + " 00-001") << c.settings;
  }
}

// The packets leave out the named fields. The expected messages name the field as the writer asks
// for it, which can differ in case from the packet's own name.
TEST_F(OrderWriter, FailuresLeaveNoFile) {
  const struct {
    std::string packet;
    std::string failure;
  } cases[] = {
      {"", "Cannot perform this operation on a closed dataset"},
      {PacketOf({Example()}, {"CPozostalo"}), "Field 'CPozostalo' not found"},
      // The currency is read first, then the fields piece by piece.
      {PacketOf({Example()}, {"WalutaStr", "kontrahbanknazwa"}), "Field 'WalutaStr' not found"},
      {PacketOf({Example()}, {"kontrahZipcode", "kontrSymbol"}), "Field 'kontrahZIPCode' not found"},
      {PacketOf({Example()}, {"kontrSymbol"}), "Field 'KontrSymbol' not found"},
  };
  for (const auto& c : cases) EXPECT_EQ(Failure(c.packet), c.failure);
}

// Save is called without Export, so no file read follows. Both a missing folder and an empty name
// raise EFCreateError, and no message is shown.
TEST_F(OrderWriter, AFileThatCannotBeCreatedRaisesAndShowsNothing) {
  rtl::TClientDataSet data;
  TExportDoBankutextorders writer;
  writer.SetDataSet(&data);
  writer.LoadData(rtl::AnsiToWide(PacketOf({Example()})));
  writer.Build();
  const std::string name = (dir_ / "no/such/dir/out.txt").string();
  EXPECT_THROW(writer.Save(name), rtl::EFCreateError);
  EXPECT_THROW(writer.Save(""), rtl::EFCreateError);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace bank
