// In the Windows test programs a message box that no test catches with a
// sink of its own would wait for a click under Wine: the program's own calls
// of the system's message box are routed to standard error before any test runs.
#include <cstdio>
#include <cstdlib>

#include "windows/ImportHook.h"

namespace {

const bool routed = [] {
  if (host::windows::RouteMessageBoxesToStandardError(GetModuleHandleW(nullptr))) return true;
  std::fputs("the message boxes of this program could not be routed to standard error\n", stderr);
  std::abort();
}();

}  // namespace
