// A plug-in library loaded as the accounting program loads it, with its
// exports called through the conventions of the boundary. The POSIX back-end
// opens a shared object; the Windows one loads the DLL, calls every export
// through a stub that checks the stack pointer (and hands GetInfo its
// argument in EAX), shows the plug-in's message boxes on standard error, and
// sees the structured exception of a failed export.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "SysString.h"

namespace host {

// A failure of the host itself: its message is printed and the exit status is 1.
struct HostFailure {
  std::string message;
};

class PluginLibrary {
 public:
  // Nothing, with the reason in error, when the library cannot be loaded.
  static std::unique_ptr<PluginLibrary> Load(const std::string& path, std::string& error);
  virtual ~PluginLibrary() = default;

  virtual bool Has(const char* name) const = 0;
  virtual int32_t GetDLLVersion() = 0;
  virtual void GetInfo(char** info) = 0;
  virtual void About() = 0;
  virtual void WriteToFile(BSTR XMLData, BSTR FileName) = 0;
  virtual void ReadFromFile(BSTR FileName, BSTR* XMLData, BSTR* Errors) = 0;
  virtual void DLL_ImportFromFile(BSTR FileName, bool Flag, BSTR* XMLData) = 0;
  // The message of the last export call's failure (GetLastFailure), or
  // nothing when it ended normally or the plug-in cannot tell.
  virtual std::optional<std::u16string> LastFailure() = 0;
};

// The folder of the running program, in UTF-8.
std::string ExecutableDir();
// A deliverable's library where the build puts it, or the path as it is.
std::string ResolvePlugin(const std::string& plugin);

}  // namespace host
