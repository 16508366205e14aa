// The POSIX back-end of the file calls: names converted to UTF-8 at the call.
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>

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
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

[[noreturn]] void CannotCreate(std::string_view name) {
  throw EFCreateError(Format("Cannot create file %s", {DisplayFileName(name)}));
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

// A new, empty file beside path that no other file had: its descriptor, and its path in temp.
int CreateTemporaryBeside(const std::string& path, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  // A name that fills the folder's limit still leaves room for the suffix.
  const std::string leaf = (slash == std::string::npos ? path : path.substr(slash + 1)).substr(0, 200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = folder + "." + leaf + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
    // The mode that creating the file itself would have given (the umask applies).
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool FileExists(std::string_view name) {
  if (!Nameable(name)) return false;
  struct stat st {};
  return ::stat(AnsiToUtf8(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void ReadFilePieces(std::string_view name, const std::function<void(size_t size)>& size,
                    const std::function<void(std::string_view bytes)>& piece) {
  const std::string path = AnsiToUtf8(name);
  Descriptor fd(Nameable(name) ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1);
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode))
    throw EFOpenError(Format("Cannot open file %s", {DisplayFileName(name)}));
  size(st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0);
  constexpr size_t kPiece = size_t{1} << 20;
  const std::unique_ptr<char[]> buffer(new char[kPiece]);
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer.get(), kPiece);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw EFOpenError(Format("Cannot open file %s", {DisplayFileName(name)}));
    }
    piece(std::string_view(buffer.get(), static_cast<size_t>(got)));
  }
}

std::string ReadFileBytes(std::string_view name) {
  std::string bytes;
  ReadFilePieces(
      name, [&bytes](size_t size) { bytes.reserve(size); }, [&bytes](std::string_view piece) { bytes += piece; });
  return bytes;
}

void WriteFileBytes(std::string_view name, std::string_view bytes) {
  if (!Nameable(name) || name.back() == '/') CannotCreate(name);
  std::string path = AnsiToUtf8(name);
  // Through a symbolic link to the file it names, as writing through it would go.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* target = ::realpath(path.c_str(), nullptr)) {
      path = target;
      std::free(target);
    }
  }
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) CannotCreate(name);

  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe has no old content to keep, and must not be replaced by a file.
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.get() < 0) CannotCreate(name);
    if (!WriteAll(fd.get(), bytes) || !fd.Close()) throw EWriteError("Stream write error");
    return;
  }

  std::string temp;
  Descriptor fd(CreateTemporaryBeside(path, temp));
  if (fd.get() < 0) CannotCreate(name);
  // The replaced file's permissions stay.
  if (exists) (void)::fchmod(fd.get(), st.st_mode & 07777);
  const bool written = WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0 && fd.Close();
  if (!written) {
    ::unlink(temp.c_str());
    throw EWriteError("Stream write error");
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    CannotCreate(name);
  }
}

}  // namespace rtl
