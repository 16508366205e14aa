/*
 * Holds the state that every export shares. BeginExport clears one process-wide failure text, and
 * RecordCurrentFailure fills it from the exception in flight. StoreAnsiBlock hands out 8-bit
 * blocks: each is one malloc'd piece holding a header (count, length) followed by NUL-terminated
 * characters. A table of the character addresses lets ReleaseAnsiBlock tell its own blocks from
 * foreign pointers. The BSTR helpers copy host strings in and store results through the system
 * string allocator.
 */
#include "framework/ExportContract.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"

namespace bank {
namespace {

// The maker's notice of every banner's second line.
constexpr std::string_view kMakersNotice = "Bank file interface for the accounting program";

// A function-local static: one text for the process, built on first use.
std::string& LastFailureText() noexcept {
  static std::string text;
  return text;
}

// Blocks handed out by GetInfo and not yet released.
struct AnsiBlockHeader {
  // -1 marks a constant that is never freed; any other value is decreased on release, and the
  // block is freed at 0.
  int32_t refCount;
  int32_t length;
};

// The characters begin right after the header, so stepping back by the header's size gives the
// address malloc returned.
AnsiBlockHeader* HeaderOf(char* chars) {
  return reinterpret_cast<AnsiBlockHeader*>(chars - sizeof(AnsiBlockHeader));
}

// The blocks still held. The table frees them when it goes, as it does when
// a process exits with the library loaded and the unload hook is not run.
struct AnsiBlockTable : std::unordered_set<char*> {
  ~AnsiBlockTable() {
    for (char* chars : *this) std::free(HeaderOf(chars));
  }
};

// Also function-local, so the table exists before the first block is stored.
std::unordered_set<char*>& AnsiBlocks() {
  static AnsiBlockTable blocks;
  return blocks;
}

void ReleaseAnsiBlock(char* chars) {
  if (chars == nullptr) return;
  auto& blocks = AnsiBlocks();
  const auto it = blocks.find(chars);
  // Not ours: a constant of the caller, or memory of another heap that this
  // plug-in must not touch.
  if (it == blocks.end()) return;
  // For example, a block just stored has count 1: one release takes it to 0, erases it from the
  // table and frees it.
  AnsiBlockHeader* header = HeaderOf(chars);
  if (header->refCount == -1) return;
  if (--header->refCount > 0) return;
  blocks.erase(it);
  std::free(header);
}

}  // namespace

std::string Banner(const PluginIdentity& plugin) {
  std::string banner(plugin.firstBannerLine);
  banner += '\r';
  banner += kMakersNotice;
  return banner;
}

void InitializeUnits(std::span<const LoadTimeUnit> units) {
  for (const LoadTimeUnit& unit : units)
    if (unit.initialize != nullptr) unit.initialize();
}

void FinalizeUnits(std::span<const LoadTimeUnit> units) {
  for (auto it = units.rbegin(); it != units.rend(); ++it)
    if (it->finalize != nullptr) it->finalize();
}

void BeginExport() noexcept { LastFailureText().clear(); }

void RecordCurrentFailure() noexcept {
  std::string& text = LastFailureText();
  try {
    try {
      // Rethrows the exception in flight so that its type picks the message; the outer try catches
      // a failed string assignment.
      throw;
    } catch (const rtl::Exception& e) {
      text = e.Message();
    } catch (const std::bad_alloc&) {
      text = "Out of memory";
    } catch (const std::exception& e) {
      text = e.what();
    } catch (...) {
      text = "Unknown failure";
    }
    if (text.empty()) text = "Unknown failure";
  } catch (...) {
    // No memory even for the message: this short text fits the string's own buffer.
    text = "Out of memory";
  }
}

void RaiseExportFailure() noexcept {
  rtl::system::RaiseStructuredException(kExportFailureCode, LastFailureText().c_str());
}

const std::string& LastFailure() noexcept { return LastFailureText(); }

std::u16string CopyWide(BSTR value) {
  if (value == nullptr) return {};
  return std::u16string(value, SysStringLen(value));
}

std::u16string CopyPacket(BSTR value) {
  // SysStringLen gives 0 for a null BSTR, so a null packet raises here too.
  if (SysStringLen(value) == 0) throw rtl::EPacketError("Invalid data packet: the packet is empty");
  return CopyWide(value);
}

std::string CopyFileName(BSTR value) { return rtl::FileNameFromWide(CopyWide(value)); }

void RequireVariable(const void* variable, std::string_view what) {
  if (variable == nullptr) throw rtl::Exception("The result variable " + std::string(what) + " is missing");
}

void StoreWide(BSTR* variable, std::u16string_view value) {
  RequireVariable(variable, "for a wide string");
  if (value.empty()) {
    SysFreeString(*variable);
    *variable = nullptr;
    return;
  }
  // Sizes above UINT32_MAX / 4 are refused before the cast to uint32_t; a zero return from the
  // reallocation means no memory.
  if (value.size() > UINT32_MAX / 4 || SysReAllocStringLen(variable, value.data(), static_cast<uint32_t>(value.size())) == 0)
    throw std::bad_alloc();
}

void StoreOwnWide(BSTR* variable, rtl::WideString&& value) {
  RequireVariable(variable, "for a wide string");
  SysFreeString(*variable);
  *variable = value.Release();
}

void StoreAnsiBlock(char** variable, std::string_view text) {
  RequireVariable(variable, "for the banner");
  auto& blocks = AnsiBlocks();
  // The table reserves its room first, so its rehash happens before the new block exists.
  blocks.reserve(blocks.size() + 1);
  auto* header = static_cast<AnsiBlockHeader*>(std::malloc(sizeof(AnsiBlockHeader) + text.size() + 1));
  if (header == nullptr) throw std::bad_alloc();
  header->refCount = 1;
  header->length = static_cast<int32_t>(text.size());
  char* chars = reinterpret_cast<char*>(header + 1);
  std::memcpy(chars, text.data(), text.size());
  chars[text.size()] = '\0';
  // The old value is released only once the new block is complete, so a failed malloc leaves the
  // variable as it was.
  ReleaseAnsiBlock(*variable);
  blocks.insert(chars);
  *variable = chars;
}

void ReleaseAnsiBlocks() noexcept {
  auto& blocks = AnsiBlocks();
  // Frees each block in the table whatever its count; clearing the table afterwards keeps its
  // destructor from freeing them a second time.
  for (char* chars : blocks) std::free(HeaderOf(chars));
  blocks.clear();
}

}  // namespace bank
