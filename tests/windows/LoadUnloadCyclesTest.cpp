// A host that loads a plug-in for each job, calls it and unloads it again:
// after a few hundred such cycles of each DLL, one export failing in every
// cycle, the process holds what it held before, give or take a little: its
// handles, the bytes in use on its heaps and its thread-local slots.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>

#include "RaisedFailures.h"
#include "SysString.h"
#include "windows/CheckedCall.h"

namespace {

using host::windows::Arg;
using host::windows::CallChecked;

constexpr int kCycles = 200;
// What all the cycles of one DLL may leave, for the system's own bookkeeping:
// a handle every ten cycles, 256 bytes a cycle, two thread-local slots.
constexpr size_t kHandles = kCycles / 10;
constexpr size_t kBytes = kCycles * 256;
constexpr DWORD kSlots = 2;

struct Held {
  size_t handles = 0;
  size_t heapBytes = 0;
  DWORD nextSlot = 0;  // the slot that the next TlsAlloc gives: the lowest free one
};

// Every handle value in turn, since Wine's GetProcessHandleCount counts
// nothing; handles are given out lowest first, so the open ones lie together.
size_t OpenHandles() {
  size_t open = 0;
  DWORD flags = 0;
  for (uintptr_t value = 4, misses = 0; misses < 1024; value += 4) {
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
      ++open;
      misses = 0;
    } else {
      ++misses;
    }
  }
  return open;
}

size_t HeapBytesInUse() {
  HANDLE heaps[256];
  const DWORD count = GetProcessHeaps(256, heaps);
  size_t bytes = 0;
  for (DWORD i = 0; i < count && i < 256; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry))
      if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) bytes += entry.cbData;
    HeapUnlock(heaps[i]);
  }
  return bytes;
}

Held Measure() {
  Held held;
  held.handles = OpenHandles();
  held.heapBytes = HeapBytesInUse();
  held.nextSlot = TlsAlloc();
  TlsFree(held.nextSlot);
  return held;
}

// Load; the version, the banner, the banner without a variable (a failure,
// with its structured exception) and the failure's message; unload, which
// releases the banner's block.
void Cycle(const char* file, bank::test::RaisedFailures& raised) {
  const HMODULE module = LoadLibraryA(file);
  ASSERT_NE(module, nullptr) << file << ": " << GetLastError();
  const auto find = [module](const char* name) { return reinterpret_cast<const void*>(GetProcAddress(module, name)); };
  CallChecked(find("GetDLLVersion"), {});
  char* banner = nullptr;
  CallChecked(find("GetInfo"), {}, Arg(&banner));
  EXPECT_NE(banner, nullptr) << file;
  CallChecked(find("GetInfo"), {}, 0);
  BSTR message = nullptr;
  CallChecked(find("GetLastFailure"), {Arg(&message)});
  EXPECT_NE(message, nullptr) << file;
  SysFreeString(message);
  EXPECT_EQ(raised.Take().size(), 1u) << file;
  EXPECT_TRUE(FreeLibrary(module)) << file;
}

TEST(LoadUnloadCycles, LeaveTheProcessAsItWas) {
  bank::test::RaisedFailures raised;
  for (const char* file :
       {"STMTIMPORT.DLL", "MCASHLINK.DLL", "MAZORDERS.DLL", "EUROTRANSFER.DLL", "NETORDERS.DLL", "TEXTORDERS.DLL"}) {
    // What the first cycles set up for good (the system's own caches) is not counted.
    for (int i = 0; i < 5; ++i) Cycle(file, raised);
    const Held before = Measure();
    for (int i = 0; i < kCycles; ++i) Cycle(file, raised);
    const Held after = Measure();
    EXPECT_LE(after.handles, before.handles + kHandles) << file << ": handles " << before.handles << " -> " << after.handles;
    EXPECT_LE(after.heapBytes, before.heapBytes + kBytes) << file << ": bytes " << before.heapBytes << " -> " << after.heapBytes;
    EXPECT_LE(after.nextSlot, before.nextSlot + kSlots) << file << ": slots " << before.nextSlot << " -> " << after.nextSlot;
    // A DLL that left a thread-local slot behind in every cycle would use up
    // the process's slots before the last DLL: the first that fails ends the test.
    if (HasFailure()) return;
  }
}

}  // namespace
