// The text that an import reads, made from the file in one pass: the file's
// lines with byte 01 deleted and the line feeds marked as "(x)" or deleted,
// repaired from ISO 8859-2 when it shows that code page's marker bytes, and
// cut into record texts. Every record text is followed by CR LF and holds no
// other CR or LF; the text is the whole text that the import hands to each
// record's parse, and the record texts are views into it.
//
// The result is the same as setting a line list's text from the file and
// taking and setting it again after each cleaning step, without the list and
// the copies of the text between the steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/WideString.h"

namespace bank {

class TImportText {
 public:
  // Reads the file. markLineFeeds: every line feed becomes "(x)" (else it is
  // deleted); separator: the text at which the file is cut into record texts,
  // every CR and LF having become a blank first (empty: every line is a
  // record text). Raises EFOpenError for a file that cannot be read, and
  // rtl::Exception when the code-page tables are needed and not built.
  TImportText(std::string_view fileName, bool markLineFeeds, std::string_view separator);
  ~TImportText();
  TImportText(const TImportText&) = delete;
  TImportText& operator=(const TImportText&) = delete;

  // All record texts, each followed by CR LF.
  std::string_view Text() const { return {data_, size_}; }
  // The number of record texts.
  size_t Count() const { return count_; }
  // The text ends at the file's first NUL byte. When bytes follow it, which
  // are not read: the NUL's position in the file, counted from 1; else 0.
  uint64_t UnreadAfter() const { return restUnread_ ? nul_ : 0; }

  // The text's memory, as a system string for the import's next large
  // string, its packet, to be made in (empty when the text is too long for
  // one): pages that the text has in use serve the packet, which then needs
  // fewer fresh ones. The text is empty afterwards.
  rtl::WideString TakeMemory();

 private:
  friend class ImportTextBuilder;

  // Room for capacity bytes, the text kept.
  void Grow(size_t capacity);

  // The text's memory: a system string while the text fits in one, so that
  // TakeMemory can hand it on; plain memory, owned, beyond that.
  rtl::WideString block_;
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  size_t count_ = 0;
  uint64_t nul_ = 0;  // the first NUL's position from 1; 0 for none
  bool restUnread_ = false;
};

}  // namespace bank
