#include "framework/ImportText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "lib/JPolish.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/Text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bank {

// Builds the text into the object's buffer: first the cleaned lines, each
// followed by what its line end becomes, as the file's pieces come in; then
// the code-page repair and the cut, in place.
class ImportTextBuilder {
 public:
  ImportTextBuilder(TImportText& text, bool markLineFeeds, std::string_view separator)
      : text_(text), separator_(separator) {
    // What a line end of the file becomes, and what follows the last line:
    // marked line feeds give every line but the first a leading "(x)" and one
    // more line "(x)"; before a cut, every CR and LF is a blank.
    if (separator.empty()) {
      lineEnd_ = markLineFeeds ? "\r\n(x)" : "\r\n";
      trailer_ = markLineFeeds ? "\r\n" : "";
    } else {
      lineEnd_ = markLineFeeds ? "  (x)" : "  ";
      trailer_ = markLineFeeds ? "  " : "";
    }
    std::memcpy(lineEndBytes_, lineEnd_.data(), lineEnd_.size());
  }

  void Reserve(size_t extra) {
    if (text_.capacity_ - text_.size_ >= extra) return;
    size_t capacity = text_.capacity_ + text_.capacity_ / 2;
    if (capacity < text_.size_ + extra) capacity = text_.size_ + extra;
    const char* const before = text_.data_;
    text_.Grow(capacity);
    // Text moved to new memory was written there: its pages are backed.
    prepared_ = text_.data_ == before ? std::min(prepared_, text_.capacity_) : text_.size_;
  }

  // The pages ahead of the text, a few megabytes at a time, backed before
  // they are written.
  static constexpr size_t kAhead = size_t{4} << 20;
  void PrepareAhead() {
    if (text_.size_ + kAhead / 2 < prepared_) return;
    const size_t end = std::min(text_.capacity_, prepared_ + kAhead);
    if (end > prepared_) rtl::PrepareForWriting(text_.data_ + prepared_, end - prepared_);
    prepared_ = end;
  }

  // The file's bytes, in their order.
  void Feed(std::string_view piece) {
    if (ended_) {
      if (!piece.empty()) text_.restUnread_ = true;
      return;
    }
    FeedLines(piece);
    fed_ += piece.size();
    if (CutsAsItGoes()) CutSoFar(false);
  }

  void FeedLines(std::string_view piece) {
    const char* const p = piece.data();
    const size_t n = piece.size();
    size_t i = 0;
    if (pendingCR_) {
      pendingCR_ = false;
      if (n > 0 && p[0] == '\n') i = 1;
    }
    while (i < n) {
      Reserve(64);
      PrepareAhead();
#if defined(__SSE2__)
      // Plain characters 16 at a time, and the line ends between them, up to
      // a NUL, a 01 or a CR that ends the piece.
      // The text's size and the states in locals while the blocks go: the
      // text's bytes could be any of the members, which would be read again
      // after every store.
      bool special = false;
      char* const data = text_.data_;
      const size_t roomFor32 = text_.capacity_ - 32;  // Reserve(64) made room for more
      const size_t lineEndSize = lineEnd_.size();
      size_t size = text_.size_;
      size_t prepareFrom = prepared_ - std::min(prepared_, kAhead / 2);
      bool inLine = inLine_;
      bool iso = iso_;
      size_t lines = 0;
      while (i + 16 <= n && size <= roomFor32) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                       _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                                          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()),
                                                       _mm_cmpeq_epi8(v, _mm_set1_epi8('\x01'))));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        const size_t plain = mask == 0 ? 16 : static_cast<size_t>(__builtin_ctz(mask));
        if (!iso && _mm_movemask_epi8(v) != 0) iso = HasIsoMarker(p + i, plain);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(data + size), v);
        size += plain;
        i += plain;
        inLine = inLine || plain > 0;
        if (mask == 0) continue;
        if (p[i] == '\n' || (p[i] == '\r' && i + 1 < n)) {
          i += p[i] == '\r' && p[i + 1] == '\n' ? 2 : 1;
          // The line end, through a copy of fixed length: the room is there.
          std::memcpy(data + size, lineEndBytes_, sizeof lineEndBytes_);
          size += lineEndSize;
          inLine = false;
          ++lines;
          if (size >= prepareFrom) {
            text_.size_ = size;
            PrepareAhead();
            prepareFrom = prepared_ - std::min(prepared_, kAhead / 2);
          }
          continue;
        }
        special = true;
        break;
      }
      text_.size_ = size;
      inLine_ = inLine;
      iso_ = iso;
      lines_ += lines;
      anyLine_ = anyLine_ || lines > 0;
      if (!special && i + 16 <= n) continue;  // the buffer needs room first
      if (i >= n) break;
#endif
      const char c = p[i++];
      switch (c) {
        case '\0':
          // The text ends at its first NUL; what follows it is not read.
          ended_ = true;
          text_.nul_ = fed_ + i;
          text_.restUnread_ = i < n;
          return;
        case '\r':
          EndLine();
          if (i == n) {
            pendingCR_ = true;
          } else if (p[i] == '\n') {
            ++i;
          }
          break;
        case '\n':
          EndLine();
          break;
        case '\x01':  // deleted, but it was part of its line
          inLine_ = true;
          break;
        default:
          iso_ = iso_ || HasIsoMarker(&c, 1);
          text_.data_[text_.size_++] = c;
          inLine_ = true;
      }
    }
  }

  // After the last piece: the last line's end, the repair and the cut.
  void Finish() {
    if (inLine_) EndLine();
    if (anyLine_) Append(trailer_);
    if (CutsAsItGoes()) {
      // The repair changes only bytes above 127, which an ASCII separator
      // never matches: cut first or repair first, the text is the same.
      CutSoFar(true);
      if (iso_) RepairIso();
      return;
    }
    if (iso_) RepairIso();
    if (separator_.empty()) {
      text_.count_ = lines_ + (anyLine_ && !trailer_.empty() ? 1 : 0);
    } else if (separator_.size() >= 2) {
      CutSoFar(true);
    } else {
      CutAtCharacter();
    }
  }

  // A separator of two or more ASCII characters: the text is cut piece by
  // piece while it is made, where it is still in the cache, rather than in
  // a pass of its own over all of it.
  bool CutsAsItGoes() const {
    return separator_.size() >= 2 &&
           std::all_of(separator_.begin(), separator_.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  }

  // Every separator in the text made so far becomes the end of a record
  // text, CR LF, in place (CR LF is not longer than the separator). Unless
  // this is the end, the last characters, which may begin a separator that
  // the next piece completes, wait for it. At the end, what follows the last
  // separator is the last record text, unless it is empty.
  void CutSoFar(bool end) {
    if (end) Reserve(2);
    const size_t length = separator_.size();
    char* const data = text_.data_;
    const std::string_view made(data, text_.size_);
    size_t read = cut_;
    size_t write = cut_;
    for (size_t at = rtl::FindText(made, separator_, read); at != std::string_view::npos;
         at = rtl::FindText(made, separator_, read)) {
      std::memmove(data + write, data + read, at - read);
      write += at - read;
      data[write++] = '\r';
      data[write++] = '\n';
      ++text_.count_;
      read = at + length;
      recordStart_ = write;
    }
    const size_t rest = made.size() - read;
    std::memmove(data + write, data + read, rest);
    if (!end) {
      const size_t waiting = std::min(rest, length - 1);
      cut_ = write + rest - waiting;
      text_.size_ = write + rest;
      return;
    }
    write += rest;
    if (write > recordStart_) {
      data[write++] = '\r';
      data[write++] = '\n';
      ++text_.count_;
    }
    text_.size_ = cut_ = write;
  }

 private:
  void Append(std::string_view bytes) {
    Reserve(bytes.size());
    std::memcpy(text_.data_ + text_.size_, bytes.data(), bytes.size());
    text_.size_ += bytes.size();
  }

  void EndLine() {
    Append(lineEnd_);
    inLine_ = false;
    anyLine_ = true;
    ++lines_;
  }

  // The bytes that mark a file written in ISO 8859-2: its Ą, ą, Ź and ź,
  // which Windows-1250 keeps elsewhere.
  static bool HasIsoMarker(const char* bytes, size_t count) {
    for (size_t k = 0; k < count; ++k) {
      const char c = bytes[k];
      if (c == '\xA1' || c == '\xB1' || c == '\xAC' || c == '\xBC') return true;
    }
    return false;
  }

  // The whole text from ISO 8859-2 to Windows-1250, through Mazovia.
  void RepairIso() {
    std::string table(256, '\0');
    for (int b = 0; b < 256; ++b) table[static_cast<size_t>(b)] = static_cast<char>(b);
    IsoToMaz(table);
    MazToWin(table);
    for (size_t k = 0; k < text_.size_; ++k)
      text_.data_[k] = table[static_cast<unsigned char>(text_.data_[k])];
  }

  // A one-character separator grows into CR LF: the text is cut from the
  // right, in place, once it is whole.
  void CutAtCharacter() {
    const size_t size = text_.size_;
    const char mark = separator_[0];
    size_t marks = 0;
    for (size_t k = 0; k < size; ++k) marks += text_.data_[k] == mark ? 1 : 0;
    const bool lastPiece = size > 0 && text_.data_[size - 1] != mark;
    Reserve(marks + (lastPiece ? 2 : 0));
    char* const data = text_.data_;
    size_t write = size + marks + (lastPiece ? 2 : 0);
    text_.size_ = write;
    text_.count_ = marks + (lastPiece ? 1 : 0);
    if (lastPiece) {
      data[--write] = '\n';
      data[--write] = '\r';
    }
    for (size_t k = size; k-- > 0;) {
      if (data[k] == mark) {
        data[--write] = '\n';
        data[--write] = '\r';
      } else {
        data[--write] = data[k];
      }
    }
  }

  TImportText& text_;
  const std::string_view separator_;
  std::string_view lineEnd_;
  char lineEndBytes_[8] = {};  // lineEnd_, and room to copy it in one piece
  std::string_view trailer_;
  bool pendingCR_ = false;  // the last piece ended with a CR, whose LF may open the next
  bool inLine_ = false;     // bytes of a line whose end has not come yet
  bool anyLine_ = false;
  bool ended_ = false;  // a NUL came
  bool iso_ = false;
  size_t lines_ = 0;
  uint64_t fed_ = 0;  // the file's bytes before the piece being fed
  size_t cut_ = 0;          // the text is cut at its separators up to here
  size_t recordStart_ = 0;  // where the record text being cut began
  size_t prepared_ = 0;  // the text's room up to here is backed by memory
};

TImportText::TImportText(std::string_view fileName, bool markLineFeeds, std::string_view separator) {
  ImportTextBuilder builder(*this, markLineFeeds, separator);
  try {
    rtl::ReadFilePieces(
        fileName, [&builder](size_t size) { builder.Reserve(size + size / 8 + 64); },
        [&builder](std::string_view piece) { builder.Feed(piece); });
    builder.Finish();
  } catch (...) {
    if (block_.empty()) std::free(data_);
    throw;
  }
}

TImportText::~TImportText() {
  if (block_.empty()) std::free(data_);
}

void TImportText::Grow(size_t capacity) {
  const size_t units = capacity / 2 + 1;
  if (data_ == nullptr || !block_.empty()) {
    if (units <= rtl::WideString::kMaxLength) {
      // A system string's units cannot be counted on to stay when it grows:
      // the text is copied. The first size is the file's, with room for
      // the line ends to grow, so that it is seldom outgrown.
      rtl::WideString bigger = rtl::WideString::OfLength(units);
      auto* data = reinterpret_cast<char*>(bigger.Data());
      if (size_ > 0) std::memcpy(data, data_, size_);
      block_ = std::move(bigger);
      data_ = data;
      capacity_ = units * 2;
      return;
    }
    auto* data = static_cast<char*>(std::malloc(capacity));
    if (data == nullptr) throw std::bad_alloc();
    if (size_ > 0) std::memcpy(data, data_, size_);
    block_.clear();
    data_ = data;
    capacity_ = capacity;
    return;
  }
  // Plain memory: realloc moves large blocks by remapping their pages,
  // without copying.
  auto* data = static_cast<char*>(std::realloc(data_, capacity));
  if (data == nullptr) throw std::bad_alloc();
  data_ = data;
  capacity_ = capacity;
}

rtl::WideString TImportText::TakeMemory() {
  if (block_.empty()) std::free(data_);
  data_ = nullptr;
  size_ = capacity_ = count_ = 0;
  return std::move(block_);
}

}  // namespace bank
