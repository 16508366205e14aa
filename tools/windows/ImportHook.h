// Routing one imported function of a loaded module to another: its entry in
// the module's import address table is replaced, so every call the module
// makes to it reaches the replacement. The hosts under test use it to show a
// plug-in's message boxes on standard error instead of waiting for a click.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace host::windows {

// True when module imports dll!function by name and the entry now points at
// replacement.
bool RouteImport(HMODULE module, const char* dll, const char* function, const void* replacement);

using MessageBoxWFn = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);
// MessageBoxW of the module to one that writes the text to standard error
// in UTF-8 (a carriage return shown as a line break) and returns IDOK. A
// box that is not modal or has more than the OK button is said so there too.
bool RouteMessageBoxesToStandardError(HMODULE module);

}  // namespace host::windows
