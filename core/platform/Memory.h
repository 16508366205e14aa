// Large buffers that are about to be written from the start to the end.
#pragma once

#include <cstddef>

namespace rtl {

// Asks the system to back the whole pages of [begin, begin + size) with
// memory at once, as writing them would, but in one call rather than one
// page fault per page. A hint: where the system cannot, the pages come on
// first write as always.
void PrepareForWriting(void* begin, size_t size) noexcept;

}  // namespace rtl
