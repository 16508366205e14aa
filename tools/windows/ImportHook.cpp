/*
 * Walks a loaded module's import directory to find one function imported by name from a given DLL,
 * and overwrites that slot of its import address table with a replacement.
 * RouteMessageBoxesToStandardError uses this to point user32.dll's MessageBoxW at a local function
 * that writes the box's text to standard error.
 */
#include "windows/ImportHook.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/CodePage.h"
#include "platform/Text.h"

namespace host::windows {
namespace {

// Offsets in the image are relative to its load address, which is the HMODULE value.
template <class T>
T* At(HMODULE module, DWORD offset) {
  return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

int WINAPI MessageBoxToStandardError(HWND /*owner*/, LPCWSTR text, LPCWSTR /*caption*/, UINT type) {
  // A null text prints as an empty line.
  const std::u16string wide = text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
  std::string shown = rtl::AnsiToUtf8(rtl::LineBreaksAsLineFeeds(rtl::WideToAnsi(wide)) + '\n');
  // The return value is IDOK even for other button sets such as Yes and No, so only a note is
  // added.
  if ((type & MB_TYPEMASK) != MB_OK || (type & MB_MODEMASK) != MB_TASKMODAL)
    shown += "(a message box that is not modal with one OK button)\n";
  std::fwrite(shown.data(), 1, shown.size(), stderr);
  std::fflush(stderr);
  return IDOK;
}

}  // namespace

bool RouteImport(HMODULE module, const char* dll, const char* function, const void* replacement) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = At<const IMAGE_NT_HEADERS>(module, dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return false;
  for (auto* entry = At<IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress); entry->Name != 0; ++entry) {
    if (_stricmp(At<const char>(module, entry->Name), dll) != 0) continue;
    // A zero OriginalFirstThunk means there is no separate name table, so names are read from
    // FirstThunk.
    auto* names = At<IMAGE_THUNK_DATA>(module, entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk);
    auto* addresses = At<IMAGE_THUNK_DATA>(module, entry->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
      // Ordinal imports carry no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = At<const IMAGE_IMPORT_BY_NAME>(module, names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
      DWORD protection = 0;
      // The table's page may be read-only, so it is made writable for the write and then given
      // back its old protection.
      if (!VirtualProtect(&addresses->u1.Function, sizeof addresses->u1.Function, PAGE_READWRITE, &protection))
        return false;
      addresses->u1.Function = reinterpret_cast<uintptr_t>(replacement);
      VirtualProtect(&addresses->u1.Function, sizeof addresses->u1.Function, protection, &protection);
      return true;
    }
  }
  return false;
}

bool RouteMessageBoxesToStandardError(HMODULE module) {
  return RouteImport(module, "user32.dll", "MessageBoxW", reinterpret_cast<const void*>(&MessageBoxToStandardError));
}

}  // namespace host::windows
