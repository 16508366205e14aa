// The MT100 message of one payment, part by part, and StripAccount.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "formats/Payments.h"
#include "mcashlink/C_multi.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"

namespace bank {
namespace {

using test::Payment;
using Lines = std::vector<std::string>;

// Splits on CRLF only. The text after the last separator is always kept, so the result has one
// more element than there are separators: "a\r\nb\r\n" gives {"a", "b", ""} and "" gives {""}.
Lines Split(const std::string& message) {
  Lines lines;
  size_t start = 0;
  // The next search starts two characters past the separator just found, skipping both CR and LF.
  for (size_t end; (end = message.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(message.substr(start, end - start));
  lines.push_back(message.substr(start));
  return lines;
}

// Builds a one-record dataset from the payment and returns the MT100 text that a fresh TMultiCash
// makes from it, so each test sees only the record it defined.
std::string Message(const Payment& payment) {
  rtl::TClientDataSet ds;
  test::DefinePacketFields(ds);
  test::AppendPayment(ds, payment);
  return TMultiCash().BuildSwiftMessage(ds);
}

TEST(Mt100Message, TypicalForeignPayment) { EXPECT_EQ(Message(Payment::Foreign()), test::ForeignMessage()); }

// Each case changes the typical payment and gives the text lines of its
// message that differ from the typical one, by index.
TEST(Mt100Message, Parts) {
  const std::string typicalBank = "{1:F0110901014xxxx0001000001}{2:I100";
  const struct {
    const char* name;
    std::function<void(Payment&)> change;
    // Zero-based index into the split message, mapped to the UTF-8 text expected there. An empty
    // map means the message must equal the typical one.
    std::map<size_t, std::string> lines;
  } cases[] = {
      {"swift of 11", [](Payment& p) { p.texts["swift"] = "WBKPPLPPXXX"; },
       {{0, typicalBank + "WBKPPLPPXXXxN1}{4:"}}},
      {"swift of 14 is cut", [](Payment& p) { p.texts["swift"] = "WBKPPLPPXXX123"; },
       {{0, typicalBank + "WBKPPLPPXXX1N1}{4:"}}},
      {"empty swift and account",
       [](Payment& p) {
         p.texts["swift"] = "";
         p.texts["NaszeKonto"] = "";
       },
       {{0, "{1:F01xxxxxxxxxxxx0001000001}{2:I100xxxxxxxxxxxxN1}{4:"}, {5, ":52D:"}, {6, ""}}},
      // Blanks and dashes go; the sort code comes from the 28-character form;
      // the first upper-case PL goes from the ordering account.
      {"ordering account with blanks and dashes",
       [](Payment& p) { p.texts["NaszeKonto"] = "PL 12 3456 7890-1234 5678 9012 3456"; },
       {{0, "{1:F0134567890xxxx0001000001}{2:I100WBKPPLPPxxxxN1}{4:"},
        {5, ":52D:12345678901234567890123456"},
        {6, "12345678901234567890123456"}}},
      {"PL in the middle, once", [](Payment& p) { p.texts["NaszeKonto"] = "12 PL 34 PL"; },
       {{0, "{1:F0112PL34PLxxxx0001000001}{2:I100WBKPPLPPxxxxN1}{4:"}, {5, ":52D:1234PL"}, {6, "1234PL"}}},
      {"lower-case pl stays", [](Payment& p) { p.texts["NaszeKonto"] = "pl 12"; },
       {{0, "{1:F01pl12xxxxxxxx0001000001}{2:I100WBKPPLPPxxxxN1}{4:"}, {5, ":52D:pl12"}, {6, "pl12"}}},
      {"empty currency is PLN", [](Payment& p) { p.texts["WalutaStr"] = ""; },
       {{2, ":32A:240131PLN1234,56"}, {7, "PLN1234,56"}}},
      {"currency cut to three", [](Payment& p) { p.texts["WalutaStr"] = "EURO"; }, {}},
      {"short currency unchanged", [](Payment& p) { p.texts["WalutaStr"] = "e"; },
       {{2, ":32A:240131e1234,56"}, {7, "e1234,56"}}},
      {"negative amount", [](Payment& p) { p.amount = -0.5; }, {{2, ":32A:240131EUR0,50"}, {7, "EUR0,50"}}},
      {"null date is day zero", [](Payment& p) { p.date.reset(); }, {{2, ":32A:991230EUR1234,56"}}},
      {"countries",
       [](Payment& p) {
         p.texts["ISOKrajBanku"] = "";
         p.texts["ISOKraju"] = "Niemcy";
       },
       {{8, "A60            Niemcy PL"}}},
      {"empty BIC", [](Payment& p) { p.texts["SWIFTKlienta"] = ""; }, {{9, ":57A:"}}},
      {"charges given", [](Payment& p) { p.texts["OplatyKosztow"] = "OUR"; }, {{13, ":71A:OUR"}}},
      {"charges empty", [](Payment& p) { p.texts["OplatyKosztow"] = ""; }, {{13, ":71A:BN1"}}},
      // The beneficiary keeps its Polish letters and loses its quotes; the
      // postal code is not part of it. The title and the ordering party fold.
      {"Polish letters",
       [](Payment& p) {
         p.texts["kontrahnazwa"] = "Zakład \"Żuraw\"";
         p.texts["kontrahulica"] = "Źródlana 5";
         p.texts["kontrahNazwaMiasta"] = "Łódź";
         p.texts["nrdokfin"] = "Zapłata \"za\" fakturę";
         p.texts["NaszaNazwa"] = "Spółka SA";
       },
       {{3, ":50:Spolka SA ul. Dluga 5 00-950"},
        {11, "Zakład Żuraw Źródlana 5 Łódź   "},
        {12, ":70:Zaplata za fakture   "}}},
  };
  // Each case starts from a fresh typical payment, so changes never carry over from one case to
  // the next.
  for (const auto& c : cases) {
    Payment p = Payment::Foreign();
    c.change(p);
    Lines expected = Split(test::ForeignMessage());
    // Expected lines are converted to ANSI because the message is compared byte for byte. at()
    // throws if a case names a line the typical message lacks.
    for (const auto& [at, line] : c.lines) expected.at(at) = rtl::Utf8ToAnsi(line);
    EXPECT_EQ(Split(Message(p)), expected) << c.name;
  }
}

// The wrapped blocks: line 1 after its tag, lines 2 to 4 only when not
// empty, at most four, none cut. From line `at` on, `count` lines of the
// typical message give way to `lines`.
TEST(Mt100Message, WrappedBlocks) {
  // at and count choose the block of typical lines to remove; lines are inserted in their place,
  // so the message may grow or shrink.
  const struct {
    const char* name;
    std::function<void(Payment&)> change;
    size_t at, count;
    Lines lines;
  } cases[] = {
      // A text that fills its 34 characters leaves the wrap's blanks to a line of their own.
      {"ordering party of 34", [](Payment& p) { p.texts["NaszaNazwa"] = "Spółka"; }, 3, 2,
       {":50:Spolka ul. Dluga 5 00-950 Warszawa", "   "}},
      {"ordering party of one line", [](Payment& p) { p.texts["NaszAdres"] = ""; }, 3, 2,
       {":50:FIRMA ABC  00-950 Warszawa   "}},
      {"long title",
       [](Payment& p) {
         // Shows the wrap at 34 characters: each continuation line has two blanks after its first
         // word, and the block ends with three trailing blanks.
         p.texts["nrdokfin"] =
             "Faktury_VAT_nr_1/2024_2/2024_3/2024_4/2024 oraz korekty do nich wystawione w styczniu i lutym "
             "2024 roku dla oddziału w Krakowie";
       },
       12, 1,
       {":70:Faktury_VAT_nr_1/2024_2/2024_3/2024_4/2024", "oraz  korekty do nich wystawione w",
        "styczniu  i lutym 2024 roku dla", "oddzialu  w Krakowie   "}},
      {"beneficiary beyond four lines",
       [](Payment& p) {
         // The text runs past four wrapped lines; everything after "Llllllllll", including the
         // whole third field's end, is dropped rather than cut mid-word.
         p.texts["kontrahnazwa"] = "Aaaaaaaaaa Bbbbbbbbbb Cccccccccc Dddddddddd Eeeeeeeeee Ffffffffff";
         p.texts["kontrahulica"] = "Gggggggggg Hhhhhhhhhh Iiiiiiiiii Jjjjjjjjjj";
         p.texts["kontrahNazwaMiasta"] = "Kkkkkkkkkk Llllllllll Mmmmmmmmmm";
       },
       11, 1,
       {"Aaaaaaaaaa Bbbbbbbbbb Cccccccccc", "Dddddddddd  Eeeeeeeeee Ffffffffff", "Gggggggggg  Hhhhhhhhhh Iiiiiiiiii",
        "Jjjjjjjjjj  Kkkkkkkkkk Llllllllll"}},
      {"empty beneficiary and title",
       [](Payment& p) {
         // Empty texts still give their lines: a beneficiary line of three blanks and a ":70:"
         // line with only the trailing blanks.
         for (const char* name : {"kontrahnazwa", "kontrahulica", "kontrahNazwaMiasta", "nrdokfin"}) p.texts[name] = "";
       },
       11, 2, {"   ", ":70:   "}},
  };
  for (const auto& c : cases) {
    Payment p = Payment::Foreign();
    c.change(p);
    Lines expected = Split(test::ForeignMessage());
    // Casts to ptrdiff_t keep the iterator arithmetic signed, as the iterators require.
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(c.at),
                   expected.begin() + static_cast<std::ptrdiff_t>(c.at + c.count));
    Lines replacement;
    for (const std::string& line : c.lines) replacement.push_back(rtl::Utf8ToAnsi(line));
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(c.at), replacement.begin(), replacement.end());
    EXPECT_EQ(Split(Message(p)), expected) << c.name;
  }
}

// Each field is read before every later one: without the fields from one
// on, that one is reported.
TEST(Mt100Message, FirstMissingFieldReported) {
  // The order in which BuildSwiftMessage reads the fields; the test depends on this order being
  // exact.
  const Lines order = {"NaszeKonto", "swift", "WalutaStr", "dataplatnosci", "CPozostalo", "NaszaNazwa",
                       "NaszAdres", "NaszZipCode", "NaszeMiasto", "ISOKrajBanku", "ISOKraju", "SWIFTKlienta",
                       "kontrahbankkonto", "kontrahnazwa", "kontrahulica", "kontrahNazwaMiasta", "nrdokfin",
                       "OplatyKosztow"};
  for (size_t k = 0; k < order.size(); ++k) {
    rtl::TClientDataSet ds;
    // Fields from order[k] on are left out, so every earlier read succeeds and order[k] must be
    // the first read to fail.
    test::DefinePacketFields(ds, Lines(order.begin() + static_cast<std::ptrdiff_t>(k), order.end()));
    test::AppendPayment(ds, Payment::Foreign());
    try {
      TMultiCash().BuildSwiftMessage(ds);
      // Reached only if building did not throw, which would mean order[k] is not read or is read
      // after a later field.
      ADD_FAILURE() << "built without " << order[k];
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_EQ(e.Message(), "Field '" + order[k] + "' not found");
    }
  }
}

TEST(Mt100Message, ReadsTheCurrentRecordAndLeavesIt) {
  rtl::TClientDataSet ds;
  test::DefinePacketFields(ds);
  Payment first = Payment::Foreign();
  first.amount = 1;
  test::AppendPayment(ds, first);
  test::AppendPayment(ds, Payment::Foreign());
  ds.First();
  ds.Next();
  // BuildSwiftMessage is callable on a const object.
  const TMultiCash format;
  EXPECT_EQ(format.BuildSwiftMessage(ds), test::ForeignMessage());
  // RecNo is one-based: the cursor stays on the second record after building.
  EXPECT_EQ(ds.RecNo(), 2);
}

TEST(Mt100Message, StripAccount) {
  // Only blanks and dashes are removed; "PL" stays here, unlike in the ordering-account case of
  // the message.
  EXPECT_EQ(StripAccount("PL 12 3456-7890 - 12"), "PL123456789012");
  EXPECT_EQ(StripAccount(""), "");
  EXPECT_EQ(StripAccount(" - -"), "");
  // Bytes above 127 pass through unchanged.
  EXPECT_EQ(StripAccount("\xA3\xF3\x64\xBC-1"), "\xA3\xF3\x64\xBC" "1");  // other bytes stay
}

}  // namespace
}  // namespace bank
