/*
 * Checks the Polish code-page converters byte by byte against tables built from the letter list.
 * Each of the six single-step converters must move the letter bytes from one column to another and
 * leave every other byte alone, and the ASCII fold must turn Windows-1250 letters into plain ones.
 * ConvertCodePage is checked as a dispatcher over source and target tags, including the two-step
 * routes through Mazovia and the tag pairs it leaves untouched. Every test runs between
 * BuildCodePageTables and FreeCodePageTables; one frees them early to see the table converters
 * refuse. The letter columns are also compared with the system's own code pages, through the
 * Windows API or iconv.
 */
#include "lib/JPolish.h"

#include <gtest/gtest.h>
#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/Exceptions.h"

namespace bank {
namespace {

// The tables exist from load to unload; every test here runs in between.
class JPolishTest : public ::testing::Test {
 protected:
  // Every test starts with freshly built tables; without them the table converters throw
  // rtl::Exception.
  void SetUp() override { BuildCodePageTables(); }
  // Runs after every test, also after one that freed and rebuilt the tables itself, so the next
  // test starts only from what its own SetUp builds.
  void TearDown() override { FreeCodePageTables(); }
};

// Builds a byte string from integer codes, e.g. Bytes({0xA5, 'x'}) is two chars. Values above 127
// keep their bit pattern even where char is signed.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out += static_cast<char>(b);
  return out;
}

// All 256 byte values in order, so out[b] == b; a converter run over it shows its whole table at
// once.
std::string AllBytes() {
  std::string out(256, '\0');
  for (int b = 0; b < 256; ++b) out[b] = static_cast<char>(b);
  return out;
}

using Converter = std::function<void(std::string&)>;

// Takes the text by value, so the caller's string is untouched and the result of the in-place
// converter is returned.
std::string Apply(std::string text, const Converter& convert) {
  convert(text);
  return text;
}

// The letters as the bank files and the system's code pages have them:
// Windows-1250, ISO 8859-2, code page 852, Mazovia, and the ASCII fold.
struct Letter {
  // The letter in UTF-8, used only to ask the system code pages for its bytes.
  const char* utf8;
  // The letter's byte in each code page named above. They are ints so that a member pointer to any
  // of these columns fits ExpectedTable.
  int win, iso, lat, maz;
  // The plain letter PolishToAscii gives for the Windows-1250 byte.
  char ascii;
};
// Nine capitals, then their small forms in the same order; the last test checks the eighteen
// Mazovia bytes are all different.
constexpr Letter kLetters[] = {
    {"Ą", 0xA5, 0xA1, 0xA4, 0x8F, 'A'}, {"Ć", 0xC6, 0xC6, 0x8F, 0x95, 'C'}, {"Ę", 0xCA, 0xCA, 0xA8, 0x90, 'E'},
    {"Ł", 0xA3, 0xA3, 0x9D, 0x9C, 'L'}, {"Ń", 0xD1, 0xD1, 0xE3, 0xA5, 'N'}, {"Ó", 0xD3, 0xD3, 0xE0, 0xA3, 'O'},
    {"Ś", 0x8C, 0xA6, 0x97, 0x98, 'S'}, {"Ź", 0x8F, 0xAC, 0x8D, 0xA0, 'Z'}, {"Ż", 0xAF, 0xAF, 0xBD, 0xA1, 'Z'},
    {"ą", 0xB9, 0xB1, 0xA5, 0x86, 'a'}, {"ć", 0xE6, 0xE6, 0x86, 0x8D, 'c'}, {"ę", 0xEA, 0xEA, 0xA9, 0x91, 'e'},
    {"ł", 0xB3, 0xB3, 0x88, 0x92, 'l'}, {"ń", 0xF1, 0xF1, 0xE4, 0xA4, 'n'}, {"ó", 0xF3, 0xF3, 0xA2, 0xA2, 'o'},
    {"ś", 0x9C, 0xB6, 0x98, 0x9E, 's'}, {"ź", 0x9F, 0xBC, 0xAB, 0xA6, 'z'}, {"ż", 0xBF, 0xBF, 0xBE, 0xA7, 'z'},
};
// Pairs of a Mazovia byte and the code page 852 byte MazToLat writes for it. Only the MazToLat
// case uses them, through ExpectedTable's boxes flag.
constexpr std::array<std::array<int, 2>, 9> kBoxes = {
    {{0xB5, 0xB9}, {0xB8, 0xBB}, {0xBE, 0xBC}, {0xC6, 0xCC}, {0xCF, 0xCA}, {0xD1, 0xCB}, {0xD4, 0xC8}, {0xD5, 0xC9},
     {0xD8, 0xCE}}};

// What a table does to every byte: the letters from one column to another,
// everything else itself.
std::string ExpectedTable(int Letter::*from, int Letter::*to, bool boxes = false) {
  // Starts from the identity, so any byte that is a letter in neither column expects itself.
  std::string out = AllBytes();
  // Each letter's byte in the from column is replaced by its byte in the to column, e.g. with win
  // to maz, index 0xA5 (Windows-1250 Ą) holds 0x8F.
  for (const Letter& l : kLetters) out[l.*from] = static_cast<char>(l.*to);
  // Only the MazToLat case passes true; no other converter touches these bytes.
  if (boxes)
    for (const auto& [maz, lat] : kBoxes) out[maz] = static_cast<char>(lat);
  return out;
}

// The fold reads its input as Windows-1250: only the win column's bytes become ASCII letters, so
// the same letter in another code page passes through unchanged.
std::string ExpectedFold() {
  std::string out = AllBytes();
  for (const Letter& l : kLetters) out[l.win] = l.ascii;
  return out;
}

// Every converter gets all 256 bytes at once and is compared byte by byte, so a stray mapping of a
// non-letter byte fails as surely as a wrong letter.
TEST_F(JPolishTest, EveryByteThroughEveryConverter) {
  const struct {
    const char* name;
    Converter convert;
    std::string expected;
  } cases[] = {
      {"WinToMaz", WinToMaz, ExpectedTable(&Letter::win, &Letter::maz)},
      {"MazToWin", MazToWin, ExpectedTable(&Letter::maz, &Letter::win)},
      {"IsoToMaz", IsoToMaz, ExpectedTable(&Letter::iso, &Letter::maz)},
      {"MazToIso", MazToIso, ExpectedTable(&Letter::maz, &Letter::iso)},
      {"LatToMaz", LatToMaz, ExpectedTable(&Letter::lat, &Letter::maz)},
      {"MazToLat", MazToLat, ExpectedTable(&Letter::maz, &Letter::lat, true)},
      {"PolishToAscii", [](std::string& s) { s = PolishToAscii(s); }, ExpectedFold()},
  };
  // Each case gets a fresh AllBytes, as Apply works on a copy.
  for (const auto& c : cases) {
    const std::string out = Apply(AllBytes(), c.convert);
    // ASSERT stops here, so the byte loop below never indexes past the end of a shorter result.
    ASSERT_EQ(out.size(), 256u) << c.name;
    // Both sides are cast to unsigned char, so the comparison and the failure message show the
    // same byte value.
    for (int b = 0; b < 256; ++b)
      EXPECT_EQ(static_cast<unsigned char>(out[b]), static_cast<unsigned char>(c.expected[b]))
          << c.name << " byte " << b;
  }
}

// Bytes 0 to 127 are no letter in any column, so every converter and every tag pair, "no"
// included, must return them and the empty text unchanged.
TEST_F(JPolishTest, EmptyAndAsciiTextsComeBackUnchanged) {
  std::string ascii;
  for (int b = 0; b < 128; ++b) ascii += static_cast<char>(b);
  const Converter converters[] = {WinToMaz, MazToWin, IsoToMaz, MazToIso, LatToMaz, MazToLat};
  // The empty string first, then the 128 ASCII bytes.
  for (const std::string& text : {std::string(), ascii}) {
    for (const auto& convert : converters) EXPECT_EQ(Apply(text, convert), text);
    EXPECT_EQ(PolishToAscii(text), text);
    // Every source and target tag, with "no" as a target, whose only effect is the fold.
    for (const char* source : {"win", "maz", "lat", "iso"})
      for (const char* target : {"win", "maz", "lat", "iso", "no"})
        EXPECT_EQ(ConvertCodePage(text, source, target), text) << source << " " << target;
  }
}

// A byte can be a letter in one code page and something else in another; these spot checks show
// single bytes where columns differ.
TEST_F(JPolishTest, SingleBytes) {
  EXPECT_EQ(Apply(Bytes({0xA1}), IsoToMaz), Bytes({0x8F}));  // ISO Ą
  EXPECT_EQ(Apply(Bytes({0x8F}), MazToIso), Bytes({0xA1}));
  EXPECT_EQ(Apply(Bytes({0xA5}), IsoToMaz), Bytes({0xA5}));  // not a Polish letter in ISO 8859-2
  EXPECT_EQ(Apply(Bytes({0xB5}), MazToLat), Bytes({0xB9}));  // ╡ drawn as ╣
  // There is no box mapping back, and 0xB9 is no code page 852 letter, so it stays.
  EXPECT_EQ(Apply(Bytes({0xB9}), LatToMaz), Bytes({0xB9}));
  // ó has the same byte in both columns, so it maps to itself in both directions.
  EXPECT_EQ(Apply(Bytes({0xA2}), LatToMaz), Bytes({0xA2}));  // ó is A2 on both sides
  EXPECT_EQ(Apply(Bytes({0xA2}), MazToLat), Bytes({0xA2}));
}

TEST_F(JPolishTest, TwoStepConversionsReadTheMiddleAsMazovia) {
  // Windows-1250 86 is no letter, so it passes the first step and is read as
  // Mazovia ą by the second.
  EXPECT_EQ(ConvertCodePage(Bytes({0x86}), "win", "lat"), Bytes({0xA5}));
  // 0xB5 is no Windows-1250 letter either, so it reaches MazToLat unchanged and is drawn as the
  // box piece its kBoxes pair gives.
  EXPECT_EQ(ConvertCodePage(Bytes({0xB5}), "win", "lat"), Bytes({0xB9}));
  // The same route to ISO 8859-2: 0x86 is read as the Mazovia ą and written as the ISO ą, 0xB1.
  EXPECT_EQ(ConvertCodePage(Bytes({0x86}), "win", "iso"), Bytes({0xB1}));
  // lat to win goes LatToMaz then MazToWin: 0x86 is the 852 ć, Mazovia 0x8D, then Windows-1250
  // 0xE6.
  EXPECT_EQ(ConvertCodePage(Bytes({0x86}), "lat", "win"), Bytes({0xE6}));  // 852 ć
}

// Builds what ConvertCodePage should do for every tag pair and compares the two on all 256 bytes.
// Unknown, empty and capitalised tags fall to the default: the fold when the target is exactly
// "no", else nothing.
TEST_F(JPolishTest, ConvertCodePageDispatch) {
  const Converter none = [](std::string&) {};
  const Converter fold = [](std::string& s) { s = PolishToAscii(s); };
  // Chains two converters in the order of the two-step routes through Mazovia.
  auto both = [](Converter a, Converter b) {
    return Converter([a, b](std::string& s) {
      a(s);
      b(s);
    });
  };
  std::map<std::pair<std::string, std::string>, Converter> expected;
  const char* tags[] = {"win", "maz", "lat", "iso", "no", "WIN", "Maz", "", "xyz"};
  for (const char* s : tags)
    for (const char* t : tags) expected[{s, t}] = std::string(t) == "no" ? fold : none;
  expected[{"win", "maz"}] = WinToMaz;
  expected[{"maz", "win"}] = MazToWin;
  expected[{"maz", "lat"}] = MazToLat;
  expected[{"win", "lat"}] = both(WinToMaz, MazToLat);
  expected[{"maz", "iso"}] = MazToIso;
  expected[{"win", "iso"}] = both(WinToMaz, MazToIso);
  expected[{"lat", "win"}] = both(LatToMaz, MazToWin);

  const std::string text = AllBytes();
  for (const auto& [pair, convert] : expected) {
    EXPECT_EQ(ConvertCodePage(text, pair.first, pair.second), Apply(text, convert))
        << "'" << pair.first << "' to '" << pair.second << "'";
  }
  // Pairs with a converter of their own that the dispatcher does not use.
  const std::pair<const char*, const char*> unused[] = {
      {"iso", "maz"}, {"iso", "win"}, {"iso", "lat"}, {"lat", "maz"}, {"lat", "iso"}};
  // These pairs have a converter of their own, yet the dispatcher returns the text as it was.
  for (const auto& [s, t] : unused) EXPECT_EQ(ConvertCodePage(text, s, t), text) << s << " " << t;
}

// The fold reads Windows-1250 whatever the source tag: Mazovia Ą, 0x8F, is the Windows-1250 Ź and
// becomes 'Z', while Mazovia ą, 0x86, is no Windows-1250 letter and stays.
TEST_F(JPolishTest, MazoviaToNoFoldsAsIfItWereWindows1250) {
  EXPECT_EQ(ConvertCodePage(Bytes({0x8F, 0x86}), "maz", "no"), Bytes({'Z', 0x86}));
  EXPECT_EQ(ConvertCodePage(Bytes({0xA5, 0xB9}), "win", "no"), "Aa");
  // An empty source tag still folds.
  EXPECT_EQ(ConvertCodePage(Bytes({0xA5}), "", "no"), "A");
}

// Tags are compared with case: a capitalised tag is neither a route nor "no", so not even the fold
// happens.
TEST_F(JPolishTest, CapitalTagsLeaveTheTextUnchanged) {
  const std::string text = Bytes({0xA5, 0xB9, 'x'});
  EXPECT_EQ(ConvertCodePage(text, "WIN", "MAZ"), text);
  EXPECT_EQ(ConvertCodePage(text, "win", "NO"), text);
  EXPECT_EQ(ConvertCodePage(text, "Lat", "win"), text);
}

// Both calls return new strings that differ from the input, yet the const input must come out
// unchanged.
TEST_F(JPolishTest, ArgumentsOfTheCopyingOperationsStayAsTheyWere) {
  const std::string text = Bytes({0xA5, 0x86, 'a'});
  const std::string before = text;
  EXPECT_NE(PolishToAscii(text), text);
  EXPECT_NE(ConvertCodePage(text, "win", "lat"), text);
  EXPECT_EQ(text, before);
}

TEST_F(JPolishTest, WindowsToMazoviaAndBack) {
  // Only bytes that are Mazovia letters without being Windows-1250 letters
  // are changed by the round trip: the way back reads them as letters.
  std::string mazOnly(256, 0);
  // Marks the Mazovia letter bytes, then clears those that are Windows-1250 letters too; the bytes
  // left are the ones the round trip changes.
  for (const Letter& l : kLetters) mazOnly[l.maz] = 1;
  for (const Letter& l : kLetters) mazOnly[l.win] = 0;
  // One byte at a time: WinToMaz leaves a byte that is no Windows-1250 letter alone, and MazToWin
  // then reads it as a Mazovia letter.
  for (int b = 0; b < 256; ++b) {
    std::string text(1, static_cast<char>(b));
    WinToMaz(text);
    MazToWin(text);
    if (mazOnly[b])
      EXPECT_NE(text, std::string(1, static_cast<char>(b))) << b;
    else
      EXPECT_EQ(text, std::string(1, static_cast<char>(b))) << b;
  }
  // Guards the mask itself, so the loop cannot pass with an empty set; these three are Mazovia
  // letters that are no Windows-1250 letter.
  for (int b : {0x86, 0x91, 0xA4}) EXPECT_TRUE(mazOnly[b]) << b;
}

// Frees the tables SetUp built: every table converter must throw and leave its argument as it was,
// while the fold and the pairs that need no table keep working.
TEST_F(JPolishTest, ConvertersRefuseWhileTheTablesAreNotBuilt) {
  FreeCodePageTables();
  std::string text = Bytes({0xA5, 'x'});
  const Converter converters[] = {WinToMaz, MazToWin, IsoToMaz, MazToIso, LatToMaz, MazToLat};
  for (const auto& convert : converters) EXPECT_THROW(convert(text), rtl::Exception);
  EXPECT_EQ(text, Bytes({0xA5, 'x'}));
  EXPECT_THROW(ConvertCodePage(text, "win", "maz"), rtl::Exception);
  // Nothing that needs no table is affected.
  EXPECT_EQ(ConvertCodePage(text, "win", "no"), "Ax");
  // iso to win is no route of the dispatcher, so no table is needed.
  EXPECT_EQ(ConvertCodePage(text, "iso", "win"), text);
  EXPECT_EQ(PolishToAscii(text), "Ax");

  // Rebuilding brings conversion back; TearDown frees these tables again.
  BuildCodePageTables();
  WinToMaz(text);
  // 0xA5, the Windows-1250 Ą, becomes the Mazovia 0x8F.
  EXPECT_EQ(text, Bytes({0x8F, 'x'}));
}

// ---- the letter columns against the system's own code-page tables ----------

#if defined(_WIN32)
UINT CodePageNumber(std::string_view name) {
  if (name == "CP1250") return 1250;
  if (name == "ISO-8859-2") return 28592;
  if (name == "CP852") return 852;
  return CP_UTF8;
}

// Through UTF-16 with the system's own tables.
std::string Iconv(const char* to, const char* from, const std::string& in) {
  // Single-byte code pages and UTF-8 need at most one UTF-16 unit per input byte; one spare unit
  // is added.
  std::wstring wide(in.size() + 1, L'\0');
  // MB_ERR_INVALID_CHARS makes invalid input return 0 rather than a substitute character.
  const int units = MultiByteToWideChar(CodePageNumber(from), MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()),
                                        wide.data(), static_cast<int>(wide.size()));
  // Four bytes per UTF-16 unit leave room for UTF-8 output.
  std::string out(4 * wide.size() + 4, '\0');
  BOOL lost = FALSE;
  // The lost-character flag must be null when writing UTF-8, so it is passed only for single-byte
  // targets.
  const bool utf8 = CodePageNumber(to) == CP_UTF8;
  // A failed first step skips the second, so bytes is 0 and the check below reports it.
  const int bytes = units == 0 ? 0
                               : WideCharToMultiByte(CodePageNumber(to), 0, wide.data(), units, out.data(),
                                                     static_cast<int>(out.size()), nullptr, utf8 ? nullptr : &lost);
  // An empty input converts to zero units without error, so only a non-empty input counts as
  // failed.
  if ((units == 0 || bytes == 0 || lost) && !in.empty()) {
    ADD_FAILURE() << "the system cannot convert " << in << " from " << from << " to " << to;
    return {};
  }
  out.resize(static_cast<size_t>(bytes));
  return out;
}
#else
std::string Iconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  // iconv_open reports an unsupported pair with (iconv_t)-1.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv cannot convert " << from << " to " << to;
    return {};
  }
  // Sixteen bytes per input byte is room for any of these conversions; a short buffer would stop
  // iconv with srcLeft above zero.
  std::string out(16 * in.size() + 16, '\0');
  // iconv's signature wants char** for its input; the bytes are only read.
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  // iconv advances src and dst and counts down both lengths as it goes.
  const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  // Input left over means the output ran out or the input ended in an incomplete sequence.
  if (rc == static_cast<size_t>(-1) || srcLeft != 0) {
    ADD_FAILURE() << "iconv failed on " << in;
    return {};
  }
  // The bytes written are the buffer size less the room left.
  out.resize(out.size() - dstLeft);
  return out;
}
#endif

// For each letter the system encodes its UTF-8 form into three code pages; those bytes must reach
// the letter's Mazovia byte through every converter and come back, so three of the four columns
// are checked against the system.
TEST_F(JPolishTest, LetterBytesAgreeWithTheSystemCodePages) {
  std::set<char> mazovia;
  for (const Letter& l : kLetters) {
    const std::string win = Iconv("CP1250", "UTF-8", l.utf8);
    const std::string iso = Iconv("ISO-8859-2", "UTF-8", l.utf8);
    const std::string lat = Iconv("CP852", "UTF-8", l.utf8);
    // A result of other than one byte means the system has no single-byte form for the letter, and
    // the comparisons below would mean nothing.
    ASSERT_EQ(win.size(), 1u) << l.utf8;
    ASSERT_EQ(iso.size(), 1u) << l.utf8;
    ASSERT_EQ(lat.size(), 1u) << l.utf8;

    // All three reach the same Mazovia letter...
    const std::string maz = Apply(win, WinToMaz);
    EXPECT_EQ(Apply(iso, IsoToMaz), maz) << l.utf8;
    EXPECT_EQ(Apply(lat, LatToMaz), maz) << l.utf8;
    EXPECT_EQ(maz, Bytes({l.maz})) << l.utf8;
    mazovia.insert(maz[0]);
    // ...and come back from it to their own byte.
    EXPECT_EQ(Apply(maz, MazToWin), win) << l.utf8;
    EXPECT_EQ(Apply(maz, MazToIso), iso) << l.utf8;
    EXPECT_EQ(Apply(maz, MazToLat), lat) << l.utf8;
    EXPECT_EQ(ConvertCodePage(win, "win", "lat"), lat) << l.utf8;
    EXPECT_EQ(ConvertCodePage(win, "win", "iso"), iso) << l.utf8;
    EXPECT_EQ(ConvertCodePage(lat, "lat", "win"), win) << l.utf8;
    EXPECT_EQ(PolishToAscii(win), std::string(1, l.ascii)) << l.utf8;
  }
  // Eighteen different Mazovia bytes: no two letters collapse into one.
  EXPECT_EQ(mazovia.size(), std::size(kLetters));
}

// Runs the nine Mazovia box bytes through MazToLat and decodes the result as code page 852; the
// expected pieces are in kBoxes order.
TEST_F(JPolishTest, BoxDrawingTargetsAreDoubleLinePiecesInCodePage852) {
  std::string maz;
  for (const auto& box : kBoxes) maz += static_cast<char>(box[0]);
  EXPECT_EQ(Iconv("UTF-8", "CP852", Apply(maz, MazToLat)), "╣╗╝╠╩╦╚╔╬");
}

}  // namespace
}  // namespace bank
