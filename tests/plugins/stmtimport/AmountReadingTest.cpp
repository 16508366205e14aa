// The amount of a statement line is read from the ":61:" entry as SWIFT lays
// it out, and from the reader's window only where the entry is laid out
// otherwise. Over many generated entries: the entry's own reading always
// gives the amount the entry holds, and wherever the window reads an entry
// right, both readings give the same amount.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/D_DLLBankImportExportPersist.h"
#include "platform/Convert.h"
#include "stmtimport/C_Mt94x.h"
#include "stmtimport/C_Mt94xParse.h"

namespace bank {
namespace {

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint32_t Below(uint32_t n) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<uint32_t>((state_ >> 33) % n);
  }
  bool Chance(uint32_t percent) { return Below(100) < percent; }
  char Digit() { return static_cast<char>('0' + Below(10)); }
  char Letter() { return static_cast<char>('A' + Below(26)); }
  std::string Digits(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += Digit();
    return text;
  }
  std::string TwoDigits(int from, int to) {
    const int n = from + static_cast<int>(Below(static_cast<uint32_t>(to - from + 1)));
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  }

 private:
  uint64_t state_;
};

struct Entry {
  std::string text;  // after ":61:"
  std::string valueDay;
  int64_t raw = 0;   // the signed amount in ten-thousandths
};

// A ":61:" entry of the kinds banks write: value date, entry date or none,
// mark, funds code or none, an amount of 1 to 14 digits with 0 to 2
// decimals (zero-padded to SWIFT's 15 characters now and then), a type code
// and a reference.
Entry Generate(Random& random) {
  static const char* const kMarks[] = {"C", "D", "C", "D", "RC", "RD"};
  static const char* const kTypes[] = {"NTRF", "NMSC", "NCHG", "N645", "N192", "NRTI", "NCOM", "FTRF", "SCMZ"};
  Entry entry;
  entry.valueDay = random.TwoDigits(1, 28);
  entry.text = random.TwoDigits(0, 29) + random.TwoDigits(1, 12) + entry.valueDay;
  if (random.Chance(60)) entry.text += random.TwoDigits(1, 12) + random.TwoDigits(1, 28);
  const std::string mark = kMarks[random.Below(6)];
  entry.text += mark;
  if (random.Chance(30)) entry.text += random.Letter();

  const int decimals = static_cast<int>(random.Below(3));
  // At most 15 characters with the comma.
  const int wholeDigits = 1 + static_cast<int>(random.Below(random.Chance(80) ? 7 : static_cast<uint32_t>(14 - decimals)));
  std::string whole = std::string(1, static_cast<char>('1' + random.Below(9))) + random.Digits(wholeDigits - 1);
  if (random.Chance(10)) whole = "0";
  const std::string fraction = random.Digits(decimals);
  std::string amount = whole + "," + fraction;
  if (random.Chance(15) && amount.size() < 15) amount.insert(0, 15 - amount.size(), '0');
  entry.text += amount;

  int64_t raw = 0;
  for (char c : whole) raw = raw * 10 + (c - '0');
  int64_t tenThousandths = 0;
  for (int i = 0; i < 4; ++i) tenThousandths = tenThousandths * 10 + (i < decimals ? fraction[static_cast<size_t>(i)] - '0' : 0);
  raw = raw * rtl::Currency::kScale + tenThousandths;
  entry.raw = (mark == "D" || mark == "RC") ? -raw : raw;

  entry.text += kTypes[random.Below(9)];
  switch (random.Below(4)) {
    case 0: entry.text += "NONREF"; break;
    case 1: entry.text += "NONREF//" + random.Digits(10); break;
    case 2: {
      std::string reference;
      for (int i = 0, n = 1 + static_cast<int>(random.Below(16)); i < n; ++i)
        reference += random.Chance(50) ? random.Letter() : random.Digit();
      entry.text += reference;
      break;
    }
    default: break;
  }
  return entry;
}

TEST(AmountReading, TheEntrysLayoutGivesItsAmountAndAgreesWithEveryRightWindow) {
  Random random(20240228);
  TDDLLBankImportExportPersist module;
  module.CdsImportExport.CreateDataSet();
  rtl::TClientDataSet& ds = module.CdsImportExport;
  int windowRight = 0, windowWrong = 0;
  constexpr int kEntries = 20000;
  for (int i = 0; i < kEntries; ++i) {
    const Entry entry = Generate(random);
    const bool balance = i % 2 == 0;
    const std::string line = entry.text + "  (x):86:020^20TYTUL " + std::to_string(i) + "^32NAZWA^  (x)";
    const std::string whole = balance ? ":62F:C100131PLN1,00\r\n" : "";

    TMT940 reader;
    reader.RecordSeparator = ":61:";
    ASSERT_TRUE(reader.ImportStatementLine(line, ds, whole)) << entry.text;
    ASSERT_EQ(ds.FieldByName("Kwota").AsFloat(), rtl::Currency::FromRaw(entry.raw).ToDouble()) << entry.text;

    // The window alone, on the record text as the parse hands it over.
    std::string L = ":61:" + line;
    const DateState state = mt94x::DateStateOf(rtl::Copy(L, 5, 20), balance);
    if (state != kValueDateOnly) rtl::ReplaceInPlace(L, "(x)", "");
    rtl::Currency window;
    if (mt94x::ReadWindowAmount(L, state, static_cast<uint16_t>(rtl::StrToInt(entry.valueDay)), window) &&
        window.raw == entry.raw) {
      ++windowRight;
      EXPECT_EQ(ds.FieldByName("Kwota").AsFloat(), window.ToDouble()) << entry.text;
    } else {
      ++windowWrong;
    }
  }
  // Most entries are read right by the window too: the comparison covers them.
  EXPECT_GT(windowRight, kEntries / 2) << windowWrong;
}

}  // namespace
}  // namespace bank
