// Calling a plug-in's export exactly as its convention says, on 32-bit
// Windows: the stack arguments pushed from the last to the first, the
// register argument in EAX, and the stack pointer compared before the
// arguments and after the call, which tells whether the callee removed as
// many bytes as the convention asks (all of its stack arguments).
#pragma once

#include <cstdint>
#include <initializer_list>

namespace host::windows {

struct CallResult {
  uint32_t eax;         // the function's result
  int32_t stackOffset;  // the stack pointer after the call less the one before the arguments: 0 when right
};

// A frame-based exception handler, as the system calls it for the frames on its chain.
using FrameHandler = int(__cdecl*)(void* record, void* frame, void* context, void* dispatcher);

// With a frame handler, the call runs inside a frame of the thread's
// exception-handler chain that holds it, as a host's own guarded block does.
CallResult CallChecked(const void* function, std::initializer_list<uint32_t> stackArguments, uint32_t eax = 0,
                       FrameHandler handler = nullptr);

template <class T>
uint32_t Arg(T* pointer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace host::windows
