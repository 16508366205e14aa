/*
 * Reads and writes whole files on POSIX by 1250 name, converting the name to UTF-8 at each system
 * call and moving the contents as raw bytes. Descriptor owns each opened descriptor, so every
 * throw still closes it. An unnameable name is turned into a failed open, and so raises the same
 * error as a missing file. Both the read loop and the write loop retry a call that a signal
 * interrupted (EINTR).
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace rtl {
namespace {

// Closes the descriptor however the caller leaves.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, reporting whether the last buffered writes made it to the file.
  bool Close() {
    const int fd = fd_;
    // The descriptor is marked closed before closing, so the destructor never closes it a second
    // time, even when close fails.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// An empty name, or one with a NUL inside, names no file.
bool Nameable(std::string_view name) { return !name.empty() && name.find('\0') == std::string_view::npos; }

}  // namespace

bool FileExists(std::string_view name) {
  if (!Nameable(name)) return false;
  struct stat st {};
  // A directory counts as no file.
  return ::stat(AnsiToUtf8(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string ReadFileBytes(std::string_view name) {
  const std::string path = AnsiToUtf8(name);
  // An unnameable name passes -1, which falls into the same "Cannot open" error as a failed open.
  Descriptor fd(Nameable(name) ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1);
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode))
    throw EFOpenError(Format("Cannot open file %s", {name}));
  std::string bytes;
  // The size is only a reservation hint: a size of 0 skips the reservation, and the loop reads on
  // until read returns 0 regardless.
  if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw EFOpenError(Format("Cannot open file %s", {name}));
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}

void WriteFileBytes(std::string_view name, std::string_view bytes) {
  const std::string path = AnsiToUtf8(name);
  // O_TRUNC empties an existing file; the 0666 mode is reduced by the process umask.
  Descriptor fd(Nameable(name) ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : -1);
  if (fd.get() < 0) throw EFCreateError(Format("Cannot create file %s", {name}));
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked for, so each call starts where the previous ones
    // stopped.
    const ssize_t put = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw EWriteError("Stream write error");
    }
    done += static_cast<size_t>(put);
  }
  // close can report a write failure that was deferred by buffering, so its result is checked as
  // well.
  if (!fd.Close()) throw EWriteError("Stream write error");
}

}  // namespace rtl
