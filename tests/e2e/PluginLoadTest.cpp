// The plug-ins loaded directly, as the accounting program loads them: export
// lists, the strings that cross the boundary, the failure export, unloading.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SysString.h"
#include "e2e/Host.h"

namespace {

class Library {
 public:
  explicit Library(const std::string& name) : handle_(dlopen(e2e::PluginPath(name).c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  ~Library() {
    if (handle_) dlclose(handle_);
  }
  bool loaded() const { return handle_ != nullptr; }
  template <class Fn>
  Fn Get(const char* name) const {
    return reinterpret_cast<Fn>(dlsym(handle_, name));
  }

 private:
  void* handle_;
};

int32_t RefCount(const char* chars) {
  int32_t count = 0;
  std::memcpy(&count, chars - 8, 4);
  return count;
}

std::u16string LastFailure(const Library& lib) {
  BSTR message = nullptr;
  lib.Get<void (*)(BSTR*)>("GetLastFailure")(&message);
  std::u16string text = message ? std::u16string(message, SysStringLen(message)) : u"";
  SysFreeString(message);
  return text;
}

TEST(PluginLoad, EachPluginExportsExactlyItsContract) {
  const std::set<std::string> common = {"GetDLLVersion", "GetInfo", "About", "GetLastFailure"};
  const std::map<std::string, std::set<std::string>> own = {
      {"stmtimport", {"WriteToFile", "ReadFromFile"}},
      {"mcashlink", {"WriteToFile", "ReadFromFile"}},
      {"mazorders", {"WriteToFile", "ReadFromFile"}},
      {"eurotransfer", {"WriteToFile", "ReadFromFile"}},
      {"netorders", {"WriteToFile", "ReadFromFile"}},
      {"textorders", {"WriteToFile", "DLL_ImportFromFile"}},
  };
  for (const std::string& name : e2e::kPlugins) {
    const Library lib(name);
    ASSERT_TRUE(lib.loaded()) << dlerror();
    for (const std::string& symbol : common) EXPECT_NE(lib.Get<void*>(symbol.c_str()), nullptr) << name << symbol;
    const auto it = own.find(name);
    for (const std::string symbol : {"WriteToFile", "ReadFromFile", "DLL_ImportFromFile"}) {
      const bool expected = it != own.end() && it->second.count(symbol) > 0;
      EXPECT_EQ(lib.Get<void*>(symbol.c_str()) != nullptr, expected) << name << " " << symbol;
    }
    // Nothing of the framework leaks into the export list.
    EXPECT_EQ(lib.Get<void*>("_ZN4bank6BannerERKNS_14PluginIdentityE"), nullptr) << name;
  }
}

TEST(PluginLoad, GetInfoStoresAFreshBlockWithReferenceCountOne) {
  const Library lib("stmtimport");
  const auto getInfo = lib.Get<void (*)(char**)>("GetInfo");
  char* info = nullptr;
  getInfo(&info);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(RefCount(info), 1);
  EXPECT_EQ(std::string(info).rfind("STMTIMPORT.DLL  [2010-04-02]\r", 0), 0u);
  // Calling again on the same variable releases the first block and stores a new copy.
  getInfo(&info);
  EXPECT_EQ(RefCount(info), 1);
  EXPECT_EQ(std::string(info).rfind("STMTIMPORT.DLL  [2010-04-02]\r", 0), 0u);
  EXPECT_EQ(LastFailure(lib), u"");
}

TEST(PluginLoad, AFailureIsReportedByTheFailureExportUntilTheNextCall) {
  const Library lib("mcashlink");
  const Library other("stmtimport");
  lib.Get<void (*)(char**)>("GetInfo")(nullptr);
  EXPECT_NE(LastFailure(lib), u"");
  EXPECT_NE(LastFailure(lib), u"");  // asking does not clear it
  EXPECT_EQ(LastFailure(other), u"");  // plug-ins share no state
  EXPECT_EQ(lib.Get<int32_t (*)()>("GetDLLVersion")(), 1);
  EXPECT_EQ(LastFailure(lib), u"");
}

// ReadFromFile of a plug-in that does not import: the host's variables stay as they were.
void ExpectImportRefusalLeavesTheResultVariablesAlone(const Library& lib) {
  BSTR fileName = SysAllocStringLen(u"x.txt", 5);
  BSTR packet = SysAllocStringLen(u"old packet", 10);
  BSTR errors = SysAllocStringLen(u"old errors", 10);
  const BSTR packetBefore = packet, errorsBefore = errors;
  lib.Get<void (*)(BSTR, BSTR*, BSTR*)>("ReadFromFile")(fileName, &packet, &errors);
  EXPECT_EQ(packet, packetBefore);
  EXPECT_EQ(errors, errorsBefore);
  EXPECT_EQ(std::u16string(fileName, SysStringLen(fileName)), u"x.txt");
  SysFreeString(fileName);
  SysFreeString(packet);
  SysFreeString(errors);
}

TEST(PluginLoad, ImportRefusalLeavesTheResultVariablesAlone) {
  for (const char* name : {"mazorders", "eurotransfer"}) {
    SCOPED_TRACE(name);
    ExpectImportRefusalLeavesTheResultVariablesAlone(Library(name));
  }
}

TEST(PluginLoad, UnloadingReallyUnloadsTheLibrary) {
  for (const std::string& name : e2e::kPlugins) {
    const std::string path = e2e::PluginPath(name);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr);
    char* info = nullptr;
    reinterpret_cast<void (*)(char**)>(dlsym(handle, "GetInfo"))(&info);  // its heap goes with it
    ASSERT_EQ(dlclose(handle), 0);
    EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << name << " is still loaded";
  }
}

TEST(PluginLoad, AllSixLoadSideBySideAndUnloadInAnyOrderLeavingNothingBehind) {
  // Each plug-in builds its in-house services when it loads (a failing load
  // step would be its last failure) and frees them when it unloads; under
  // the sanitizers a service left behind or freed twice fails the run.
  for (int round = 0; round < 2; ++round) {
    std::vector<void*> handles;
    for (const std::string& name : e2e::kPlugins) {
      void* handle = dlopen(e2e::PluginPath(name).c_str(), RTLD_NOW | RTLD_LOCAL);
      ASSERT_NE(handle, nullptr) << dlerror();
      BSTR failure = nullptr;
      reinterpret_cast<void (*)(BSTR*)>(dlsym(handle, "GetLastFailure"))(&failure);
      EXPECT_EQ(failure, nullptr) << name;
      SysFreeString(failure);
      handles.push_back(handle);
    }
    for (size_t i = 0; i < handles.size(); ++i) {
      ASSERT_EQ(dlclose(handles[i]), 0);
      EXPECT_EQ(dlopen(e2e::PluginPath(e2e::kPlugins[i]).c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    }
  }
}

}  // namespace
