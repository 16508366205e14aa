/*
 * Builds statement text for the import tests in three ways: a large, regular file from a fixed
 * linear congruential sequence, random statements put together from tag lines, entry texts and
 * information texts drawn from tables of words, codes and separators, and random edits of such
 * text. SideBySideStatement depends only on its arguments, because each call starts a new
 * generator at the same seed. RandomStatement and Mutated draw every choice from the caller's
 * Random, so the same generator state gives the same text. The helpers in the unnamed namespaces
 * each build one field's text, and LineEnd and Wrapped decide where lines break and which end each
 * line gets.
 */
#include "plugins/stmtimport/StatementSamples.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/DateTime.h"

namespace samples {

// Appends count digit characters, each '0' plus Below(10); a count of zero or less gives an empty
// string.
std::string Random::Digits(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + Below(10));
  return text;
}

namespace {

// --- the speed comparison's file ---

// Its generator's sequence, computed in doubles as it is there.
class SideBySideRandom {
 public:
  // For large seeds the product passes 2^53, so the double rounds it; the low 32 bits kept through
  // the uint64_t cast then follow that rounding, not exact integer arithmetic.
  uint32_t Next(uint32_t n) {
    const double product = static_cast<double>(seed_) * 1103515245.0 + 12345.0;
    seed_ = static_cast<uint32_t>(static_cast<uint64_t>(product) & 0xFFFFFFFFu);
    return seed_ % n;
  }

 private:
  // Each new instance starts here, so every SideBySideStatement call draws the same sequence.
  uint32_t seed_ = 12345;
};

// Writes whole units, a comma and two-digit hundredths: 123456 gives "1234,56" and 5 gives "0,05".
// Callers pass only non-negative values, either llabs of the balance or a positive amount.
std::string Cents(int64_t cents) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld,%02lld", static_cast<long long>(cents / 100),
                static_cast<long long>(cents % 100));
  return text;
}

// Offsets the first day of 2023 by dayOf2023 and writes the result as two-digit year, month and
// day, so 0 gives "230101".
std::string Yymmdd(int dayOf2023) {
  uint16_t year = 0, month = 0, day = 0;
  rtl::DecodeDate(rtl::EncodeDate(2023, 1, 1) + dayOf2023, year, month, day);
  char text[16];
  std::snprintf(text, sizeof text, "%02u%02u%02u", unsigned{year} % 100u, unsigned{month}, unsigned{day});
  return text;
}

}  // namespace

// Whole statements are appended until the text reaches the target, so the result can pass it by up
// to one statement; a megabytes value of 1 gives a target of 1048576 bytes.
std::string SideBySideStatement(double megabytes, int entriesPerStatement) {
  SideBySideRandom rnd;
  const auto target = static_cast<size_t>(megabytes * 1024 * 1024);
  std::string out;
  long statements = 0, entries = 0;
  // The balance is counted in hundredths and starts at 1000000,00; its sign picks the C or D mark
  // of the balance lines.
  int64_t balance = 100000000;
  char line[256];
  auto add = [&out](const std::string& text) { out += text + "\r\n"; };
  while (out.size() < target) {
    // Statement dates cycle over 3000 days from the start of 2023.
    const std::string date = Yymmdd(static_cast<int>(statements % 3000));
    std::snprintf(line, sizeof line, ":20:STMT%08ld", statements);
    add(line);
    add(":25:PL61109010140000071219812874");
    // statements % 99999 + 1 keeps the number between 1 and 99999, which fits the five digits.
    std::snprintf(line, sizeof line, ":28C:%05ld/001", statements % 99999 + 1);
    add(line);
    add(":60F:" + std::string(balance >= 0 ? "C" : "D") + date + "PLN" + Cents(std::llabs(balance)));
    // entries runs across all statements, so no two entries share a reference number.
    for (int i = 0; i < entriesPerStatement; ++i, ++entries) {
      // The order of the Next calls fixes the bytes of the file; moving or adding one changes
      // everything after it. Amounts run from 1 to 5000000 hundredths.
      const int64_t amount = 1 + rnd.Next(5000000);
      const bool credit = rnd.Next(2) == 0;
      balance += credit ? amount : -amount;
      // date.c_str() + 2 skips the year, so "230101" becomes "2301010101": the value date followed
      // by the entry date.
      std::snprintf(line, sizeof line, ":61:%s%s%s%sNTRFREF%010ld//BR%u", date.c_str(), date.c_str() + 2,
                    credit ? "C" : "D", Cents(amount).c_str(), entries, rnd.Next(1000000000));
      add(line);
      std::snprintf(line, sizeof line, ":86:%s~00PRZELEW %s~20FAKTURA FV/%u/2023 ZA USLUGI", credit ? "020" : "073",
                    credit ? "PRZYCHODZACY" : "WYCHODZACY", rnd.Next(9999));
      add(line);
      std::snprintf(line, sizeof line, "~21TRANSPORTOWE I MAGAZYNOWE~22NR ZAMOWIENIA %u~3010901014",
                    rnd.Next(100000000));
      add(line);
      const uint32_t counterparty = rnd.Next(100000);
      std::snprintf(line, sizeof line, "~310000071219812874~32KONTRAHENT %u SP Z O.O.~33UL. DLUGA %u", counterparty,
                    rnd.Next(200));
      add(line);
      add("~3800PL61109010140000071219812874~62WARSZAWA 00-950");
    }
    // The closing balance is the opening one plus this statement's credits minus its debits.
    add(":62F:" + std::string(balance >= 0 ? "C" : "D") + date + "PLN" + Cents(std::llabs(balance)));
    add("-");
    ++statements;
  }
  return out;
}

namespace {

// --- statements put together at random ---

// Polish words in code page 852, as the reader expects them.
constexpr const char* kWords[] = {
    "PRZELEW", "FAKTURA", "ZA", "USLUGI", "NR", "FV/12/2024", "ZAP\x88" "ATA", "CZYNSZ", "SP. Z O.O.",
    "UL.", "D\x88UGA", "WARSZAWA", "KRAK\xA2W", "\x9D\xA2" "D\xAB", "SP\xE0\x9D" "KA", "\xA4" "BC",
    "PRZEDSI\xA8" "BIORSTWO", "HANDLOWE", "12", "00-950", "2010-03-08", "TRANSPORT", "MATERIA\x9D\xE3W",
    "C", "D", "N", "CN", "DN", "NONREF", "CNI", "K", "A", "(x)", "x", "qq", "62", "33",
};

// The empty separator sends Information to the marker-word layout.
constexpr const char* kSeparators[] = {"^", "~", "<", ">", "^", "~", ""};
constexpr const char* kCodes[] = {"020", "051", "073", "152", "824", "341", "340", "892", "204", "074", "", "02"};
constexpr const char* kSubfields[] = {"00", "20", "20", "21", "22", "23", "24", "30", "31", "32", "33",
                                      "38", "62", "63", "64", "20", "32", "27", "99"};
constexpr const char* kTypes[] = {"NTRF", "NMSC", "NCHG", "N645", "FTRF", "NCOM", "S123", "NRTI"};
constexpr const char* kReferences[] = {"NONREF", "REF0001", "CNI123", "DN99", "//BR123", "X", "", "CNONREF ",
                                       "NONREF//CARD", "0101"};

std::string Word(Random& random) { return random.Pick(kWords); }

// Joins one plus Below(most) words with single blanks.
std::string Words(Random& random, int most) {
  std::string text;
  const int count = 1 + static_cast<int>(random.Below(static_cast<uint32_t>(most)));
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + Word(random);
  return text;
}

// Picks one of five layouts: 26 digits, the same after "PL", groups split by blanks and a dash,
// zero to eleven digits (possibly empty), or digits around a colon and a dot.
std::string Account(Random& random) {
  switch (random.Below(5)) {
    case 0: return random.Digits(26);
    case 1: return "PL" + random.Digits(26);
    case 2: return random.Digits(2) + " " + random.Digits(4) + " " + random.Digits(4) + "-" + random.Digits(4) + " " +
                   random.Digits(12);
    case 3: return random.Digits(static_cast<int>(random.Below(12)));
    default: return random.Digits(8) + ":" + random.Digits(4) + "." + random.Digits(2);
  }
}

// Writes n as two digits, so it holds only for 0 to 99. An upper bound of 13 or 32 can give a
// month or day that no calendar has.
std::string TwoDigits(Random& random, int from, int to) {
  const int n = from + static_cast<int>(random.Below(static_cast<uint32_t>(to - from + 1)));
  return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

// Sometimes a plain word stands where the date would be.
std::string Date(Random& random) {
  if (random.Chance(2)) return random.Pick(kWords);  // no date at all
  return TwoDigits(random, 0, 30) + TwoDigits(random, 1, random.Chance(2) ? 13 : 12) +
         TwoDigits(random, 1, random.Chance(2) ? 32 : 28);
}

// The whole part is one plus Below(16) or Below(7) digits long, sometimes padded with seven zeros.
// The cases give a bare comma, no whole part, one decimal, a dot instead of a comma, zero to six
// decimals, or the usual two.
std::string Amount(Random& random) {
  std::string whole = random.Digits(1 + static_cast<int>(random.Below(random.Chance(5) ? 16 : 7)));
  if (random.Chance(10)) whole = "0000000" + whole;
  switch (random.Below(10)) {
    case 0: return whole + ",";
    case 1: return "," + random.Digits(2);
    case 2: return whole + "," + random.Digits(1);
    case 3: return whole + "." + random.Digits(2);
    case 4: return whole + "," + random.Digits(static_cast<int>(random.Below(7)));
    default: return whole + "," + random.Digits(2);
  }
}

// The text of a ":61:" entry after the tag.
std::string Entry(Random& random) {
  // The fields follow in order: a date, an optional month and day, the mark, an optional letter,
  // the amount, an optional type, the reference, optional "//" digits, and optional trailing
  // words.
  std::string text = Date(random);
  if (random.Chance(60)) text += TwoDigits(random, 1, 12) + TwoDigits(random, 1, 31);
  static constexpr const char* kMarks[] = {"C", "D", "C", "D", "RC", "RD", "DN", "CN", "CN", "DN", ""};
  text += random.Pick(kMarks);
  if (random.Chance(20)) text += static_cast<char>('A' + random.Below(26));
  text += Amount(random);
  if (random.Chance(70)) text += random.Pick(kTypes);
  text += random.Pick(kReferences);
  if (random.Chance(40)) text += "//" + random.Digits(static_cast<int>(random.Below(12)));
  if (random.Chance(10)) text += " " + Words(random, 3);
  return text;
}

// An information text after ":86:".
std::string Information(Random& random) {
  // The text starts with a code, then takes either separator-led sub-fields or marker phrases,
  // depending on the separator drawn.
  std::string text = random.Pick(kCodes);
  const std::string J = random.Pick(kSeparators);
  if (!J.empty() && random.Chance(75)) {
    const int parts = 1 + static_cast<int>(random.Below(9));
    for (int i = 0; i < parts; ++i) {
      const std::string code = random.Pick(kSubfields);
      text += J + code;
      // Sub-fields 31 and 38 carry accounts and 30 carries eight digits; any other sub-field gets
      // words or stays empty.
      if (code == "31" || code == "38") {
        text += Account(random);
      } else if (code == "30") {
        text += random.Digits(8);
      } else if (random.Chance(90)) {
        text += Words(random, 6);
      }
    }
    // Sometimes the text ends with a bare separator.
    if (random.Chance(30)) text += J;
  } else {
    // Each part is one of the phrases the reader searches for, or plain words.
    const int parts = 1 + static_cast<int>(random.Below(5));
    for (int i = 0; i < parts; ++i) {
      switch (random.Below(16)) {
        case 0: text += "; RACH.: " + Account(random) + (random.Chance(80) ? ";" : ""); break;
        case 1: text += " rach.: " + Account(random) + ";"; break;
        case 2: text += "; TYTU\x9D: " + Words(random, 5) + (random.Chance(70) ? ";" : ""); break;
        case 3: text += "; TYT.: " + Words(random, 4) + ";"; break;
        case 4: text += "; tyt.: " + Words(random, 4) + ";"; break;
        case 5: text += "IPH: XX" + (random.Chance(50) ? random.Digits(3) + "00000000" : random.Digits(
                                                                                            static_cast<int>(random.Below(12)))) +
                        (random.Chance(80) ? ";" : ""); break;
        case 6: text += "FROM ACC.: " + Account(random) + ";"; break;
        case 7: text += "CARD NO.: 4556 XXXX XXXX " + random.Digits(4); break;
        case 8: text += "TRANSAKCJA KART\xA4"; break;
        case 9: text += "TITLE: " + Words(random, 4) + ";"; break;
        case 10: {
          static constexpr const char* kEnds[] = {"/BI/", "/SP/", "/OB/", "/"};
          text += "/PY/" + Words(random, 4) + random.Pick(kEnds) + Words(random, 2);
          break;
        }
        case 11: text += "/BI/" + Account(random) + "/"; break;
        case 12: text += "/AB3/" + Account(random) + "/"; break;
        case 13: text += "/BN/" + Words(random, 4) + "/"; break;
        case 14: text += "/BO/" + Words(random, 6); break;
        default: text += " " + Words(random, 8); break;
      }
    }
  }
  return text;
}

std::string LineEnd(Random& random, std::string_view usual) {
  // Most lines take the statement's usual end; the rest get a bare LF or CR, CR CR LF, LF CR, or a
  // byte 0x01 before CR LF.
  if (!random.Chance(5)) return std::string(usual);
  static constexpr const char* kEnds[] = {"\r\n", "\n", "\r", "\r\r\n", "\n\r", "\x01\r\n"};
  return random.Pick(kEnds);
}

// The text broken into lines of the file at random places, now and then.
std::string Wrapped(const std::string& text, Random& random, std::string_view end) {
  // Text is cut into pieces of 10 + Below(60) characters for as long as more than 20 characters
  // lie past the start. For a 50-character text with a first piece of 30, the loop stops and the
  // last 20 characters are added unbroken.
  if (!random.Chance(50)) return text;
  std::string out;
  size_t start = 0;
  while (start + 20 < text.size()) {
    const size_t length = 10 + random.Below(60);
    out += text.substr(start, length);
    start += length;
    if (start < text.size()) out += LineEnd(random, end);
  }
  // A piece can run past the end, leaving start beyond the size; std::min keeps substr from
  // throwing out_of_range.
  return out + text.substr(std::min(start, text.size()));
}

}  // namespace

std::string RandomStatement(Random& random) {
  // CR LF takes three of the five entries.
  static constexpr const char* kUsualEnds[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
  const std::string end = random.Pick(kUsualEnds);
  std::string text;
  auto line = [&](const std::string& content) { text += content + LineEnd(random, end); };
  // One to three statements, each of which may lack any of its tag lines.
  const int statements = 1 + static_cast<int>(random.Below(3));
  for (int s = 0; s < statements; ++s) {
    if (random.Chance(90)) line(":20:ST" + random.Digits(6));
    if (random.Chance(90)) line(":25:" + std::string(random.Chance(50) ? "/" : "") + "PL" + random.Digits(26) +
                                (random.Chance(20) ? " CYC" : ""));
    if (random.Chance(85)) {
      const std::string number = random.Digits(5) + "/" + random.Digits(3);
      line(random.Chance(70) ? ":28C:" + number : ":28:" + number);
    }
    if (random.Chance(70)) line(":60F:" + std::string(random.Chance(50) ? "C" : "D") + Date(random) + "PLN" + Amount(random));
    // Zero to five entries; each may be followed by a wrapped information line and a stray
    // untagged line.
    const int entries = static_cast<int>(random.Below(6));
    for (int e = 0; e < entries; ++e) {
      line(":61:" + Entry(random));
      if (random.Chance(92)) line(Wrapped(":86:" + Information(random), random, end));
      if (random.Chance(5)) line(Words(random, 5));
    }
    if (random.Chance(60)) line(":62F:" + std::string(random.Chance(50) ? "C" : "D") + Date(random) + "PLN" + Amount(random));
    if (random.Chance(40)) line(":64:C" + Date(random) + "PLN" + Amount(random));
    if (random.Chance(50)) line("-");
  }
  if (random.Chance(5)) {  // ISO 8859-2 letters: the whole file is repaired
    static constexpr const char* kIso[] = {"\xA1", "\xB1", "\xAC", "\xBC"};
    // The position runs up to text.size() itself, so the letter can also land at the very end.
    text.insert(random.Below(static_cast<uint32_t>(text.size() + 1)), random.Pick(kIso));
  }
  // Cuts up to two bytes, removing all or part of the final line end; empty text is left alone.
  if (random.Chance(10) && !text.empty()) text.resize(text.size() - random.Below(3));  // no final line end
  return text;
}

// The text is changed one to four times. Each change picks a place from 0 to the size and a length
// of up to 40, clipped to what is left after that place.
std::string Mutated(std::string text, Random& random) {
  static constexpr const char* kTokens[] = {
      ":61:", ":86:", ":86", ":62F:", ":62", ":60F:", ":28C:", ":28:", ":25:", "CYC", "::", "(x)", "(x", "\r\n",
      "\n", "\r", "^", "~", "<", ">", "^20", "~32", "^21", "~22", "^38", "<31", "IPH: XX", "00000000", ";",
      "/BI/", "/AB3/", "/BN/", "/BO/", "/PY/", " RACH.:", "; TYTU", "TITLE:", "CARD NO.:", "FROM ACC.: ",
      "\x01", "" /* NUL */, "\xA1", "CN ", "DN ", "C ", "D ", "CNI", "NONREF", "0101",
      "1001010101", ",", "-", ":86:824", ":86:341", ":86:204", "qq", "  ", "   ",
      // Markers that removing the line ends' "(x)" joins into tags and marks.
      ":8(x)6:", ":6(x)1:", ":(x):", ":2(x)8C:", ":60(x)F:", ":2(x)5:", "~(x)20", "/B(x)I/", "IPH(x): XX", "C(x)N "};
  const int changes = 1 + static_cast<int>(random.Below(4));
  for (int c = 0; c < changes; ++c) {
    const auto size = static_cast<uint32_t>(text.size());
    const uint32_t at = random.Below(size + 1);
    // At the end of the text the length is 0.
    const uint32_t length = size > at ? random.Below(std::min<uint32_t>(size - at, 40) + 1) : 0;
    switch (random.Below(7)) {
      case 0: text.erase(at, length); break;
      // Doubles the piece in place.
      case 1: text.insert(at, text.substr(at, length)); break;
      case 2: {
        const std::string piece = text.substr(at, length);
        text.erase(at, length);
        // Moves the piece to any place in the text that remains.
        text.insert(random.Below(static_cast<uint32_t>(text.size() + 1)), piece);
        break;
      }
      case 3: {
        const char* token = random.Pick(kTokens);
        // The empty token stands for a NUL byte; std::string built from "" would be empty and
        // insert nothing.
        text.insert(at, token[0] == '\0' ? std::string(1, '\0') : std::string(token));
        break;
      }
      case 4:
        // A place at the end changes no byte.
        if (at < size) text[at] = static_cast<char>(random.Below(256));
        break;
      case 5:
        if (at < size) text[at] = static_cast<char>('0' + random.Below(10));
        break;
      // Cuts the text off at the chosen place.
      default: text.resize(at); break;
    }
  }
  return text;
}

}  // namespace samples
