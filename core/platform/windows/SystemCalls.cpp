// The Windows back-end of the in-house services' system calls.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <objbase.h>

#include <cstring>

#include "platform/SystemCalls.h"

namespace rtl::system {

// Fills guid from the system's generator one field at a time; when CoCreateGuid fails it returns
// false and leaves guid as it was.
bool NewGuid(TGUID& guid) {
  GUID made{};
  if (::CoCreateGuid(&made) != S_OK) return false;
  guid.D1 = made.Data1;
  guid.D2 = made.Data2;
  guid.D3 = made.Data3;
  // The last part is copied as one block of bytes.
  std::memcpy(guid.D4.data(), made.Data4, sizeof made.Data4);
  return true;
}

bool DebuggerAttached() { return ::IsDebuggerPresent() != 0; }

void RaiseStructuredException(uint32_t code, const void* argument) noexcept {
  // The pointer is the exception's only argument; flags of zero let a handler continue execution.
  const ULONG_PTR arguments[] = {reinterpret_cast<ULONG_PTR>(argument)};
  ::RaiseException(code, 0, 1, arguments);
}

}  // namespace rtl::system
