// The operating-system calls of the in-house services and of the export
// boundary, kept to this one narrow seam so that each system's back-end
// (posix/, windows/) replaces only its implementation.
#pragma once

#include <cstdint>

#include "platform/Guid.h"

namespace rtl::system {

// A new random GUID (version 4, as the system's GUID creator makes them);
// false when the system has no random bytes to give.
bool NewGuid(TGUID& guid);
// True when a debugger is attached to the process.
bool DebuggerAttached();
// Raises a continuable structured exception with the code and one argument,
// which the caller's exception handlers see; returns when a handler
// continues execution. Windows only: elsewhere there is no such exception
// and nothing happens.
void RaiseStructuredException(uint32_t code, const void* argument) noexcept;

}  // namespace rtl::system
