// The operating-system calls of the in-house services, kept to this one
// narrow seam so that another system's back end replaces only this file's
// implementation.
#pragma once

#include "platform/Guid.h"

namespace rtl::system {

// A new random GUID (version 4, as the system's GUID creator makes them);
// false when the system has no random bytes to give.
bool NewGuid(TGUID& guid);
// True when a debugger is attached to the process.
bool DebuggerAttached();

}  // namespace rtl::system
