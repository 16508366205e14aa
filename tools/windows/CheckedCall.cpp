#include "windows/CheckedCall.h"

// BankCallChecked(function, arguments, count, eax, &offset, handler): a stub
// in assembly, since no C++ convention pushes a chosen number of arguments
// and loads EAX at once. With a handler it first links a frame of its own
// (the handler and the previous frame) into the chain at FS:0. EBX keeps the
// stack pointer from before the arguments (the callee preserves it), and the
// stack is put back from it whatever the callee did.
extern "C" uint32_t BankCallChecked(const void* function, const uint32_t* arguments, uint32_t count, uint32_t eax,
                                    int32_t* offset, host::windows::FrameHandler handler);

asm(R"(
    .text
    .globl _BankCallChecked
_BankCallChecked:
    pushl %ebp
    movl  %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl  28(%ebp), %edx
    testl %edx, %edx
    jz    0f
    pushl %edx
    pushl %fs:0
    movl  %esp, %fs:0
0:  movl  16(%ebp), %ecx
    movl  12(%ebp), %esi
    movl  %esp, %ebx
1:  testl %ecx, %ecx
    jz    2f
    decl  %ecx
    pushl (%esi,%ecx,4)
    jmp   1b
2:  movl  20(%ebp), %eax
    call  *8(%ebp)
    movl  %esp, %ecx
    subl  %ebx, %ecx
    movl  %ebx, %esp
    movl  24(%ebp), %edx
    movl  %ecx, (%edx)
    cmpl  $0, 28(%ebp)
    je    3f
    movl  (%esp), %edx
    movl  %edx, %fs:0
    addl  $8, %esp
3:  popl  %edi
    popl  %esi
    popl  %ebx
    popl  %ebp
    ret
)");

namespace host::windows {

CallResult CallChecked(const void* function, std::initializer_list<uint32_t> stackArguments, uint32_t eax,
                       FrameHandler handler) {
  CallResult result{};
  result.eax = BankCallChecked(function, stackArguments.begin(), static_cast<uint32_t>(stackArguments.size()), eax,
                               &result.stackOffset, handler);
  return result;
}

}  // namespace host::windows
