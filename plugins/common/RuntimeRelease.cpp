// The C++ run-time linked into each Windows DLL keeps a few things for as
// long as the process lives, not as long as the DLL: the exception support's
// emergency buffer on the heap, the semaphores of the run-time's locks (the
// unwinder's table of the DLL's frames, the thread-local data, static
// initialization) and the thread-local slot of the exception support. A host
// that loads and unloads a DLL again and again would lose them on every
// unload, and the process's thread-local slots run out after about a
// thousand.
//
// The run-time makes and ends its semaphores and slots through the DLL's
// imports of CreateSemaphoreW, CloseHandle, TlsAlloc and TlsFree, which are
// routed here: what is open is noted, and the DLL's very last act at a detach,
// after its static objects are destroyed and the run-time is done with them,
// releases what is still open. Nothing else in the DLL makes semaphores or
// thread-local slots; its other handles pass through the route of CloseHandle.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>

namespace __gnu_cxx {
// The run-time's own release of its emergency buffer (libstdc++, eh_alloc.cc).
void __freeres() noexcept;
}  // namespace __gnu_cxx

namespace {

// What the run-time has open. The routes run inside the run-time's own
// initialization and locks: no locks, no function-local statics and no heap
// here. What finds no room is not released.
template <typename T, T kNone, LONG kRoom>
class Open {
 public:
  void Add(T item) {
    const LONG index = InterlockedIncrement(&count_) - 1;
    if (index < kRoom) items_[index] = item;
  }
  void Remove(T item) {
    for (LONG i = 0; i < count_ && i < kRoom; ++i)
      if (items_[i] == item) items_[i] = kNone;
  }
  template <typename Release>
  void ReleaseAll(Release release) {
    const LONG count = InterlockedExchange(&count_, 0);
    for (LONG i = 0; i < count && i < kRoom; ++i)
      if (items_[i] != kNone) release(items_[i]);
  }

 private:
  T items_[kRoom] = {};
  volatile LONG count_ = 0;
};

// Constant, so set before any code of the DLL runs: the run-time makes its
// first semaphore before the DLL's static objects are constructed.
constinit Open<HANDLE, nullptr, 64> g_semaphores;
constinit Open<DWORD, TLS_OUT_OF_INDEXES, 16> g_slots;

// The system's functions themselves (their import entries are the routes),
// of the type of their declarations: System<decltype(&CloseHandle)>("CloseHandle").
template <typename Function>
Function System(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

HANDLE WINAPI RouteCreateSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initial, LONG maximum, LPCWSTR name) {
  const HANDLE semaphore = System<decltype(&CreateSemaphoreW)>("CreateSemaphoreW")(attributes, initial, maximum, name);
  if (semaphore != nullptr) g_semaphores.Add(semaphore);
  return semaphore;
}

BOOL WINAPI RouteCloseHandle(HANDLE handle) {
  g_semaphores.Remove(handle);
  return System<decltype(&CloseHandle)>("CloseHandle")(handle);
}

DWORD WINAPI RouteTlsAlloc() {
  const DWORD slot = System<decltype(&TlsAlloc)>("TlsAlloc")();
  if (slot != TLS_OUT_OF_INDEXES) g_slots.Add(slot);
  return slot;
}

BOOL WINAPI RouteTlsFree(DWORD slot) {
  g_slots.Remove(slot);
  return System<decltype(&TlsFree)>("TlsFree")(slot);
}

void ReleaseRuntime() {
  __gnu_cxx::__freeres();
  g_semaphores.ReleaseAll([](HANDLE semaphore) { System<decltype(&CloseHandle)>("CloseHandle")(semaphore); });
  g_slots.ReleaseAll([](DWORD slot) { System<decltype(&TlsFree)>("TlsFree")(slot); });
}

// The C run-time's own initializers (sections .CRT$XI*) run when the DLL is
// attached, after its exit list is set up and before any static object is
// constructed: a function put on the exit list here runs after every other
// one when the DLL is detached, the destructors of the static objects included.
int HoldReleaseToTheEnd() {
  std::atexit(ReleaseRuntime);
  return 0;
}
[[gnu::section(".CRT$XIY"), gnu::used]] int (*g_holdRelease)() = HoldReleaseToTheEnd;

}  // namespace

// The import entries through which the run-time calls the system (__imp_ and
// the decorated name of the standard-call function): defined here, the linker
// takes them instead of those of the system's import library.
extern "C" {
extern void* const g_createSemaphoreEntry asm("__imp__CreateSemaphoreW@16");
void* const g_createSemaphoreEntry = reinterpret_cast<void*>(&RouteCreateSemaphore);
extern void* const g_closeHandleEntry asm("__imp__CloseHandle@4");
void* const g_closeHandleEntry = reinterpret_cast<void*>(&RouteCloseHandle);
extern void* const g_tlsAllocEntry asm("__imp__TlsAlloc@0");
void* const g_tlsAllocEntry = reinterpret_cast<void*>(&RouteTlsAlloc);
extern void* const g_tlsFreeEntry asm("__imp__TlsFree@4");
void* const g_tlsFreeEntry = reinterpret_cast<void*>(&RouteTlsFree);
}
