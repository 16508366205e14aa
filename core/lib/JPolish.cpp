#include "lib/JPolish.h"

#include <array>

#include "platform/Exceptions.h"

namespace bank {
namespace {

// The 18 Polish letters (Ą Ć Ę Ł Ń Ó Ś Ź Ż ą ć ę ł ń ó ś ź ż) in each code
// page, with the ASCII letter each one folds to.
struct PolishLetter {
  unsigned char win, iso, lat, maz;
  char ascii;
};

constexpr std::array<PolishLetter, 18> kLetters = {{
    {0xA5, 0xA1, 0xA4, 0x8F, 'A'},  // Ą
    {0xC6, 0xC6, 0x8F, 0x95, 'C'},  // Ć
    {0xCA, 0xCA, 0xA8, 0x90, 'E'},  // Ę
    {0xA3, 0xA3, 0x9D, 0x9C, 'L'},  // Ł
    {0xD1, 0xD1, 0xE3, 0xA5, 'N'},  // Ń
    {0xD3, 0xD3, 0xE0, 0xA3, 'O'},  // Ó
    {0x8C, 0xA6, 0x97, 0x98, 'S'},  // Ś
    {0x8F, 0xAC, 0x8D, 0xA0, 'Z'},  // Ź
    {0xAF, 0xAF, 0xBD, 0xA1, 'Z'},  // Ż
    {0xB9, 0xB1, 0xA5, 0x86, 'a'},  // ą
    {0xE6, 0xE6, 0x86, 0x8D, 'c'},  // ć
    {0xEA, 0xEA, 0xA9, 0x91, 'e'},  // ę
    {0xB3, 0xB3, 0x88, 0x92, 'l'},  // ł
    {0xF1, 0xF1, 0xE4, 0xA4, 'n'},  // ń
    {0xF3, 0xF3, 0xA2, 0xA2, 'o'},  // ó
    {0x9C, 0xB6, 0x98, 0x9E, 's'},  // ś
    {0x9F, 0xBC, 0xAB, 0xA6, 'z'},  // ź
    {0xBF, 0xBF, 0xBE, 0xA7, 'z'},  // ż
}};

// Mazovia's box-drawing pieces that mix single and double lines sit where
// code page 852 has letters; in 852 they become the all-double piece of the
// same shape (╡ ╕ ╛ ╞ ╧ ╤ ╘ ╒ ╪ to ╣ ╗ ╝ ╠ ╩ ╦ ╚ ╔ ╬).
constexpr std::array<std::array<unsigned char, 2>, 9> kMazToLatBoxes = {{
    {0xB5, 0xB9}, {0xB8, 0xBB}, {0xBE, 0xBC}, {0xC6, 0xCC}, {0xCF, 0xCA},
    {0xD1, 0xCB}, {0xD4, 0xC8}, {0xD5, 0xC9}, {0xD8, 0xCE},
}};

enum Table { kWinToMaz, kMazToWin, kIsoToMaz, kMazToIso, kLatToMaz, kMazToLat, kTableCount };

// The upper half of each table: entry b - 128 is the output for byte b.
// Plain arrays, filled at load and cleared at unload; a converter refuses to
// run while they are not built rather than write unconverted bytes.
constinit unsigned char gTables[kTableCount][128] = {};
constinit bool gTablesBuilt = false;

void FillTable(Table table, unsigned char PolishLetter::*source, unsigned char PolishLetter::*target) {
  unsigned char* entries = gTables[table];
  for (int i = 0; i < 128; ++i) entries[i] = static_cast<unsigned char>(128 + i);
  for (const PolishLetter& letter : kLetters) entries[letter.*source - 128] = letter.*target;
}

void Convert(std::string& text, Table table) {
  if (!gTablesBuilt) throw rtl::Exception("Code page tables are not built");
  const unsigned char* entries = gTables[table];
  for (char& c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 128) c = static_cast<char>(entries[b - 128]);
  }
}

constexpr std::array<char, 256> MakeAsciiFold() {
  std::array<char, 256> fold{};
  for (int b = 0; b < 256; ++b) fold[b] = static_cast<char>(b);
  for (const PolishLetter& letter : kLetters) fold[letter.win] = letter.ascii;
  return fold;
}
constexpr std::array<char, 256> kAsciiFold = MakeAsciiFold();

// The dispatcher's rows, tried in order; the first match decides.
struct Route {
  CodePageTag source;  // empty: any source
  CodePageTag target;
  void (*first)(std::string&);
  void (*second)(std::string&);  // may be null
};

void FoldToAscii(std::string& text) {
  for (char& c : text) c = kAsciiFold[static_cast<unsigned char>(c)];
}

constexpr Route kRoutes[] = {
    {"", "no", FoldToAscii, nullptr},
    {"win", "maz", WinToMaz, nullptr},
    {"maz", "win", MazToWin, nullptr},
    {"maz", "lat", MazToLat, nullptr},
    {"win", "lat", WinToMaz, MazToLat},
    {"maz", "iso", MazToIso, nullptr},
    {"win", "iso", WinToMaz, MazToIso},
    {"lat", "win", LatToMaz, MazToWin},
};

}  // namespace

void WinToMaz(std::string& text) { Convert(text, kWinToMaz); }
void MazToWin(std::string& text) { Convert(text, kMazToWin); }
void IsoToMaz(std::string& text) { Convert(text, kIsoToMaz); }
void MazToIso(std::string& text) { Convert(text, kMazToIso); }
void LatToMaz(std::string& text) { Convert(text, kLatToMaz); }
void MazToLat(std::string& text) { Convert(text, kMazToLat); }

std::string PolishToAscii(std::string_view text) {
  std::string out(text);
  FoldToAscii(out);
  return out;
}

std::string ConvertCodePage(std::string_view text, CodePageTag source, CodePageTag target) {
  std::string out(text);
  for (const Route& route : kRoutes) {
    if ((!route.source.empty() && route.source != source) || route.target != target) continue;
    route.first(out);
    if (route.second) route.second(out);
    break;
  }
  return out;
}

void BuildCodePageTables() {
  FillTable(kWinToMaz, &PolishLetter::win, &PolishLetter::maz);
  FillTable(kMazToWin, &PolishLetter::maz, &PolishLetter::win);
  FillTable(kIsoToMaz, &PolishLetter::iso, &PolishLetter::maz);
  FillTable(kMazToIso, &PolishLetter::maz, &PolishLetter::iso);
  FillTable(kLatToMaz, &PolishLetter::lat, &PolishLetter::maz);
  FillTable(kMazToLat, &PolishLetter::maz, &PolishLetter::lat);
  for (const auto& [maz, lat] : kMazToLatBoxes) gTables[kMazToLat][maz - 128] = lat;
  gTablesBuilt = true;
}

void FreeCodePageTables() {
  gTablesBuilt = false;
  for (auto& table : gTables)
    for (unsigned char& entry : table) entry = 0;
}

}  // namespace bank
