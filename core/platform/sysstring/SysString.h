// The system string allocator shared by every plug-in and every host.
//
// A system string is a pointer to UTF-16 units; the 32-bit byte length stands
// in the four bytes before the first unit and a NUL unit follows the last.
// A null pointer is the empty string. Such strings are made and released only
// here, so that a string allocated by one module can be freed by another.
//
// On Windows these are the operating system's automation string functions
// (oleaut32); elsewhere a small shared library of ours stands in for them.
// Units are char16_t on both, which is what the Windows functions' wide
// characters are; a file that includes this header does not include the
// Windows automation headers, which spell the same functions with wchar_t.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define SYSSTRING_API extern "C" __declspec(dllimport)
#define SYSSTRING_CALL __stdcall
#else
#define SYSSTRING_API extern "C" __attribute__((visibility("default")))
#define SYSSTRING_CALL
#endif

using BSTR = char16_t*;

// A new string of len units, copied from chars (zero-filled when chars is null).
SYSSTRING_API BSTR SYSSTRING_CALL SysAllocStringLen(const char16_t* chars, uint32_t len);
// Replaces *str by a new string of len units; the old one is released. Returns 1, or 0 when out of memory.
// With chars null the units are unspecified.
SYSSTRING_API int SYSSTRING_CALL SysReAllocStringLen(BSTR* str, const char16_t* chars, uint32_t len);
// Releases a string; a null pointer is ignored.
SYSSTRING_API void SYSSTRING_CALL SysFreeString(BSTR str);
// The length in units; 0 for a null pointer.
SYSSTRING_API uint32_t SYSSTRING_CALL SysStringLen(BSTR str);
