// The exports that every deliverable has, and the load and unload hooks that
// build and free its load-time state. Each deliverable defines kPlugin.
#include <cstdlib>

#include "framework/ExportContract.h"
#include "platform/CodePage.h"
#include "platform/MessageSink.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

extern const bank::PluginIdentity kPlugin;

BANK_EXPORT int32_t GetDLLVersion() {
  int32_t version = 0;
  bank::RunExport([&] { version = kPlugin.version; });
  return version;
}

BANK_EXPORT void GetInfo(char** info) {
  bank::RunExport([&] { bank::StoreAnsiBlock(info, bank::Banner(kPlugin)); });
}

BANK_EXPORT void About() {
  bank::RunExport([] { rtl::ShowMessage(bank::Banner(kPlugin)); });
}

// Asking does not change the answer.
BANK_EXPORT void GetLastFailure(BSTR* message) {
  if (message == nullptr) return;
  try {
    bank::StoreWide(message, rtl::AnsiToWide(bank::LastFailure()));
  } catch (...) {
    // No memory for the copy: the variable keeps its value.
  }
}

namespace {

void LoadPlugin() {
  // Nothing may escape a load hook; a unit that fails is reported by the next GetLastFailure.
  try {
    bank::InitializeUnits(kPlugin.units);
  } catch (...) {
    bank::RecordCurrentFailure();
  }
}

// processExiting: the process is ending and the library's static objects are
// gone already (the GetInfo blocks went with theirs); what the units hold is
// then the system's to take back.
void UnloadPlugin(bool processExiting) {
  if (processExiting) return;
  bank::FinalizeUnits(kPlugin.units);
  bank::ReleaseAnsiBlocks();
}

}  // namespace

#if defined(_WIN32)
// The library's entry point, called by the loader when the library is
// attached to the process and detached from it; nothing happens for threads.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    ::DisableThreadLibraryCalls(instance);
    LoadPlugin();
  } else if (reason == DLL_PROCESS_DETACH) {
    // The C run-time of the library calls this before it destroys the
    // library's static objects, at a FreeLibrary and at the process's end.
    UnloadPlugin(false);
  }
  return TRUE;
}
#else
namespace {

// When the library is closed, its unload hook runs before the run-time
// destroys the library's static objects; when the process exits with the
// library still loaded, after.
bool g_processExiting = false;

}  // namespace

__attribute__((constructor)) void LoadOnOpen() {
  LoadPlugin();
  // Runs at the process's exit before the loader calls the unload hook; at a
  // close, after it.
  std::atexit([] { g_processExiting = true; });
}
__attribute__((destructor)) void UnloadOnClose() { UnloadPlugin(g_processExiting); }
#endif
