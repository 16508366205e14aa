/*
 * Populates a buffer's whole pages for writing in one system call where the system supports it,
 * and does nothing elsewhere.
 */
#include "platform/Memory.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>

namespace rtl {

void PrepareForWriting(void* begin, size_t size) noexcept {
#if defined(MADV_POPULATE_WRITE)
  static const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  // The range is rounded inward: with 4096-byte pages, begin 0x1010 and size 0x3000 give 0x2000 to
  // 0x4000.
  const auto from = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
  const auto to = (reinterpret_cast<uintptr_t>(begin) + size) & ~(page - 1);
  if (to > from) (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)size;
#endif
}

}  // namespace rtl
