/*
 * Checks the Elixir-O line builders (BuildElixirLine with the foreign switch off and on, and
 * BuildStatementElixirLine), along with WrapWordsSpaced and the two transaction codes, by
 * comparing whole lines. Almost every case starts from Payment::Domestic(), changes a few texts or
 * the amount, and appends it to a fresh data set with DefinePacketFields and AppendPayment. It
 * then builds the line from that current record and compares it with kDomesticLine or an edited
 * copy of it. Expected lines are written in UTF-8 and converted with Ansi wherever non-ASCII bytes
 * must match. The missing-field tests depend on each builder reading its fields in a fixed order
 * and raising EDatabaseError for the first one that is absent.
 */
#include "formats/ElixirLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FailureMessage.h"
#include "formats/Payments.h"
#include "framework/D_DLLBankImportExportPersist.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/Regional.h"

namespace bank {
namespace {

using rtl::TClientDataSet;
using rtl::TFieldType;

// The builders work on ANSI text, so expectations that hold Polish letters or § must be converted
// before comparing.
std::string Ansi(std::string_view utf8) { return rtl::Utf8ToAnsi(utf8); }

using test::Payment;
using test::kDomesticLine;

using test::AppendPayment;
using test::DefinePacketFields;

class ElixirLineTest : public testing::Test {
 protected:
  // Resetting the format settings before each test keeps a case from depending on what an earlier
  // test left behind.
  void SetUp() override { rtl::ResetFormatSettings(); }
  void TearDown() override {
    // An empty function drops the fixed clock that ForeignCurrencyExtension installs for its REF
    // stamp, so later tests do not see it.
    rtl::SetClock({});
    rtl::ResetFormatSettings();
  }

  // Each call builds a new data set, leaving out the fields named in without, and appends one
  // payment, which stays the current record after Post. Nothing carries over between calls.
  // foreign selects the 410 line with its extension; keepNameLines keeps the beneficiary's name
  // lines.
  std::string Line(const Payment& payment, bool foreign = false, bool keepNameLines = false,
                   const std::vector<std::string>& without = {}) {
    TClientDataSet ds;
    DefinePacketFields(ds, without);
    AppendPayment(ds, payment);
    return BuildElixirLine(ds, foreign, keepNameLines);
  }
};

TEST_F(ElixirLineTest, TypicalPayment) { EXPECT_EQ(Line(Payment::Domestic()), kDomesticLine); }

// The amount in zloty becomes whole grosze, rounded half away from zero, with its sign dropped.
// For example, 0.125 is 12.5 grosze, which gives 13, and -100 gives 10000. 0.005 rounds up to 1
// and 0.0049 rounds down to 0.
TEST_F(ElixirLineTest, Amounts) {
  const struct {
    double amount;
    const char* grosze;
  } cases[] = {
      {0.125, "13"},  // 12.5 grosze, half away from zero
      {-0.125, "13"},
      {1234.56, "123456"},
      {-100, "10000"},
      {0, "0"},
      {0.005, "1"},
      {0.0049, "0"},
      {99999999999.99, "9999999999999"},
      {-9999999999999.99, "999999999999999"},  // the longest amount that fits
  };
  for (const auto& c : cases) {
    Payment p = Payment::Domestic();
    p.amount = c.amount;
    // Characters 13 to 18 of the typical line are its amount "123456"; they are replaced by the
    // expected grosze, which may be longer or shorter.
    const std::string expected = std::string(kDomesticLine).replace(13, 6, c.grosze);
    EXPECT_EQ(Line(p), expected) << c.amount;
  }
}

// An amount of 10^15 grosze and more would lose its last digits in the field
// of 15 and reach the bank as another amount; beyond the largest double the
// grosze are no number. Every builder refuses the line instead.
TEST_F(ElixirLineTest, AnAmountThatDoesNotFitItsFieldFailsTheLine) {
  // 1e13 zloty is 1e15 grosze, 16 digits, one more than the field holds. 1e307 times 100 overflows
  // the double to infinity, and the sign is dropped for -1e307 too, so both report INF.
  const struct {
    double amount;
    std::string failure;
  } cases[] = {
      {1e13, "The amount 1000000000000000 is longer than the 15 characters of its field"},
      {-12345678901234.56, "The amount 1234567890123456 is longer than the 15 characters of its field"},
      {1e20, "The amount 10000000000000000000000 is longer than the 15 characters of its field"},
      {1e307, "The amount in grosze INF is not a finite number"},
      {-1e307, "The amount in grosze INF is not a finite number"},
  };
  for (const auto& c : cases) {
    TClientDataSet ds;
    DefinePacketFields(ds);
    Payment p = Payment::Domestic();
    p.amount = c.amount;
    AppendPayment(ds, p);
    // All three builders must refuse the same amount with the same message, whether the foreign
    // switch is on or off.
    EXPECT_EQ(test::FailureMessage([&] { BuildElixirLine(ds, false, false); }), c.failure) << c.amount;
    EXPECT_EQ(test::FailureMessage([&] { BuildElixirLine(ds, true, false); }), c.failure) << c.amount;
    EXPECT_EQ(test::FailureMessage([&] { BuildStatementElixirLine(ds, false); }), c.failure) << c.amount;
  }
}

// AppendPayment leaves the date field null when the payment has no date; the builder writes that
// as day zero of TDateTime, 1899-12-30, in characters 4 to 11.
TEST_F(ElixirLineTest, NullDateIsDayZero) {
  Payment p = Payment::Domestic();
  p.date.reset();
  EXPECT_EQ(Line(p), std::string(kDomesticLine).replace(4, 8, "18991230"));
}

// Whole lines for the cases of the text fields: each changes the typical
// payment and gives the full line expected.
TEST_F(ElixirLineTest, TextFields) {
  // These 35 characters are exactly the width at which a word is cut, so title35 + "9abcd" loses
  // its last five characters.
  const std::string title35 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678";
  std::string manyWords;  // w01 ... w35: more than four lines of title
  // This builds 35 words of three characters each: "w01", "w02", and so on. Eight words make a
  // 31-character line, four lines take w01 to w32, and w33 to w35 are dropped.
  for (int i = 1; i <= 35; ++i) manyWords += (i > 1 ? " w" : "w") + std::string(i < 10 ? "0" : "") + std::to_string(i);

  const struct {
    const char* name;
    std::function<void(Payment&)> change;
    std::string line;
  } cases[] = {
      {"ordering name ending in a blank", [](Payment& p) { p.texts["NaszaNazwa"] = "FIRMA ABC "; },
       std::string(kDomesticLine)},
      {"empty ordering name", [](Payment& p) { p.texts["NaszaNazwa"] = ""; },
       R"(110,20240131,123456,10901014,0,"PL61109010140000071219812874","27114020040000300201355387",)"
       R"("   ||ul. Dluga 5|00-950 Warszawa","Jan Kowalski, ul. Polna 1, 00-001|Warszawa   ||",)"
       R"(0,11402004,"FV 12/2007  |||","","","51")"},
      // Quotes removed; the wrap's two blanks stay in the ordering block.
      {"long ordering name with quotes",
       [](Payment& p) {
         p.texts["NaszaNazwa"] = R"(Przedsiębiorstwo "Handlowo-Usługowe" ABC Spółka z ograniczoną odpowiedzialnością)";
       },
       R"(110,20240131,123456,10901014,0,"PL61109010140000071219812874","27114020040000300201355387",)"
       R"("Przedsiebiorstwo Handlowo-Uslugowe|ABC  Spolka z ograniczona|ul. Dluga 5|00-950 Warszawa",)"
       R"("Jan Kowalski, ul. Polna 1, 00-001|Warszawa   ||",0,11402004,"FV 12/2007  |||","","","51")"},
      // The address keeps its quotes and is cut at 35; empty postal code and
      // city still give their blank.
      {"ordering address",
       [](Payment& p) {
         p.texts["NaszAdres"] = R"(ul. "Długa" 5, lokal 12, piętro 3, wejście od podwórza)";
         p.texts["NaszZipCode"] = "";
         p.texts["NaszeMiasto"] = "";
       },
       R"(110,20240131,123456,10901014,0,"PL61109010140000071219812874","27114020040000300201355387",)"
       R"("FIRMA ABC   ||ul. "Dluga" 5, lokal 12, pietro 3, | ","Jan Kowalski, ul. Polna 1, 00-001|Warszawa   ||",)"
       R"(0,11402004,"FV 12/2007  |||","","","51")"},
      {"long title",
       [](Payment& p) { p.texts["nrdokfin"] = "Faktura VAT nr 123/2007 z dnia 2007-10-01 za uslugi transportowe"; },
       R"(110,20240131,123456,10901014,0,"PL61109010140000071219812874","27114020040000300201355387",)"
       R"("FIRMA ABC   ||ul. Dluga 5|00-950 Warszawa","Jan Kowalski, ul. Polna 1, 00-001|Warszawa   ||",)"
       R"(0,11402004,"Faktura VAT nr 123/2007 z dnia|2007-10-01 za uslugi transportowe|  |","","","51")"},
      {"empty title", [](Payment& p) { p.texts["nrdokfin"] = ""; },
       R"(110,20240131,123456,10901014,0,"PL61109010140000071219812874","27114020040000300201355387",)"
       R"("FIRMA ABC   ||ul. Dluga 5|00-950 Warszawa","Jan Kowalski, ul. Polna 1, 00-001|Warszawa   ||",)"
       R"(0,11402004,"  |||","","","51")"},
      {"title of one 40-character word", [&](Payment& p) { p.texts["nrdokfin"] = title35 + "9abcd"; },
       R"(110,20240131,123456,10901014,0,"PL61109010140000071219812874","27114020040000300201355387",)"
       R"("FIRMA ABC   ||ul. Dluga 5|00-950 Warszawa","Jan Kowalski, ul. Polna 1, 00-001|Warszawa   ||",)"
       R"(0,11402004,"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678|  ||","","","51")"},
      {"title with quotes", [](Payment& p) { p.texts["nrdokfin"] = R"(FV "12"/2007)"; }, std::string(kDomesticLine)},
      {"title beyond four lines", [&](Payment& p) { p.texts["nrdokfin"] = manyWords; },
       R"(110,20240131,123456,10901014,0,"PL61109010140000071219812874","27114020040000300201355387",)"
       R"("FIRMA ABC   ||ul. Dluga 5|00-950 Warszawa","Jan Kowalski, ul. Polna 1, 00-001|Warszawa   ||",)"
       R"(0,11402004,"w01 w02 w03 w04 w05 w06 w07 w08|w09 w10 w11 w12 w13 w14 w15 w16|)"
       R"(w17 w18 w19 w20 w21 w22 w23 w24|w25 w26 w27 w28 w29 w30 w31 w32","","","51")"},
      // Quotes go, pairs of blanks are halved once (three become two), then the wrap.
      {"counterparty with quotes and blanks",
       [](Payment& p) {
         p.texts["kontrahnazwa"] = "Zakład  \"Usługowy\"   Kowalski";
         p.texts["kontrahulica"] = "";
         p.texts["kontrahZipcode"] = "";
         p.texts["kontrahNazwaMiasta"] = "";
       },
       R"(110,20240131,123456,10901014,0,"PL61109010140000071219812874","27114020040000300201355387",)"
       R"("FIRMA ABC   ||ul. Dluga 5|00-950 Warszawa","Zaklad Uslugowy  Kowalski, ,   |||",)"
       R"(0,11402004,"FV 12/2007  |||","","","51")"},
      // A word longer than the wrap stands alone and is cut at 35; the wrap's
      // two blanks after the first word of a line stay.
      {"counterparty with a long word", [&](Payment& p) { p.texts["kontrahnazwa"] = title35 + "9abcd"; },
       R"(110,20240131,123456,10901014,0,"PL61109010140000071219812874","27114020040000300201355387",)"
       R"("FIRMA ABC   ||ul. Dluga 5|00-950 Warszawa",)"
       R"("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678|ul.  Polna 1, 00-001 Warszawa   ||",)"
       R"(0,11402004,"FV 12/2007  |||","","","51")"},
      {"empty counterparty",
       [](Payment& p) {
         for (const char* name : {"kontrahnazwa", "kontrahulica", "kontrahZipcode", "kontrahNazwaMiasta"})
           p.texts[name] = "";
       },
       R"(110,20240131,123456,10901014,0,"PL61109010140000071219812874","27114020040000300201355387",)"
       R"("FIRMA ABC   ||ul. Dluga 5|00-950 Warszawa",", ,   |||",0,11402004,"FV 12/2007  |||","","","51")"},
      // Blanks leave the accounts, dashes stay; the sort codes lose both.
      {"accounts with blanks and dashes",
       [](Payment& p) {
         p.texts["NaszeKonto"] = "PL 61 1090-1014 0000-0712 1981 2874";
         p.texts["kontrahNrKonta"] = "27 1140 2004-0000 3002 0135 5387";
         p.texts["kontrahbankkonto"] = "27-1140-2004-0000-3002-0135-5387";
       },
       R"(110,20240131,123456,10901014,0,"PL611090-10140000-071219812874","2711402004-0000300201355387",)"
       R"("FIRMA ABC   ||ul. Dluga 5|00-950 Warszawa","Jan Kowalski, ul. Polna 1, 00-001|Warszawa   ||",)"
       R"(0,11402004,"FV 12/2007  |||","","","51")"},
      {"long and short accounts",
       [](Payment& p) {
         p.texts["NaszeKonto"] = "123-456";
         p.texts["kontrahNrKonta"] = "27 1140 2004 0000 3002 0135 5387 0000 1111 22";
         p.texts["kontrahbankkonto"] = "";
       },
       R"(110,20240131,123456,123456,0,"123-456","2711402004000030020135538700001111",)"
       R"("FIRMA ABC   ||ul. Dluga 5|00-950 Warszawa","Jan Kowalski, ul. Polna 1, 00-001|Warszawa   ||",)"
       R"(0,,"FV 12/2007  |||","","","51")"},
      {"only the bank account filled", [](Payment& p) { p.texts["kontrahNrKonta"] = ""; },
       R"(110,20240131,123456,10901014,0,"PL61109010140000071219812874","",)"
       R"("FIRMA ABC   ||ul. Dluga 5|00-950 Warszawa","Jan Kowalski, ul. Polna 1, 00-001|Warszawa   ||",)"
       R"(0,11402004,"FV 12/2007  |||","","","51")"},
      // The 18 letters fold everywhere; any other byte passes (§ stays 0xA7).
      {"Polish letters anywhere",
       [](Payment& p) {
         p.texts["NaszeKonto"] = "PL12 ść34 5678 0000 1111 2222 3333";
         p.texts["kontrahNrKonta"] = "ŁĄ 1140 2004";
         p.texts["kontrahbankkonto"] = "Żółw 1140";
         p.texts["NaszaNazwa"] = "Zażółć Gęślą Jaźń";
         p.texts["NaszAdres"] = "Źródlana 5";
         p.texts["NaszeMiasto"] = "Łódź";
         p.texts["nrdokfin"] = "Opłata § 5 ŚĆŃ";
         p.texts["kontrahnazwa"] = "Ęnergia Óziębła";
         p.texts["kontrahNazwaMiasta"] = "Kraków";
       },
       R"(110,20240131,123456,sc345678,0,"PL12sc3456780000111122223333","LA11402004",)"
       R"("Zazolc Gesla Jazn   ||Zrodlana 5|00-950 Lodz","Energia Oziebla, ul. Polna 1,|00-001  Krakow   ||",)"
       R"(0,Zolw1140,"Oplata § 5 SCN  |||","","","51")"},
  };
  for (const auto& c : cases) {
    Payment p = Payment::Domestic();
    c.change(p);
    // Each case changes only its own fields of the typical payment. The expected line is in UTF-8
    // and is compared in ANSI, where § is the single byte 0xA7.
    EXPECT_EQ(Line(p), Ansi(c.line)) << c.name;
  }
}

// The name kept line by line, the street and the place apart: quotes go,
// each part is cut at 35, a third name line is dropped.
TEST_F(ElixirLineTest, KeepNameLines) {
  const struct {
    const char* name;
    std::function<void(Payment&)> change;
    std::string beneficiary;
  } cases[] = {
      {"name lines at CR LF and CR",
       [](Payment& p) {
         // The name is split at CR LF and at a lone CR; its third line, "trzecia linia", does not
         // appear in the result.
         p.texts["kontrahnazwa"] = "Jan \"Kowalski\"\r\nFirma Budowlana\rtrzecia linia";
         p.texts["kontrahulica"] = "ul. \"Polna\" 1";
       },
       "Jan Kowalski|Firma Budowlana|ul. Polna 1|00-001 Warszawa"},
      {"name lines at LF",
       [](Payment& p) {
         p.texts["kontrahnazwa"] = "Jan Kowalski\nFirma";
         p.texts["kontrahulica"] = "ulica Marszałkowska 140 lokal 12 piętro 3";
         p.texts["kontrahNazwaMiasta"] = "\"Wwa\"";
       },
       "Jan Kowalski|Firma|ulica Marszalkowska 140 lokal 12 pi|00-001 Wwa"},
      {"one name line, no wrap",
       [](Payment& p) { p.texts["kontrahnazwa"] = "Spółdzielnia  Mieszkaniowa Zielone Wzgórze Północ"; },
       "Spoldzielnia  Mieszkaniowa Zielone ||ul. Polna 1|00-001 Warszawa"},
      {"empty",
       [](Payment& p) {
         for (const char* name : {"kontrahnazwa", "kontrahulica", "kontrahZipcode", "kontrahNazwaMiasta"})
           p.texts[name] = "";
       },
       "||| "},
  };
  for (const auto& c : cases) {
    Payment p = Payment::Domestic();
    c.change(p);
    // Only the beneficiary block between the quotes differs from kDomesticLine, so the rest of the
    // line is fixed here.
    const std::string expected =
        R"(110,20240131,123456,10901014,0,"PL61109010140000071219812874","27114020040000300201355387",)"
        R"("FIRMA ABC   ||ul. Dluga 5|00-950 Warszawa",")" +
        c.beneficiary + R"(",0,11402004,"FV 12/2007  |||","","","51")";
    // The domestic builder is used with keepNameLines on.
    EXPECT_EQ(Line(p, false, true), expected) << c.name;
  }
}

TEST_F(ElixirLineTest, ForeignCurrencyExtension) {
  // The clock is fixed at 14:05:09.120 on 2024-01-31. The REF stamp in the extension shows it to
  // the second, "20240131140509", without the milliseconds.
  rtl::SetClock([] { return rtl::EncodeDate(2024, 1, 31) + rtl::EncodeTime(14, 5, 9, 120); });
  // The foreign line is the domestic line with code 410 in place of 110, followed by the
  // extension.
  const std::string foreignLine = "410" + std::string(kDomesticLine).substr(3);
  const struct {
    const char* name;
    std::function<void(Payment&)> change;
    std::string extension;
  } cases[] = {
      {"bank country given",
       [](Payment& p) {
         p.texts["ISOKrajBanku"] = "DE";
         p.texts["WalutaStr"] = "EUR";
         p.texts["SWIFTKlienta"] = "DEUTDEFFXXX";
       },
       R"(,"REF:20240131140509|WAL:EUR;  KURSBRE:T;DE|DE/SDEUTDEFFXXX|DE")"},
      {"empty bank country counts as PL",
       [](Payment& p) {
         p.texts["WalutaStr"] = "EUR";
         p.texts["SWIFTKlienta"] = "DEUTDEFFXXX";
       },
       R"(,"REF:20240131140509|WAL:EUR;  KURSBRE:T;PL|PL/SDEUTDEFFXXX|PL")"},
      {"empty currency and BIC", [](Payment& p) { p.texts["WalutaStr"] = ""; },
       R"(,"REF:20240131140509|WAL:;  KURSBRE:T;PL|PL/S|PL")"},
      // Cut to 200 characters, closing quote and all.
      {"cut to 200",
       [](Payment& p) {
         p.texts["WalutaStr"] = "EUR";
         // The extension's prefix up to "PL/S" is 48 characters, so a 200-character BIC leaves 152
         // X's within the 200-character cap, and the closing quote is cut off.
         p.texts["SWIFTKlienta"] = std::string(200, 'X');
       },
       R"(,"REF:20240131140509|WAL:EUR;  KURSBRE:T;PL|PL/S)" + std::string(200 - 48, 'X')},
      {"Polish letters folded", [](Payment& p) { p.texts["WalutaStr"] = "ZŁ"; },
       R"(,"REF:20240131140509|WAL:ZL;  KURSBRE:T;PL|PL/S|PL")"},
  };
  for (const auto& c : cases) {
    Payment p = Payment::Domestic();
    c.change(p);
    EXPECT_EQ(Line(p, true), foreignLine + c.extension) << c.name;
  }
}

TEST_F(ElixirLineTest, SwitchOffWritesNoExtensionAndNoBankCountry) {
  Payment p = Payment::Domestic();
  p.texts["ISOKrajBanku"] = "DE";
  p.texts["WalutaStr"] = "EUR";
  // With the switch off, the bank country and currency that are set do not change the line.
  EXPECT_EQ(Line(p), kDomesticLine);
  // The currency and the BIC are read only with the switch on.
  EXPECT_EQ(Line(Payment::Domestic(), false, false, {"WalutaStr", "SWIFTKlienta"}), kDomesticLine);
}

// The bank country is read for every line: a packet without it fails even
// though the value is not written. The statement reader's builder never
// reads it and gives the same line.
TEST_F(ElixirLineTest, PacketWithoutBankCountry) {
  // The packet lacks the bank country and the two extension fields, so only the bank country's
  // absence can stop the builder.
  TClientDataSet ds;
  DefinePacketFields(ds, {"ISOKrajBanku", "WalutaStr", "SWIFTKlienta"});
  AppendPayment(ds, Payment::Domestic());
  for (bool foreign : {false, true}) {
    // Both settings of the switch must raise the error; the ADD_FAILURE line is reached only if no
    // exception was thrown.
    try {
      BuildElixirLine(ds, foreign, false);
      ADD_FAILURE() << "a packet without ISOKrajBanku was accepted";
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_EQ(e.Message(), "Field 'ISOKrajBanku' not found");
    }
  }
  // The statement builder stops reading before the bank country, so the same packet still gives
  // the typical line.
  EXPECT_EQ(BuildStatementElixirLine(ds, false), kDomesticLine);
}

// Each field is read before every later one: without the fields from one
// on, that one is reported, spelt as the line asks for it.
TEST_F(ElixirLineTest, FirstMissingFieldReported) {
  // These are the fields in the order the builders read them, spelt as the builders ask for them.
  // DefinePacketFields matches names without regard to case, so "kontrahZipCode" still leaves out
  // the packet's "kontrahZipcode".
  const std::vector<std::string> order = {
      "dataplatnosci",      "CPozostalo",       "NaszeKonto",   "kontrahNrKonta", "NaszaNazwa",   "NaszAdres",
      "NaszZipCode",        "NaszeMiasto",      "nrdokfin",     "kontrahnazwa",   "kontrahulica", "kontrahZipCode",
      "kontrahNazwaMIasta", "kontrahbankkonto", "ISOKrajBanku", "WalutaStr",      "SWIFTKlienta"};
  enum Builder { kPayments, kForeign, kStatement };
  for (Builder builder : {kPayments, kForeign, kStatement}) {
    // The statement reader's builder stops at the bank account, the switch-off
    // builder at the bank country.
    const size_t reads = builder == kForeign    ? order.size()
                         : builder == kPayments ? order.size() - 2
                                                : order.size() - 3;
    for (bool keepNameLines : {false, true}) {
      // For each k, the fields from order[k] on are left out, so order[k] is the first missing
      // field. For example, the switch-off builder with k = 15 ("WalutaStr") reads only 15 fields
      // and raises nothing.
      for (size_t k = 0; k < order.size(); ++k) {
        TClientDataSet ds;
        // The cast gives the iterator offset its signed type.
        DefinePacketFields(ds, std::vector<std::string>(order.begin() + static_cast<std::ptrdiff_t>(k), order.end()));
        AppendPayment(ds, Payment::Domestic());
        std::string failure = "(nothing raised)";
        try {
          if (builder == kStatement)
            BuildStatementElixirLine(ds, keepNameLines);
          else
            BuildElixirLine(ds, builder == kForeign, keepNameLines);
        } catch (const rtl::EDatabaseError& e) {
          failure = e.Message();
        }
        // Only fields the builder actually reads can be reported; once k reaches reads, the line
        // must build without error.
        const std::string expected = k < reads ? "Field '" + order[k] + "' not found" : "(nothing raised)";
        EXPECT_EQ(failure, expected) << "builder " << builder << ", keepNameLines " << keepNameLines;
      }
    }
  }
}

// Two records are used: the first has amount 1, and the second equals the typical payment. The
// builder must use the record the cursor is on, not the first one.
TEST_F(ElixirLineTest, ReadsTheCurrentRecordAndLeavesIt) {
  TClientDataSet ds;
  DefinePacketFields(ds);
  Payment first = Payment::Domestic(), second = Payment::Domestic();
  first.amount = 1;
  second.texts["nrdokfin"] = "FV 12/2007";
  AppendPayment(ds, first);
  AppendPayment(ds, second);
  ds.First();
  ds.Next();
  EXPECT_EQ(BuildElixirLine(ds, false, false), kDomesticLine);
  // The builder must not move the cursor; RecNo stays on the second record.
  EXPECT_EQ(ds.RecNo(), 2);
  EXPECT_EQ(BuildElixirLine(ds, false, false), kDomesticLine);  // nothing kept between calls
  ds.First();
  // Back on the first record, amount 1 gives "100" grosze.
  EXPECT_EQ(BuildElixirLine(ds, false, false), std::string(kDomesticLine).replace(13, 6, "100"));
}

// Unlike WrapWords, the last word is kept even without a trailing blank, and the last line ends in
// three blanks. The list is replaced on each call, so the empty text leaves exactly one line of
// blanks. A width of 2 is refused.
TEST_F(ElixirLineTest, WrapWordsSpacedKeepsTheLastWord) {
  rtl::TStringList lines;
  WrapWordsSpaced("Ala ma kota", 10, lines);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), (std::vector<std::string>{"Ala ma", "kota   "}));
  WrapWordsSpaced("", 34, lines);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), std::vector<std::string>{"   "});
  EXPECT_THROW(WrapWordsSpaced("Ala ma kota", 2, lines), rtl::Exception);
}

TEST_F(ElixirLineTest, TransactionCodes) {
  // The domestic builder starts its line with code 110 and the foreign builder with 410, as the
  // expected lines above show.
  EXPECT_EQ(kElixirPaymentCode, "110");
  EXPECT_EQ(kElixirForeignPaymentCode, "410");
}

}  // namespace
}  // namespace bank
