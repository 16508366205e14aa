// The Windows back-end of the host: the plug-in is a 32-bit DLL, each export
// called through its convention with the stack pointer checked, GetInfo with
// its argument in EAX, the message boxes on standard error, and the
// structured exception of a failed export seen by a handler of the host.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <string>

#include "PluginLibrary.h"
#include "framework/ExportContract.h"
#include "platform/CodePage.h"
#include "windows/CheckedCall.h"
#include "windows/ImportHook.h"

namespace host {
namespace {

using windows::Arg;

// Set by the handler when an export leaves with the structured exception of a failure.
std::atomic<bool> failureRaised{false};

LONG WINAPI SeeExportFailure(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode != bank::kExportFailureCode) return EXCEPTION_CONTINUE_SEARCH;
  failureRaised = true;
  // The export goes on and returns; GetLastFailure then tells the message.
  return EXCEPTION_CONTINUE_EXECUTION;
}

std::wstring Wide(const std::string& utf8) {
  const std::u16string wide = rtl::Utf8ToWide(utf8);
  return std::wstring(wide.begin(), wide.end());
}

class Dll final : public PluginLibrary {
 public:
  explicit Dll(HMODULE module) : module_(module), handler_(AddVectoredExceptionHandler(1, SeeExportFailure)) {}
  Dll(const Dll&) = delete;
  Dll& operator=(const Dll&) = delete;
  ~Dll() override {
    FreeLibrary(module_);
    if (handler_) RemoveVectoredExceptionHandler(handler_);
  }

  bool Has(const char* name) const override { return Find(name) != nullptr; }
  int32_t GetDLLVersion() override { return static_cast<int32_t>(Call("GetDLLVersion", {})); }
  void GetInfo(char** info) override { Call("GetInfo", {}, Arg(info)); }
  void About() override { Call("About", {}); }
  void WriteToFile(BSTR XMLData, BSTR FileName) override { Call("WriteToFile", {Arg(XMLData), Arg(FileName)}); }
  void ReadFromFile(BSTR FileName, BSTR* XMLData, BSTR* Errors) override {
    Call("ReadFromFile", {Arg(FileName), Arg(XMLData), Arg(Errors)});
  }
  void DLL_ImportFromFile(BSTR FileName, bool Flag, BSTR* XMLData) override {
    Call("DLL_ImportFromFile", {Arg(FileName), Flag ? 1u : 0u, Arg(XMLData)});
  }

  // The plug-in's two reports of a failure must agree: GetLastFailure's
  // message and the structured exception of the call.
  std::optional<std::u16string> LastFailure() override {
    const bool raised = failureRaised.exchange(false);
    std::optional<std::u16string> message;
    if (const void* getLastFailure = Find("GetLastFailure")) {
      BSTR text = nullptr;
      Check("GetLastFailure", windows::CallChecked(getLastFailure, {Arg(&text)}));
      if (text != nullptr) message.emplace(text, SysStringLen(text));
      SysFreeString(text);
    }
    if (raised != message.has_value())
      throw HostFailure{raised ? "the plug-in raised a failure that GetLastFailure does not report"
                               : "the plug-in reported a failure without raising its exception"};
    return message;
  }

 private:
  const void* Find(const char* name) const { return reinterpret_cast<const void*>(GetProcAddress(module_, name)); }

  static void Check(const char* name, const windows::CallResult& result) {
    if (result.stackOffset != 0)
      throw HostFailure{std::string("the export ") + name + " left the stack pointer " +
                        std::to_string(result.stackOffset) + " bytes off"};
  }

  uint32_t Call(const char* name, std::initializer_list<uint32_t> stack, uint32_t eax = 0) {
    const windows::CallResult result = windows::CallChecked(Find(name), stack, eax);
    Check(name, result);
    return result.eax;
  }

  HMODULE module_;
  PVOID handler_;
};

}  // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& path, std::string& error) {
  const HMODULE module = LoadLibraryW(Wide(path).c_str());
  if (module == nullptr) {
    error = "error " + std::to_string(GetLastError());
    return nullptr;
  }
  // The plug-in's message boxes would wait for a click that never comes.
  windows::RouteMessageBoxesToStandardError(module);
  return std::make_unique<Dll>(module);
}

std::string ExecutableDir() {
  wchar_t path[MAX_PATH + 1];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return ".";
  std::u16string text(reinterpret_cast<const char16_t*>(path), length);
  text.erase(text.find_last_of(u"\\/"));
  return rtl::WideToUtf8(text);
}

// The DLLs lie beside the program, named in capitals as their banners say.
std::string ResolvePlugin(const std::string& plugin) {
  if (plugin.find_first_of("/\\:") != std::string::npos) return plugin;
  std::string upper = plugin;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return ExecutableDir() + "\\" + upper + ".DLL";
}

}  // namespace host
