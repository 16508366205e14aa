// GoogleTest's own place for a build's adjustments, which the Windows build
// puts before the empty one of GoogleTest. The Win32 thread variant of the
// MinGW compiler has no std::mutex or std::condition_variable, of which
// GoogleTest makes its Notification (the start signal for threads of its own
// tests, which these tests do not use); this one waits on a flag instead.
#ifndef BANK_TESTS_WINDOWS_GTEST_CUSTOM_PORT_H_
#define BANK_TESTS_WINDOWS_GTEST_CUSTOM_PORT_H_

#include <atomic>
#include <thread>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
 public:
  Notification() = default;
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { notified_.store(true); }
  void WaitForNotification() {
    while (!notified_.load()) std::this_thread::yield();
  }

 private:
  std::atomic<bool> notified_{false};
};

}  // namespace testing::internal

#endif  // BANK_TESTS_WINDOWS_GTEST_CUSTOM_PORT_H_
