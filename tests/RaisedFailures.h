// The structured exceptions with which failed exports leave on Windows, seen
// by a handler of the test as a host's handler sees them, and continued so
// that the export returns. Elsewhere no export raises one and none is seen.
#pragma once

#include <string>
#include <utility>
#include <vector>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace bank::test {

class RaisedFailures {
 public:
  struct Raised {
    unsigned long code;
    bool continuable;
    std::string message;  // the text that the exception's argument points at
  };

  RaisedFailures() {
#if defined(_WIN32)
    current_ = this;
    handler_ = AddVectoredExceptionHandler(1, &Handle);
#endif
  }
  RaisedFailures(const RaisedFailures&) = delete;
  RaisedFailures& operator=(const RaisedFailures&) = delete;
  ~RaisedFailures() {
#if defined(_WIN32)
    RemoveVectoredExceptionHandler(handler_);
    current_ = nullptr;
#endif
  }

  // What was raised since the last call.
  std::vector<Raised> Take() { return std::exchange(raised_, {}); }

 private:
  std::vector<Raised> raised_;
#if defined(_WIN32)
  static LONG WINAPI Handle(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    // Only the exports' own exception: the run-time's are none of the test's business.
    if ((record.ExceptionCode & 0xFFFFFF00u) != 0xE0424E00u) return EXCEPTION_CONTINUE_SEARCH;
    const char* message = record.NumberParameters == 1 ? reinterpret_cast<const char*>(record.ExceptionInformation[0])
                                                       : nullptr;
    current_->raised_.push_back({record.ExceptionCode, (record.ExceptionFlags & EXCEPTION_NONCONTINUABLE) == 0,
                                 message ? std::string(message) : std::string("(no message)")});
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  static inline RaisedFailures* current_ = nullptr;
  PVOID handler_ = nullptr;
#endif
};

}  // namespace bank::test
