// A host that ends without unloading its plug-ins: loads every library named
// on the command line, calls one export of each, and exits. The run-time then
// destroys the libraries' static objects before their unload hooks run; the
// sanitizer build fails this test if a hook touches what is gone.
#include <dlfcn.h>

#include <cstdio>

#include "SysString.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    void* library = dlopen(argv[i], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      std::fprintf(stderr, "cannot load %s: %s\n", argv[i], dlerror());
      return 1;
    }
    char* banner = nullptr;
    reinterpret_cast<void (*)(char**)>(dlsym(library, "GetInfo"))(&banner);
    BSTR failure = nullptr;
    reinterpret_cast<void (*)(BSTR*)>(dlsym(library, "GetLastFailure"))(&failure);
    if (banner == nullptr || failure != nullptr) return 1;
  }
  return 0;
}
