// The exports that every deliverable has, and the load and unload hooks that
// build and free its load-time state. Each deliverable defines kPlugin.
#include "framework/ExportContract.h"
#include "platform/CodePage.h"
#include "platform/MessageSink.h"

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

// Null when the last export call ended normally, otherwise its failure's message.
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

__attribute__((constructor)) void LoadPlugin() {
  // Nothing may escape a load hook; a unit that fails is reported by the next GetLastFailure.
  try {
    bank::InitializeUnits(kPlugin.units);
  } catch (...) {
    bank::RecordCurrentFailure();
  }
}

__attribute__((destructor)) void UnloadPlugin() {
  bank::FinalizeUnits(kPlugin.units);
  bank::ReleaseAnsiBlocks();
}

}  // namespace
