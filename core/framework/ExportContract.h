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

#if defined(_WIN32)
// Each library's module-definition file names its exports and their ordinals.
#define BANK_EXPORT extern "C"
#else
#define BANK_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// The calling conventions of the boundary on 32-bit Windows: the standard one
// (arguments on the stack, removed by the callee), and the register one with
// a single argument in EAX and nothing on the stack. x86-64 has one
// convention, and both are that one.
#if defined(_WIN32) && defined(__i386__)
#define BANK_STDCALL __attribute__((stdcall))
#define BANK_REGISTER __attribute__((regparm(1)))
#else
#define BANK_STDCALL
#define BANK_REGISTER
#endif

// The exports of the contract, declared once with their conventions: a
// deliverable's definitions take the convention from here.
BANK_EXPORT int32_t GetDLLVersion();
BANK_EXPORT void BANK_REGISTER GetInfo(char** info);
BANK_EXPORT void About();
BANK_EXPORT void BANK_STDCALL WriteToFile(BSTR XMLData, BSTR FileName);
BANK_EXPORT void BANK_STDCALL ReadFromFile(BSTR FileName, BSTR* XMLData, BSTR* Errors);
// Flag is a Boolean byte in a four-byte stack slot; taking it as a byte keeps any value well defined.
BANK_EXPORT void BANK_STDCALL DLL_ImportFromFile(BSTR FileName, uint8_t Flag, BSTR* XMLData);
// Null when the last export call ended normally, otherwise its failure's message.
BANK_EXPORT void BANK_STDCALL GetLastFailure(BSTR* message);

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

// The code of the structured exception with which a failed export leaves on
// Windows ("BNK" after the customer bit and the error severity). It is
// continuable, and carries one argument: the address of the failure's
// message, a NUL-terminated 1250 text that stays valid until the next export
// call of the library. A host's handler that continues execution lets the
// export return normally, as one that unwinds to its own frame ends it.
inline constexpr uint32_t kExportFailureCode = 0xE0424E4B;
// Raises that exception on Windows; does nothing elsewhere, where the last
// failure is the only report.
void RaiseExportFailure() noexcept;

// The boundary guard. No C++ exception leaves an export: the guard clears
// the library's last failure, runs the body, and keeps the message of
// whatever the body throws as the new last failure. On Windows the failure
// then leaves the export as a structured exception (RaiseExportFailure),
// once the body's objects are gone.
void BeginExport() noexcept;
void RecordCurrentFailure() noexcept;  // call from inside a catch block
template <class Body>
void RunExport(Body&& body) noexcept {
  BeginExport();
  bool failed = false;
  try {
    body();
  } catch (...) {
    RecordCurrentFailure();
    failed = true;
  }
  if (failed) RaiseExportFailure();
}
// The last failure's message (1250); empty when the last export ended normally.
const std::string& LastFailure() noexcept;

// Wide strings by value: the plug-in works on its own copy.
std::u16string CopyWide(BSTR value);
// The host's packet for an export, by value. Raises EPacketError "Invalid data
// packet: the packet is empty" for an empty one (null or of no characters):
// loading nothing would leave the data set closed, and the export fail on it.
std::u16string CopyPacket(BSTR value);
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
