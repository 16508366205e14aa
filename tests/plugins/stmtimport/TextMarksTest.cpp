// The marks that one scan of a record text finds, against a plain search for
// each marker text: every marker at every place of texts of many lengths (so
// that each one also stands across the scan's 16-character blocks), and
// texts made of the markers' own characters.
#include "stmtimport/C_Mt94xMarks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FixedRandom.h"

namespace {

using bank::mt94x::TextMarks;

size_t Pos(std::string_view text, std::string_view marker) {
  const size_t at = text.find(marker);
  return at == std::string_view::npos ? 0 : at + 1;
}

// Every mark as the plain searches give it, in one text.
std::string Expected(std::string_view text) {
  std::string J;
  for (const char c : TextMarks::kSeparators) {
    if (text.find(c) != std::string_view::npos) {
      J = std::string(1, c);
      break;
    }
  }
  auto sub = [&](std::string_view code) { return J.empty() ? 0 : Pos(text, J + std::string(code)); };
  auto any = [&](std::initializer_list<std::string_view> markers) {
    for (const std::string_view m : markers)
      if (Pos(text, m) != 0) return true;
    return false;
  };
  std::string out;
  for (const size_t at : {Pos(text, ":28C"), Pos(text, ":28:"), Pos(text, ":60F:"), Pos(text, ":61:"), Pos(text, ":86"),
                          Pos(text, ":86:"), Pos(text, ":25:"), Pos(text, "::"), Pos(text, "IPH: XX"),
                          Pos(text, "FROM ACC.: "), Pos(text, "CARD NO.:"), Pos(text, "TITLE:"), Pos(text, "; TYTU"),
                          Pos(text, "; TYT."), Pos(text, "; tyt."), Pos(text, "/PY/"), Pos(text, "/BI/"),
                          Pos(text, "/AB3/"), Pos(text, "/BN/"), Pos(text, "/BO/")})
    out += std::to_string(at) + ",";
  out += any({":86:824"}) ? "824," : "-,";
  out += any({":86:341", ":86:340", ":86:892"}) ? "34x," : "-,";
  out += any({":86:204", ":86:074"}) ? "204," : "-,";
  out += any({"; TYT.:"}) ? "T:," : "-,";
  out += any({"; tyt.:"}) ? "t:," : "-,";
  out += "J" + J + ",";
  for (const char* code : {"20", "21", "22", "23", "24", "31", "32", "33", "38", "62", "63", "64"})
    out += std::to_string(sub(code)) + ",";
  return out;
}

std::string Found(std::string_view text) {
  TextMarks m;
  m.Scan(text);
  std::string out;
  for (const size_t at : {m.tag28C, m.tag28, m.tag60F, m.tag61, m.tag86, m.tag86Colon, m.tag25, m.doubleColon, m.iph,
                          m.fromAcc, m.cardNo, m.titleWord, m.tytu, m.tytDot, m.tytDotLower, m.py, m.bi, m.ab3, m.bn,
                          m.bo})
    out += std::to_string(at) + ",";
  out += m.code824 ? "824," : "-,";
  out += m.code34x892 ? "34x," : "-,";
  out += m.code204074 ? "204," : "-,";
  out += m.tytDotColon ? "T:," : "-,";
  out += m.tytDotColonLower ? "t:," : "-,";
  out += "J" + std::string(m.Separator()) + ",";
  for (const char* code : {"20", "21", "22", "23", "24", "31", "32", "33", "38", "62", "63", "64"})
    out += std::to_string(m.Subfield(code)) + ",";
  return out;
}

// Whether the text holds one of the type codes that the amount step marks.
bool HoldsTypeCode(std::string_view text) {
  for (const std::string_view code : {"C ", "D ", "CN", "DN"})
    if (text.find(code) != std::string_view::npos) return true;
  return false;
}

const std::vector<std::string_view> kMarkers = {
    ":28C", ":28:", ":60F:", ":61:", ":86", ":86:", ":86:824", ":86:340", ":86:892", ":86:074", ":25:", "::",
    "IPH: XX", "FROM ACC.: ", "CARD NO.:", "TITLE:", "; TYTU", "; TYT.:", "; tyt.:", "; TYT.", "/PY/", "/BI/",
    "/AB3/", "/BN/", "/BO/", "^20", "~21", "<38", ">64", "~31", "^62", "C ", "DN", "CN"};

void ExpectTheMarksOf(const std::string& text) {
  EXPECT_EQ(Found(text), Expected(text)) << text;
  TextMarks m;
  m.Scan(text);
  // The hint may stand where there is none; it must stand where there is one.
  if (HoldsTypeCode(text)) {
    EXPECT_TRUE(m.typeCodeHint) << text;
  }
}

TEST(TextMarks, EachMarkerAtEveryPlaceOfTextsOfManyLengths) {
  for (size_t length = 0; length <= 40; ++length) {
    for (const std::string_view marker : kMarkers) {
      for (size_t at = 0; at + marker.size() <= length; ++at) {
        std::string text(length, 'a');
        text.replace(at, marker.size(), marker);
        ExpectTheMarksOf(text);
      }
    }
  }
}

TEST(TextMarks, TextsMadeOfTheMarkersOwnCharacters) {
  const std::string_view alphabet = ":;/^~<>286014FCXYPIHTBNOA .:x";
  FixedRandom random(12345);
  for (int n = 0; n < 20000 && !HasFailure(); ++n) {
    std::string text;
    const uint32_t length = random.Below(70);
    for (uint32_t k = 0; k < length; ++k) {
      if (random.Below(6) == 0) {
        text += kMarkers[random.Below(static_cast<uint32_t>(kMarkers.size()))];
      } else {
        text += alphabet[random.Below(static_cast<uint32_t>(alphabet.size()))];
      }
    }
    ExpectTheMarksOf(text);
  }
}

// The scan of the tags alone finds the same tags.
TEST(TextMarks, TheTagsAloneAreTheSameTags) {
  const std::string text = ":20:X  (x):25:/PL1 CYC  (x):28C:00012/001  (x):60F:C100101PLN1,00  (x):61:1001 :86:020~20A";
  TextMarks all, tags;
  all.Scan(text);
  tags.Scan(text, TextMarks::Scope::Tags);
  EXPECT_EQ(tags.tag28C, all.tag28C);
  EXPECT_EQ(tags.tag60F, all.tag60F);
  EXPECT_EQ(tags.tag61, all.tag61);
  EXPECT_EQ(tags.tag86, all.tag86);
  EXPECT_EQ(tags.tag25, all.tag25);
  EXPECT_EQ(tags.doubleColon, all.doubleColon);
  EXPECT_NE(all.tag61, 0u);
}

}  // namespace
