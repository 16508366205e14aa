// The POSIX back-end of the in-house services' system calls.
#include "platform/SystemCalls.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace rtl::system {

bool NewGuid(TGUID& guid) {
  unsigned char bytes[16];
  size_t filled = 0;
  while (filled < sizeof bytes) {
    const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<size_t>(got);
  }
  TGUID made;
  std::memcpy(&made.D1, bytes, 4);
  std::memcpy(&made.D2, bytes + 4, 2);
  std::memcpy(&made.D3, bytes + 6, 2);
  std::memcpy(made.D4.data(), bytes + 8, 8);
  made.D3 = static_cast<uint16_t>((made.D3 & 0x0FFF) | 0x4000);   // version 4: random
  made.D4[0] = static_cast<uint8_t>((made.D4[0] & 0x3F) | 0x80);  // the standard variant
  guid = made;
  return true;
}

bool DebuggerAttached() {
  // A traced process names its tracer in its status; 0 when there is none.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("TracerPid:", 0) != 0) continue;
    const size_t digit = line.find_first_not_of(" \t", 10);
    return digit != std::string::npos && line[digit] != '0';
  }
  return false;
}

void RaiseStructuredException(uint32_t, const void*) noexcept {}

}  // namespace rtl::system
