// The record texts and the whole text that the import pipeline hands to a
// format class, against the pipeline's steps written out with a line list
// (LiteralPipeline.h): for files put together from the bytes that the steps
// treat apart (CR, LF, NUL, byte 01, the ISO 8859-2 marker bytes, pieces of
// separators and markers), with both variants of the base class, line feeds
// marked or deleted, and separators of one and of several characters.
#include "framework/ImportText.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FixedRandom.h"
#include "framework/C_DLLBankImportExportPersist.h"
#include "framework/LiteralPipeline.h"
#include "lib/JPolish.h"
#include "platform/CodePage.h"
#include "platform/WideString.h"

namespace {

// What a format class of each variant is handed.
class NewerRecorder : public bank::TDLLBankImportExportPersist {
 public:
  std::vector<std::string> records;
  std::string whole;
  bool ImportLine(std::string_view Line, rtl::TClientDataSet&, std::string_view WholeText) override {
    records.emplace_back(Line);
    whole = WholeText;
    return true;
  }
};

class OlderRecorder : public bank::older::TDLLBankImportExportPersist {
 public:
  std::vector<std::string> records;
  bool ImportLine(std::string_view Line, rtl::TClientDataSet&) override {
    records.emplace_back(Line);
    return true;
  }
};

std::string RandomFile(FixedRandom& random) {
  static const std::string kPieces[] = {"\r\n", "\r", "\n", "\n\r", std::string(1, '\0'), "\x01", "\xA1", "\xBC",
                                        "\xB9", ":61:", ":6", "1:", "x", "ab", "a", "b", "(x)", " ", "  ",
                                        "line", "\x01\r", "\r\x01\n"};
  std::string text;
  const uint32_t pieces = random.Below(40);
  for (uint32_t k = 0; k < pieces; ++k) {
    // Long plain runs now and then, so that the 16-byte steps are taken too.
    if (random.Below(8) == 0) {
      text += std::string(random.Below(40), static_cast<char>('c' + random.Below(3)));
    } else {
      text += kPieces[random.Below(std::size(kPieces))];
    }
  }
  return text;
}

class ImportText : public testing::Test {
 protected:
  void SetUp() override {
    bank::BuildCodePageTables();
    file_ = (std::filesystem::temp_directory_path() / ("import_text_" + std::to_string(::getpid()))).string();
  }
  void TearDown() override {
    std::filesystem::remove(file_);
    bank::FreeCodePageTables();
  }

  void Write(const std::string& bytes) const {
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::string file_;
};

TEST_F(ImportText, MatchesTheStepsWrittenOut) {
  const std::string kSeparators[] = {"", ":61:", "x", "ab", " "};
  FixedRandom random(7);
  int differences = 0;
  for (int n = 0; n < 500 && differences < 5; ++n) {
    const std::string bytes = RandomFile(random);
    Write(bytes);
    for (const std::string& separator : kSeparators) {
      for (const bool mark : {false, true}) {
        const literal::PipelineText expected = literal::PipelineTexts(bytes, mark, separator);

        NewerRecorder newer;
        newer.RecordSeparator = separator;
        newer.MarkLineFeeds = mark ? 1 : 0;
        rtl::WideString xml, errors;
        newer.ImportFromFile(file_, xml, errors);
        // Every record is accepted: the only error line is the one for bytes after a NUL.
        const std::string unread =
            expected.unreadAfter == 0
                ? ""
                : rtl::Utf8ToAnsi("Wystąpiły błędy:\rPlik zawiera bajt zerowy na pozycji ") +
                      std::to_string(expected.unreadAfter) + rtl::Utf8ToAnsi(": dalsza część pliku nie została wczytana");
        EXPECT_EQ(rtl::WideToAnsi(errors.View()), unread) << testing::PrintToString(bytes);
        const bool same = newer.records == expected.records && (expected.records.empty() || newer.whole == expected.whole);
        EXPECT_TRUE(same) << "separator '" << separator << "', marked " << mark << ", file of " << bytes.size()
                          << " bytes: " << testing::PrintToString(bytes);
        differences += same ? 0 : 1;

        if (!mark) {
          OlderRecorder older;
          older.RecordSeparator = separator;
          older.ImportFromFile(file_, xml, errors);
          EXPECT_EQ(older.records, expected.records) << testing::PrintToString(bytes);
        }
      }
    }
  }
}

// A file larger than the pieces it is read in (1 MiB), with a line end at
// one seam and separators across the others.
TEST_F(ImportText, LargeFilesAcrossTheirReadingPieces) {
  std::string bytes;
  for (int line = 0; bytes.size() < (size_t{5} << 20); ++line)
    bytes += std::string(static_cast<size_t>(line % 97), 'a') + (line % 3 == 0 ? "\r\n:61:" : line % 3 == 1 ? "\r" : "\n");
  bytes[(size_t{1} << 20) - 1] = '\r';
  bytes[size_t{1} << 20] = '\n';
  for (const size_t before : {1, 2, 3}) bytes.replace((before + 1) * (size_t{1} << 20) - before, 4, ":61:");
  Write(bytes);
  for (const std::string separator : {"", ":61:"}) {
    const literal::PipelineText expected = literal::PipelineTexts(bytes, true, separator);
    const bank::TImportText text(file_, true, separator);
    EXPECT_EQ(text.Count(), expected.records.size());
    EXPECT_TRUE(text.Text() == expected.whole) << "separator '" << separator << "'";
  }
}

// Where the text ends at a NUL, the NUL's place is known, and whether bytes
// follow it, also where a reading piece ends with the NUL or begins after it.
TEST_F(ImportText, ANulWithBytesAfterItIsTold) {
  const size_t piece = size_t{1} << 20;
  const std::string nul(1, '\0');
  const struct {
    std::string bytes;
    uint64_t unreadAfter;
  } cases[] = {
      {"a\r\nb" + nul + "c", 5},
      {nul + "abc", 1},
      {"a\r\nb" + nul, 0},  // nothing after it: nothing lost
      {"a\r\nb" + nul + nul, 5},
      {"abc", 0},
      {std::string(piece - 1, 'a') + nul + "b", piece},
      {std::string(piece - 1, 'a') + nul, 0},
      {std::string(piece, 'a') + nul + "b", piece + 1},
      {std::string(piece - 2, 'a') + nul + nul, piece - 1},
  };
  for (const auto& c : cases) {
    Write(c.bytes);
    for (const std::string separator : {"", ":61:", "x"}) {
      const bank::TImportText text(file_, true, separator);
      EXPECT_EQ(text.UnreadAfter(), c.unreadAfter) << c.bytes.size() << " bytes, separator '" << separator << "'";
    }
  }
}

// The text's memory goes on as a system string at least as large as the
// text, and the text is empty then.
TEST_F(ImportText, ItsMemoryIsHandedOnAsASystemString) {
  Write("line one\r\nline two\r\n");
  bank::TImportText text(file_, true, "");
  const size_t size = text.Text().size();
  ASSERT_GT(size, 0u);
  const rtl::WideString memory = text.TakeMemory();
  EXPECT_GE(memory.size() * 2, size);
  EXPECT_TRUE(text.Text().empty());
  EXPECT_EQ(text.Count(), 0u);
}

}  // namespace
