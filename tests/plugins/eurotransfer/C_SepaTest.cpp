// The euro credit-transfer class: the ten fields of a line, the amount with
// either decimal separator, the wrapped address, the fill functions, and
// saving without a counterparty file.
#include "eurotransfer/C_Sepa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FailureMessage.h"
#include "FileExportTest.h"
#include "formats/Payments.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Regional.h"

namespace bank {
namespace {

using eurotransfer::TDEFCOM;
using test::FailureMessage;
using test::Payment;

// Converts a UTF-8 literal to the ANSI code page, so that expectations holding letters such as "ü"
// or "Ł" compare byte for byte with what the export writes.
std::string A(std::string_view utf8) { return rtl::Utf8ToAnsi(utf8); }
// Builds the zero fill that pads the 35-character amount field on the left.
std::string Zeros(size_t n) { return std::string(n, '0'); }

// PadLeft pads on the left up to n and never cuts. FitLeft keeps the rightmost n characters and
// pads when the text is shorter, so an n of zero or below gives an empty string. The two functions
// take their arguments in a different order: the fill character comes first in PadLeft and last in
// FitLeft.
TEST(SepaFill, PadLeftFitLeftAndAmpersandToAnd) {
  const struct {
    std::string s;
    int n;
    std::string padded, fitted;
  } cases[] = {
      {"12,5", 7, "xxx12,5", "xxx12,5"},
      {"12,5", 4, "12,5", "12,5"},
      {"12,5", 3, "12,5", "2,5"},  // the rightmost characters stay
      {"", 2, "xx", "xx"},
      {"abc", 0, "abc", ""},
      {"abc", -1, "abc", ""},
  };
  for (const auto& c : cases) {
    // The text and width are streamed so that a failing row of the table names itself.
    EXPECT_EQ(PadLeft('x', c.s, c.n), c.padded) << c.s << " " << c.n;
    EXPECT_EQ(FitLeft(c.s, c.n, 'x'), c.fitted) << c.s << " " << c.n;
  }
  EXPECT_EQ(AmpersandToAnd("A & B"), "A and B");
  EXPECT_EQ(AmpersandToAnd("&&x&"), "andandxand");
  // Besides replacing each "&", AmpersandToAnd folds Polish letters to ASCII: "Łódź & Żory"
  // becomes "Lodz and Zory".
  EXPECT_EQ(AmpersandToAnd(A("Łódź & Żory")), "Lodz and Zory");
  EXPECT_EQ(AmpersandToAnd(""), "");
}

class SepaExport : public test::FileExportTest {
 protected:
  // The fields of the one line of a payment.
  static std::vector<std::string> FieldsOf(const Payment& payment) {
    // FieldsOf builds the data set by hand and calls DataSetToList directly, so a single record
    // reaches the line builder without going through LoadFromXML or a file.
    TDEFCOM format;
    test::DefinePacketFields(*format.DataSet);
    test::AppendPayment(*format.DataSet, payment);
    format.DataSetToList(*format.DataSet);
    // Each record gives exactly one line, and this format never fills Counterparties.
    EXPECT_EQ(format.Lines.Count(), 1);
    EXPECT_EQ(format.Counterparties.Count(), 0);
    std::vector<std::string> fields;
    const std::string& line = format.Lines[0];
    // find returns npos for the last field, and substr then takes the rest of the line. Pushing
    // before the break keeps a trailing empty field: "a;;b;" splits into "a", "", "b", "".
    for (size_t start = 0;;) {
      const size_t end = line.find(';', start);
      fields.push_back(line.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return fields;
  }
};

// ---- the line of a record --------------------------------------------------

TEST_F(SepaExport, TheTenFieldsOfALine) {
  const std::string kName35 = "12345678901234567890123456789012345";
  struct Case {
    const char* what;
    std::function<void(Payment&)> change;
    std::vector<std::string> fields;
  };
  // The ten fields in order are: the amount, the ordering account, the BIC, the country, the
  // beneficiary name, the two address lines, the beneficiary account, the date and the title.
  // German letters stay as they are; only Polish ones are folded.
  const std::vector<std::string> foreign = {
      Zeros(28) + "1234,56", "PL61109010140000071219812874", "COBADEFFXXX", "DE", A("Müller GmbH"),
      A("Hauptstraße 1 50667 Köln   "), "", "DE89370400440532013000", "2024-01-31", "Faktura 1/2024"};
  // Copies the baseline and replaces one field by index, so each case states only what it changes.
  auto with = [&](size_t index, std::string value) {
    std::vector<std::string> fields = foreign;
    fields[index] = std::move(value);
    return fields;
  };
  // The address always spans fields 5 and 6, so the address cases replace both fields together.
  auto withAddress = [&](std::string first, std::string second) {
    std::vector<std::string> fields = with(5, std::move(first));
    fields[6] = std::move(second);
    return fields;
  };
  // The name is cut to 35 before the ampersands are expanded. "A&B" plus 31 characters plus "&XYZ"
  // is 38 characters; cutting it to 35 ends on the "&", and expansion then yields 39 characters. A
  // null date is written as 1899-12-30.
  const Case cases[] = {
      {"foreign payment", [](Payment&) {}, foreign},
      {"name cut to 35", [&](Payment& p) { p.texts["kontrahnazwa"] = kName35 + "OVER"; }, with(4, kName35)},
      {"ampersand between blanks",
       [](Payment& p) { p.texts["kontrahnazwa"] = "Smith & Jones"; }, with(4, "Smith and Jones")},
      {"two ampersands after the cut",
       [&](Payment& p) { p.texts["kontrahnazwa"] = "A&B" + kName35.substr(4) + "&" + "XYZ"; },
       with(4, "AandB" + kName35.substr(4) + "and")},
      {"title cut to 35",
       [](Payment& p) { p.texts["nrdokfin"] = "Faktura VAT 0001/2024/01 zaplata za styczen"; },
       with(9, "Faktura VAT 0001/2024/01 zaplata za")},
      {"blanks removed from the accounts, dashes kept",
       [](Payment& p) {
         // Blanks are removed from both accounts, but dashes stay: " PL 61-1090 " becomes
         // "PL61-1090".
         p.texts["NaszeKonto"] = " PL 61-1090 ";
         p.texts["kontrahbankkonto"] = "DE 89-3704  0044";
       },
       [&] {
         std::vector<std::string> f = with(1, "PL61-1090");
         f[7] = "DE89-37040044";
         return f;
       }()},
      {"BIC and country as they are",
       [](Payment& p) {
         // The BIC is neither trimmed nor upper-cased, and an empty country stays empty.
         p.texts["SWIFTKlienta"] = " cobadeff ";
         p.texts["ISOKraju"] = "";
       },
       [&] {
         std::vector<std::string> f = with(2, " cobadeff ");
         f[3] = "";
         return f;
       }()},
      {"null date", [](Payment& p) { p.date.reset(); }, with(8, "1899-12-30")},
      {"the order account does not matter", [](Payment& p) { p.texts["kontrahNrKonta"] = "XX"; }, foreign},
      // 25 and 30 characters: the three closing blanks fit on the first line, or not.
      {"address of 25", [](Payment& p) { p.texts["kontrahulica"] = "Hauptstrasse 1"; },
       withAddress(A("Hauptstrasse 1 50667 Köln   "), "")},
      {"address of 30", [](Payment& p) { p.texts["kontrahulica"] = "Am Hauptbahnhof 100"; },
       withAddress(A("Am Hauptbahnhof 100 50667 Köln  "), "   ")},
      {"address of two lines",
       [](Payment& p) { p.texts["kontrahulica"] = "Industriestrasse 5, Gebaeude C"; },
       withAddress("Industriestrasse 5, Gebaeude C", A("50667  Köln   "))},
      {"a third address line is lost",
       [](Payment& p) {
         // Text that does not fit in two address lines is dropped, and the wrap may double a blank
         // where it breaks.
         p.texts["kontrahulica"] = "Industriestrasse 5, Gebaeude C, Eingang Nord, Hinterhof links";
       },
       withAddress("Industriestrasse 5, Gebaeude C,", "Eingang  Nord, Hinterhof links")},
      {"no street and postal code",
       [](Payment& p) {
         // The address parts are joined with single blanks even when a part is empty, so "  Köln
         // " keeps two leading blanks.
         p.texts["kontrahulica"] = "";
         p.texts["kontrahZipcode"] = "";
       },
       withAddress(A("  Köln   "), "")},
      {"no address at all",
       [](Payment& p) {
         // With every part empty, only the three closing blanks remain.
         p.texts["kontrahulica"] = "";
         p.texts["kontrahZipcode"] = "";
         p.texts["kontrahNazwaMiasta"] = "";
       },
       withAddress("   ", "")},
      {"Polish letters folded everywhere",
       [](Payment& p) {
         // Folding applies to the name, the address, the title and even the BIC.
         p.texts["kontrahnazwa"] = "Zakład Żak";
         p.texts["kontrahulica"] = "ul. Źródlana 7";
         p.texts["kontrahNazwaMiasta"] = "Łódź";
         p.texts["nrdokfin"] = "Zapłata ĄĆĘŁŃÓŚŹŻąćęłńóśźż";
         p.texts["SWIFTKlienta"] = "Ś";
       },
       [&] {
         std::vector<std::string> f = withAddress("ul. Zrodlana 7 50667 Lodz   ", "");
         f[2] = "S";
         f[4] = "Zaklad Zak";
         f[9] = "Zaplata ACELNOSZZacelnoszz";
         return f;
       }()},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh foreign payment, so no change leaks into the next case.
    Payment p = Payment::Foreign();
    c.change(p);
    EXPECT_EQ(FieldsOf(p), c.fields) << c.what;
  }
}

// A ";" in a value is written as it is and so gives the line one more field.
TEST_F(SepaExport, SemicolonsInAValueAreWrittenAsTheyAre) {
  Payment p = Payment::Foreign();
  p.texts["nrdokfin"] = "FV 1;2";
  const std::vector<std::string> fields = FieldsOf(p);
  // The ";" is not escaped: the title splits into fields 9 and 10, and joining them restores the
  // original value.
  ASSERT_EQ(fields.size(), 11u);
  EXPECT_EQ(fields[9] + ";" + fields[10], "FV 1;2");
}

// "0000.00" with the regional separator, zero-filled to 35 characters.
TEST_F(SepaExport, AmountsWithEitherDecimalSeparator) {
  const struct {
    double amount;
    std::string comma;  // the field with a decimal comma; a point gives the same with "."
  } cases[] = {
      {120.5, Zeros(28) + "0120,50"},
      {12345.67, Zeros(27) + "12345,67"},
      {-120.5, Zeros(27) + "-0120,50"},  // the minus stands after the fill zeros
      {0, Zeros(28) + "0000,00"},
      {-0.004, Zeros(28) + "0000,00"},  // no minus for a zero amount
      {2.285, Zeros(28) + "0002,29"},
      {1e31, "1" + Zeros(31) + ",00"},  // the longest amount that fits
      {-1e30, "-1" + Zeros(30) + ",00"},
  };
  // The decimal separator is a global regional setting, so the whole table runs once under each
  // separator.
  for (const char separator : {',', '.'}) {
    rtl::FormatSettings().DecimalSeparator = separator;
    for (const auto& c : cases) {
      Payment p = Payment::Foreign();
      p.amount = c.amount;
      std::string expected = c.comma;
      // The expected field is derived from the comma form by swapping in the current separator.
      std::replace(expected.begin(), expected.end(), ',', separator);
      EXPECT_EQ(FieldsOf(p)[0], expected) << c.amount << " with " << separator;
    }
  }
}

// An amount that does not fit its field would lose its leading digits: the
// export fails instead, and nothing is written.
TEST_F(SepaExport, AnAmountLongerThanItsFieldFailsTheLoad) {
  // 1e31 has 32 digits, and with ",00" fills all 35 characters. 1e32 needs 36 characters, and so
  // does -1e31 because of its minus sign, so both must fail. 1e300 is far beyond the width.
  for (const double amount : {1e32, -1e31, 1e300}) {
    TDEFCOM format;
    Payment p = Payment::Foreign();
    p.amount = amount;
    // The packet puts a valid payment first, so the failure comes from the second record even
    // though the first record converted without error.
    const std::string failure =
        FailureMessage([&] { format.LoadFromXML(rtl::AnsiToWide(test::PacketOf({Payment::Foreign(), p}))); });
    // rfind with position 0 is a starts-with test on the message.
    EXPECT_EQ(failure.rfind("The amount ", 0), 0u) << failure;
    EXPECT_NE(failure.find(" is longer than the 35 characters of its field"), std::string::npos) << failure;
  }
}

// ---- loading and saving ----------------------------------------------------

TEST_F(SepaExport, TheFileHoldsOneLinePerRecordAndNoCounterpartyFile) {
  Payment second = Payment::Foreign();
  second.amount = 740;
  second.texts["kontrahnazwa"] = "Société Générale";
  TDEFCOM format;
  // Name lines are switched off here, while construction leaves them on.
  format.KeepNameLines = false;
  format.LoadFromXML(rtl::AnsiToWide(test::PacketOf({Payment::Foreign(), second})));
  format.SaveToFile(Name("sepa.txt"));
  // The two records share every field after the amount except the name, so the expected file is
  // built from shared pieces. Every line, including the last, ends in CR LF.
  const std::string tail = A(";PL61109010140000071219812874;COBADEFFXXX;DE;");
  const std::string address = A(";Hauptstraße 1 50667 Köln   ;;DE89370400440532013000;2024-01-31;Faktura 1/2024\r\n");
  // "Société Générale" is written unfolded, in the ANSI code page.
  EXPECT_EQ(rtl::ReadFileBytes(Name("sepa.txt")), Zeros(28) + "1234,56" + tail + A("Müller GmbH") + address +
                                                      Zeros(28) + "0740,00" + tail + A("Société Générale") + address);
  EXPECT_FALSE(std::filesystem::exists(Name("kontrah_sepa.txt")));
  // The only message is the base's saved notice; no message mentions a counterparty file.
  EXPECT_EQ(messages, (std::vector<std::string>{Saved(Name("sepa.txt"))}));
}

TEST_F(SepaExport, APacketWithoutRecordsGivesAnEmptyFile) {
  TDEFCOM format;
  // No record is read, so no field is looked for.
  format.LoadFromXML(rtl::AnsiToWide(test::PacketOf({}, {"SWIFTKlienta", "kontrahNrKonta"})));
  // An empty packet still produces a file, of zero bytes.
  format.SaveToFile(Name("empty.txt"));
  EXPECT_EQ(rtl::ReadFileBytes(Name("empty.txt")), "");
  EXPECT_FALSE(std::filesystem::exists(Name("kontrah_empty.txt")));
}

// The fields are read in the bank's order: the first one missing is named,
// also kontrahNrKonta, which no field shows.
TEST_F(SepaExport, AMissingFieldOrAnEmptyPacketFailsTheLoad) {
  // Each row removes one or two fields, and the message names the first one the loader reads. The
  // zip-code message uses the spelling of the lookup, not the spelling of the removed field.
  const struct {
    std::vector<std::string> without;
    std::string error;
  } cases[] = {
      {{"dataplatnosci", "kontrahnazwa"}, "Field 'dataplatnosci' not found"},
      {{"CPozostalo", "NaszeKonto"}, "Field 'CPozostalo' not found"},
      {{"NaszeKonto"}, "Field 'NaszeKonto' not found"},
      {{"kontrahNrKonta", "nrdokfin"}, "Field 'kontrahNrKonta' not found"},
      {{"nrdokfin"}, "Field 'nrdokfin' not found"},
      {{"kontrahulica"}, "Field 'kontrahulica' not found"},
      {{"kontrahZipcode"}, "Field 'kontrahzipcode' not found"},
      {{"kontrahNazwaMiasta"}, "Field 'kontrahNazwaMiasta' not found"},
      {{"SWIFTKlienta", "ISOKraju"}, "Field 'SWIFTKlienta' not found"},
      {{"ISOKraju"}, "Field 'ISOKraju' not found"},
      {{"kontrahnazwa"}, "Field 'kontrahnazwa' not found"},
      {{"kontrahbankkonto"}, "Field 'kontrahbankkonto' not found"},
  };
  for (const auto& c : cases) {
    TDEFCOM format;
    EXPECT_EQ(FailureMessage([&] { format.LoadFromXML(rtl::AnsiToWide(test::PacketOf({Payment::Foreign()}, c.without))); }),
              c.error);
  }
  TDEFCOM format;
  // An empty XML string leaves the data set closed, so the load fails before any field lookup.
  EXPECT_EQ(FailureMessage([&] { format.LoadFromXML(u""); }), "Cannot perform this operation on a closed dataset");
}

// Saving is the base's alone: its messages, nothing raised, no second file.
TEST_F(SepaExport, SavingFailuresAndTheirMessages) {
  // A one-payment packet is enough to drive the base's saving failures; afterwards no counterparty
  // folder may exist beside the output.
  ExpectTheBasesSavingFailures<TDEFCOM>(rtl::AnsiToWide(test::PacketOf({Payment::Foreign()})));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "kontrah_folder"));
}

TEST_F(SepaExport, ConstructionSetsTheClassesValues) {
  TDEFCOM format;
  // Construction turns KeepNameLines on, sets no record separator and no line-feed mark, and
  // leaves both lists empty.
  EXPECT_TRUE(format.KeepNameLines);
  EXPECT_EQ(format.RecordSeparator, "");
  EXPECT_EQ(format.MarkLineFeeds, 0);
  EXPECT_EQ(format.PersistTag, "DLLBankPersist-1.0");
  EXPECT_EQ(format.Counterparties.Count(), 0);
  EXPECT_EQ(format.Lines.Count(), 0);
}

}  // namespace
}  // namespace bank
