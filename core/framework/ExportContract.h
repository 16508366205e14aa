// What every deliverable's exports share: the boundary guard with the last
// failure, the strings that cross the boundary, the banner and the load-time
// units run when the library is loaded and unloaded.
#pragma once

#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "SysString.h"
#include "platform/WideString.h"

#define BANK_EXPORT extern "C" __attribute__((visibility("default")))

namespace bank {

// One unit's load-time work: built when the library loads, freed when it unloads.
struct LoadTimeUnit {
  std::string_view name;
  void (*initialize)();
  void (*finalize)();
};

// What a deliverable says about itself.
struct PluginIdentity {
  int32_t version;
  std::string_view firstBannerLine;  // ASCII
  std::span<const LoadTimeUnit> units;  // in load order
};

// The two banner lines joined by a carriage return alone.
std::string Banner(const PluginIdentity& plugin);

void InitializeUnits(std::span<const LoadTimeUnit> units);
void FinalizeUnits(std::span<const LoadTimeUnit> units);

// The boundary guard. No exception leaves an export: the guard clears the
// library's last failure, runs the body, and keeps the message of whatever
// the body throws as the new last failure.
void BeginExport() noexcept;
void RecordCurrentFailure() noexcept;  // call from inside a catch block
template <class Body>
void RunExport(Body&& body) noexcept {
  BeginExport();
  try {
    body();
  } catch (...) {
    RecordCurrentFailure();
  }
}
// The last failure's message (1250); empty when the last export ended normally.
const std::string& LastFailure() noexcept;

// Wide strings by value: the plug-in works on its own copy.
std::u16string CopyWide(BSTR value);
// A file name by value: its 1250 form, which reaches no file when a
// character of it has none (rtl::FileNameFromWide).
std::string CopyFileName(BSTR value);
// Wide strings by reference: the old value is released with the system
// allocator and a new one (null for the empty text) stored. Raises when the
// variable itself is missing or the allocator has no memory.
void StoreWide(BSTR* variable, std::u16string_view value);
// The same with a wide string of the plug-in's own: its system string itself
// goes to the variable, without a copy.
void StoreOwnWide(BSTR* variable, rtl::WideString&& value);
void RequireVariable(const void* variable, std::string_view what);

// The 8-bit result of GetInfo: a block of the plug-in's own heap (reference
// count 1, length, characters, NUL). The value the variable held is released
// first: its count is decreased and the block freed at zero; a constant
// (count -1) and a block this plug-in did not hand out are left alone.
void StoreAnsiBlock(char** variable, std::string_view text);
// The plug-in's heap goes with the library: blocks still held are freed at unload.
void ReleaseAnsiBlocks() noexcept;

}  // namespace bank
