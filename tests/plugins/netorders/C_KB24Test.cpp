// The seven-field transfer class: the fields of a line and their limits, the
// amount with either decimal separator, whole files, the packets that cannot
// be exported, and the import that refuses every line.
#include "netorders/C_KB24.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FailureMessage.h"
#include "FileExportTest.h"
#include "formats/Payments.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Regional.h"

namespace bank {
namespace {

using netorders::TMultiCash;
using test::FailureMessage;
using test::Payment;

// Converts a UTF-8 literal to the ANSI code page, the encoding the format writes and compares in.
std::string A(std::string_view utf8) { return rtl::Utf8ToAnsi(utf8); }

// The base fixture supplies Name, Saved, messages and ExpectTheBasesSavingFailures.
class SevenFieldExport : public test::FileExportTest {
 protected:
  // Fills the format's own DataSet with one payment and turns it into Lines. It checks that
  // exactly one line results and returns "" instead of indexing an empty list.
  static std::string LineOf(const Payment& payment) {
    TMultiCash format;
    test::DefinePacketFields(*format.DataSet);
    test::AppendPayment(*format.DataSet, payment);
    format.DataSetToList(*format.DataSet);
    EXPECT_EQ(format.Lines.Count(), 1);
    return format.Lines.Count() > 0 ? format.Lines[0] : "";
  }
};

TEST_F(SevenFieldExport, TheSevenFieldsOfALine) {
  const std::string kAccount = "PL61109010140000071219812874";
  const std::string kBeneficiary = "27114020040000300201355387";
  const std::string kAddress = "ul. Polna 1, 00-001 Warszawa";
  const std::string k35 = "12345678901234567890123456789012345";
  // Expected line, with fields in this order: ordering account, title, amount, currency, name,
  // address and beneficiary account. Empty ordering or account arguments fall back to the typical
  // values.
  auto line = [&](std::string title, std::string name, std::string address, std::string ordering = "",
                  std::string account = "") {
    return (ordering.empty() ? kAccount : ordering) + ";" + title + ";1234.56;PLN;" + name + ";" + address + ";" +
           (account.empty() ? kBeneficiary : account);
  };
  struct Case {
    const char* what;
    std::function<void(Payment&)> change;
    std::string line;
  };
  const Case cases[] = {
      {"domestic payment", [](Payment&) {}, line("FV 12/2007", "Jan Kowalski", kAddress)},
      {"double quotes go before the cut",
       [&](Payment& p) { p.texts["kontrahnazwa"] = "\"" + k35.substr(0, 10) + "\"\"" + k35.substr(10) + "\"XYZ"; },
       line("FV 12/2007", k35, kAddress)},
      {"name cut to 35", [&](Payment& p) { p.texts["kontrahnazwa"] = k35 + "OVER"; }, line("FV 12/2007", k35, kAddress)},
      {"no street, postal code and city",
       [](Payment& p) {
         // The address is street, ", ", postal code, a blank and city, so three empty parts leave
         // ",  ".
         p.texts["kontrahulica"] = "";
         p.texts["kontrahZipcode"] = "";
         p.texts["kontrahNazwaMiasta"] = "";
       },
       line("FV 12/2007", "Jan Kowalski", ",  ")},
      {"address cut to 72",
       [](Payment& p) { p.texts["kontrahulica"] = std::string(70, 'u'); },
       line("FV 12/2007", "Jan Kowalski", std::string(70, 'u') + ", ")},
      {"title cut to 140",
       [](Payment& p) { p.texts["nrdokfin"] = std::string(139, 't') + "XY"; },
       line(std::string(139, 't') + "X", "Jan Kowalski", kAddress)},
      {"accounts without blanks, cut to 34",
       [](Payment& p) {
         // Blanks go but dashes stay in both accounts, and each account is then cut to 34
         // characters.
         p.texts["NaszeKonto"] = "PL 61-1090 1014 0000 0712 1981 2874 999999";
         p.texts["kontrahbankkonto"] = " 27 1140 2004 0000 3002 0135 5387 123456789";
       },
       line("FV 12/2007", "Jan Kowalski", kAddress, "PL61-10901014000007121981287499999",
            "2711402004000030020135538712345678")},
      {"the order account and the date do not matter",
       [](Payment& p) {
         p.texts["kontrahNrKonta"] = "XX";
         p.date.reset();
       },
       line("FV 12/2007", "Jan Kowalski", kAddress)},
      {"Polish letters and semicolons as they are",
       [](Payment& p) {
         // Semicolons inside a field are not escaped, so this line holds more than six separators.
         p.texts["kontrahnazwa"] = "Zakład Żak; Łódź";
         p.texts["nrdokfin"] = "Zapłata";
       },
       line(A("Zapłata"), A("Zakład Żak; Łódź"), kAddress)},
  };
  for (const Case& c : cases) {
    Payment p = Payment::Domestic();
    c.change(p);
    EXPECT_EQ(LineOf(p), c.line) << c.what;
  }
}

// "##0.00" with a point, whatever the regional decimal separator.
TEST_F(SevenFieldExport, AmountsOfEverySizeAndSign) {
  const struct {
    double amount;
    std::string text;
  } cases[] = {
      {120.5, "120.50"}, {-7, "-7.00"},   {0, "0.00"},       {-0.004, "0.00"},
      {0.005, "0.01"},   {2.285, "2.29"}, {1234567.891, "1234567.89"},
      {1e300, "1" + std::string(300, '0') + ".00"},
  };
  // Each case is run under both regional separators; the output always uses a point.
  for (const char separator : {',', '.'}) {
    rtl::FormatSettings().DecimalSeparator = separator;
    for (const auto& c : cases) {
      Payment p = Payment::Domestic();
      p.amount = c.amount;
      // The cases show rounding at the half away from zero for positives (0.005 to 0.01, 2.285 to
      // 2.29). A tiny negative prints as "0.00" with no sign, and 1e300 prints in full with no
      // exponent.
      EXPECT_EQ(LineOf(p), "PL61109010140000071219812874;FV 12/2007;" + c.text +
                               ";PLN;Jan Kowalski;ul. Polna 1, 00-001 Warszawa;27114020040000300201355387")
          << c.amount << " with " << separator;
    }
  }
}

TEST_F(SevenFieldExport, TheFileHoldsOneLinePerRecord) {
  Payment second = Payment::Domestic();
  second.amount = 89.9;
  second.texts["kontrahnazwa"] = "Spółdzielnia \"Wrzos\"";
  TMultiCash format;
  // PacketOf builds the XML packet, and loading it fills Lines before the save.
  format.LoadFromXML(rtl::AnsiToWide(test::PacketOf({Payment::Domestic(), second})));
  format.SaveToFile(Name("net.txt"));
  const std::string head = "PL61109010140000071219812874;FV 12/2007;";
  const std::string tail = ";ul. Polna 1, 00-001 Warszawa;27114020040000300201355387\r\n";
  // Each record ends with CRLF, the last one included. The name loses its quotes, and 89.9 is
  // written as 89.90.
  EXPECT_EQ(rtl::ReadFileBytes(Name("net.txt")),
            head + "1234.56;PLN;Jan Kowalski" + tail + head + "89.90;PLN;" + A("Spółdzielnia Wrzos") + tail);
  // The save reports exactly one notice, naming the file written.
  EXPECT_EQ(messages, (std::vector<std::string>{Saved(Name("net.txt"))}));

  // Without records, and with none of the fields a record would need, the file is empty.
  TMultiCash empty;
  // The packet lacks fields a record would need, but with no records none is read, and the load
  // succeeds.
  empty.LoadFromXML(rtl::AnsiToWide(test::PacketOf({}, {"dataplatnosci", "nrdokfin"})));
  empty.SaveToFile(Name("empty.txt"));
  EXPECT_EQ(rtl::ReadFileBytes(Name("empty.txt")), "");
}

// The fields are read in the bank's order: the first one missing is named,
// also dataplatnosci, which the line does not show.
TEST_F(SevenFieldExport, AMissingFieldOrAnEmptyPacketFailsTheLoad) {
  const struct {
    std::vector<std::string> without;
    std::string error;
  } cases[] = {
      {{"dataplatnosci", "CPozostalo"}, "Field 'dataplatnosci' not found"},
      {{"CPozostalo", "nrdokfin"}, "Field 'CPozostalo' not found"},
      {{"NaszeKonto"}, "Field 'NaszeKonto' not found"},
      {{"kontrahbankkonto", "kontrahnazwa"}, "Field 'kontrahbankkonto' not found"},
      {{"kontrahnazwa"}, "Field 'kontrahnazwa' not found"},
      {{"kontrahulica"}, "Field 'kontrahulica' not found"},
      {{"kontrahZipcode"}, "Field 'kontrahZipcode' not found"},
      {{"kontrahNazwaMiasta"}, "Field 'kontrahNazwaMiasta' not found"},
      {{"nrdokfin"}, "Field 'nrdokfin' not found"},
  };
  for (const auto& c : cases) {
    TMultiCash format;
    // Each case leaves out one or more fields; only the first one read is named, even when a later
    // one is also missing.
    EXPECT_EQ(FailureMessage([&] { format.LoadFromXML(rtl::AnsiToWide(test::PacketOf({Payment::Domestic()}, c.without))); }),
              c.error);
  }
  // Neither the currency nor kontrahNrKonta is read.
  TMultiCash format;
  // Loading succeeds without these fields. Since the currency field is not read, the "PLN" in
  // every line does not come from the record.
  format.LoadFromXML(rtl::AnsiToWide(test::PacketOf({Payment::Domestic()}, {"WalutaStr", "kontrahNrKonta"})));
  EXPECT_EQ(format.Lines.Count(), 1);
  TMultiCash closed;
  // An empty packet leaves the dataset closed, and the load fails with that message.
  EXPECT_EQ(FailureMessage([&] { closed.LoadFromXML(u""); }), "Cannot perform this operation on a closed dataset");
}

TEST_F(SevenFieldExport, SavingFailuresAndTheirMessages) {
  // Runs the saving failures shared by the base, with one typical payment as the packet.
  ExpectTheBasesSavingFailures<TMultiCash>(rtl::AnsiToWide(test::PacketOf({Payment::Domestic()})));
}

TEST_F(SevenFieldExport, ConstructionSetsTheClassesValues) {
  TMultiCash format;
  EXPECT_TRUE(format.KeepNameLines);
  EXPECT_EQ(format.RecordSeparator, "");
  EXPECT_EQ(format.PersistTag, "DLLBankPersist-1.0");
  EXPECT_EQ(format.Lines.Count(), 0);
}

// ---- the import ------------------------------------------------------------

// Every line is refused; the first is never reported.
TEST_F(SevenFieldExport, TheImportRefusesEveryLine) {
  // Every import below, whatever the file holds, gives exactly this empty packet.
  const std::string kEmptyPacket = rtl::ReadFileBytes(BANK_FIXTURES "/packets/import_empty.xml");
  const struct {
    std::string file;
    std::string errors;
  } cases[] = {
      {"PL61;FV 1;10.00;PLN;A;B;C\r\nsecond\nthird", A("Wystąpiły błędy:\rBłędna struktura w lini 1 z 3\r"
                                                          "Błędna struktura w lini 2 z 3")},
      {"PL61;FV 1;10.00;PLN;A;B;C\r\n", ""},
      {"", ""},
      {"\r\n\r\n", A("Wystąpiły błędy:\rBłędna struktura w lini 1 z 2")},
  };
  for (const auto& c : cases) {
    rtl::WriteFileBytes(Name("in.txt"), c.file);
    TMultiCash format;
    // Both outputs start with old text, so the test shows that a successful import overwrites the
    // packet and clears the errors.
    rtl::WideString xml = u"old packet";
    rtl::WideString errors = u"old errors";
    format.ImportFromFile(Name("in.txt"), xml, errors);
    EXPECT_EQ(rtl::WideToAnsi(xml), kEmptyPacket) << c.file;
    EXPECT_EQ(rtl::WideToAnsi(errors), c.errors) << c.file;
  }
  // Importing existing files shows no messages.
  EXPECT_EQ(messages, std::vector<std::string>{});

  // A missing file: the file-not-found message, the packet as it was.
  TMultiCash format;
  rtl::WideString xml = u"old packet";
  rtl::WideString errors = u"old errors";
  // For a missing file the packet is left as it was and the errors are still cleared; the only
  // sign of failure is the message.
  format.ImportFromFile(Name("missing.txt"), xml, errors);
  EXPECT_EQ(xml.View(), u"old packet");
  EXPECT_EQ(errors.View(), u"");
  EXPECT_EQ(messages, (std::vector<std::string>{"Nie odnaleziono pliku \r\n\"" + Name("missing.txt") + "\""}));
}

}  // namespace
}  // namespace bank
