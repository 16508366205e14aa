// The POSIX back-end of the host: the plug-in is a shared object, its exports
// plain C functions.
#include <dlfcn.h>

#include <filesystem>

#include "PluginLibrary.h"

namespace host {
namespace {

// Each export is looked up by name with dlsym on every call; the call methods do not check for
// null, so callers ask Has first.
class SharedObject final : public PluginLibrary {
 public:
  explicit SharedObject(void* handle) : handle_(handle) {}
  SharedObject(const SharedObject&) = delete;
  SharedObject& operator=(const SharedObject&) = delete;
  // The host unloads the library when it is done, as the accounting program does.
  ~SharedObject() override { dlclose(handle_); }

  bool Has(const char* name) const override { return Find<void*>(name) != nullptr; }
  int32_t GetDLLVersion() override { return Find<int32_t (*)()>("GetDLLVersion")(); }
  void GetInfo(char** info) override { Find<void (*)(char**)>("GetInfo")(info); }
  void About() override { Find<void (*)()>("About")(); }
  void WriteToFile(BSTR XMLData, BSTR FileName) override {
    Find<void (*)(BSTR, BSTR)>("WriteToFile")(XMLData, FileName);
  }
  void ReadFromFile(BSTR FileName, BSTR* XMLData, BSTR* Errors) override {
    Find<void (*)(BSTR, BSTR*, BSTR*)>("ReadFromFile")(FileName, XMLData, Errors);
  }
  void DLL_ImportFromFile(BSTR FileName, bool Flag, BSTR* XMLData) override {
    // The bool crosses the boundary as one byte, 1 or 0.
    Find<void (*)(BSTR, uint8_t, BSTR*)>("DLL_ImportFromFile")(FileName, Flag ? 1 : 0, XMLData);
  }
  std::optional<std::u16string> LastFailure() override {
    const auto getLastFailure = Find<void (*)(BSTR*)>("GetLastFailure");
    // A plug-in without GetLastFailure is treated as never reporting a failure.
    if (getLastFailure == nullptr) return std::nullopt;
    BSTR message = nullptr;
    getLastFailure(&message);
    if (message == nullptr) return std::nullopt;
    // The text is copied by its stored length, so embedded nulls survive, before the host frees
    // the plug-in's string.
    std::u16string text(message, SysStringLen(message));
    SysFreeString(message);
    return text;
  }

 private:
  template <class Fn>
  Fn Find(const char* name) const {
    return reinterpret_cast<Fn>(dlsym(handle_, name));
  }

  void* handle_;
};

}  // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& path, std::string& error) {
  // RTLD_NOW resolves every symbol at load, so unresolved references fail here rather than at the
  // first call; RTLD_LOCAL keeps the library's symbols out of later lookups.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = dlerror();
    return nullptr;
  }
  return std::make_unique<SharedObject>(handle);
}

std::string ExecutableDir() {
  std::error_code ec;
  // The link names the running program; when it cannot be read, the current folder "." is used.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : self.parent_path().string();
}

std::string ResolvePlugin(const std::string& plugin) {
  // A name with a slash is used as given; otherwise "stmtimport", with the program in /opt/bin,
  // becomes /opt/bin/../lib/stmtimport.so.
  if (plugin.find('/') != std::string::npos) return plugin;
  return ExecutableDir() + "/../lib/" + plugin + ".so";
}

}  // namespace host
