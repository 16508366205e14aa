// The Windows back-end of the message box: the system's own, modal, with one
// OK button, titled with the name of the library (or program) that shows it.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/MessageSink.h"
#include "platform/windows/Wide.h"

namespace rtl {
namespace {

// "STMTIMPORT" for ...\STMTIMPORT.DLL.
std::wstring ModuleTitle() {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ShowSystemMessage), &module))
    return {};
  wchar_t path[MAX_PATH + 1];
  const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return {};
  std::wstring title(path, length);
  title.erase(0, title.find_last_of(L"\\/:") + 1);
  const size_t dot = title.rfind(L'.');
  if (dot != std::wstring::npos && dot > 0) title.erase(dot);
  return title;
}

}  // namespace

void ShowSystemMessage(std::string_view text) {
  ::MessageBoxW(nullptr, windows::ToWide(text).c_str(), ModuleTitle().c_str(), MB_OK | MB_TASKMODAL);
}

}  // namespace rtl
