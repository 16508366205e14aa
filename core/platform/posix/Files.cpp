// The POSIX back-end of the file calls: names converted to UTF-8 at the call.
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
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

// A name beside path, in the form of the pending files' own, that no other
// file had when the process asked for it: passed to make until that makes a
// file by the name, or fails otherwise than for a name that is taken (false).
bool MakeBeside(const std::string& path, std::string& name, const std::function<bool(const std::string&)>& make) {
  static std::atomic<unsigned> counter{0};
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  // A name that fills the folder's limit still leaves room for the suffix.
  const std::string leaf = (slash == std::string::npos ? path : path.substr(slash + 1)).substr(0, 200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + "." + leaf + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
    if (make(name)) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// A new, empty file beside path that no other file had: its descriptor, and its path in temp.
int CreateTemporaryBeside(const std::string& path, std::string& temp) {
  int fd = -1;
  MakeBeside(path, temp, [&fd](const std::string& name) {
    // The mode that creating the file itself would have given (the umask applies).
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd >= 0;
  });
  return fd;
}

// Follows a symbolic link to the file at the end of its chain, as opening it
// would: a relative link is read from the link's own folder. False for a
// loop, or a chain longer than the system itself follows.
bool FollowLinks(std::string& path) {
  constexpr int kMaxLinks = 40;
  for (int link = 0; link < kMaxLinks; ++link) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char text[PATH_MAX];
    const ssize_t size = ::readlink(path.c_str(), text, sizeof text);
    if (size <= 0 || static_cast<size_t>(size) == sizeof text) return false;
    std::string target(text, static_cast<size_t>(size));
    const size_t slash = path.rfind('/');
    if (target.front() != '/' && slash != std::string::npos) target.insert(0, path, 0, slash + 1);
    path = std::move(target);
  }
  return false;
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

// ---- files written whole ----------------------------------------------------

class TPendingFile::Impl {
 public:
  Impl(std::string path, std::string name) : name_(std::move(name)), target_(std::move(path)), fd_(Open()) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
    if (committed_ && !backup_.empty()) ::unlink(backup_.c_str());
  }

  void Write(std::string_view bytes) {
    if (!WriteAll(fd_.get(), bytes)) throw EWriteError("Stream write error");
  }
  void Finish() {
    if (finished_) return;
    // A new file is on the disk before it replaces anything; a device takes its bytes as they come.
    const bool synced = temp_.empty() || ::fsync(fd_.get()) == 0;
    if (!fd_.Close() || !synced) throw EWriteError("Stream write error");
    finished_ = true;
  }
  void Commit() {
    Finish();
    if (!temp_.empty() && ::rename(temp_.c_str(), target_.c_str()) != 0) CannotCreate(name_);
    committed_ = true;
  }
  void CommitRevertibly() {
    Finish();
    if (!temp_.empty()) {
      KeepReplaced();
      if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        // A second link goes; a file moved aside goes back, or stays where it
        // is when it cannot.
        if (!backup_.empty()) {
          if (aside_) {
            (void)::rename(backup_.c_str(), target_.c_str());
          } else {
            ::unlink(backup_.c_str());
          }
        }
        backup_.clear();
        CannotCreate(name_);
      }
    }
    committed_ = true;
    // A device or a pipe written directly has nothing to put back.
    revertible_ = !temp_.empty();
  }
  void Revert() {
    if (!revertible_) return;
    revertible_ = false;
    const bool back = backup_.empty() ? ::unlink(target_.c_str()) == 0 : ::rename(backup_.c_str(), target_.c_str()) == 0;
    // The replaced file is kept where it is when it cannot go back.
    backup_.clear();
    if (!back) CannotCreate(name_);
  }

 private:
  int Open();
  // The file that the target names, kept under a name of its own beside it
  // in backup_ (empty where there is none). A second link keeps it while the
  // target stays in place; where the file system has no links, it is moved
  // aside. Raises EFCreateError when it cannot be kept.
  void KeepReplaced() {
    aside_ = false;
    if (MakeBeside(target_, backup_, [this](const std::string& name) { return ::link(target_.c_str(), name.c_str()) == 0; }))
      return;
    aside_ = MakeBeside(target_, backup_, [this](const std::string& name) {
      struct stat st {};
      if (::lstat(name.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
      }
      return ::rename(target_.c_str(), name.c_str()) == 0;
    });
    if (aside_) return;
    // Neither a link nor a move finds a file where there is none.
    const bool none = errno == ENOENT;
    backup_.clear();
    if (!none) CannotCreate(name_);
  }

  std::string name_;    // as messages show it
  std::string target_;  // the file that is replaced, links followed
  std::string temp_;    // the new file beside it; empty when the target is written directly
  std::string backup_;  // the replaced file, kept for Revert; empty when there was none
  Descriptor fd_;
  bool finished_ = false;
  bool committed_ = false;
  bool revertible_ = false;
  bool aside_ = false;  // the replaced file was moved, not linked
};

int TPendingFile::Impl::Open() {
  if (target_.empty() || target_.find('\0') != std::string::npos || !FollowLinks(target_) || target_.back() == '/')
    CannotCreate(name_);
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) CannotCreate(name_);
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe has no old content to keep, and must not be replaced by a file.
    const int fd = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) CannotCreate(name_);
    return fd;
  }
  // The target's own permissions decide, as for a write to it: a new file
  // renamed over it must not get round them.
  if (exists && Descriptor(::open(target_.c_str(), O_WRONLY | O_CLOEXEC)).get() < 0) CannotCreate(name_);
  const int fd = CreateTemporaryBeside(target_, temp_);
  if (fd < 0) CannotCreate(name_);
  // The replaced file's permissions stay.
  if (exists) (void)::fchmod(fd, st.st_mode & 07777);
  return fd;
}

TPendingFile::TPendingFile(std::string_view name)
    : impl_(std::make_unique<Impl>(AnsiToUtf8(name), DisplayFileName(name))) {}
TPendingFile::TPendingFile(const OsPath& path)
    : impl_(std::make_unique<Impl>(path.text, DisplayFileName(Utf8ToAnsi(path.text)))) {}
TPendingFile::~TPendingFile() = default;
void TPendingFile::Write(std::string_view bytes) { impl_->Write(bytes); }
void TPendingFile::Finish() { impl_->Finish(); }
void TPendingFile::Commit() { impl_->Commit(); }
void TPendingFile::CommitRevertibly() { impl_->CommitRevertibly(); }
void TPendingFile::Revert() { impl_->Revert(); }

// An exclusive lock on the folder itself: it is there before and after every
// file in it is replaced, and the system lets it go with the process.
class TReplaceLock::Impl {
 public:
  explicit Impl(std::string_view name) : folder_(Open(name)) {
    while (folder_.get() >= 0 && ::flock(folder_.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
  }

 private:
  static int Open(std::string_view name) {
    std::string path = AnsiToUtf8(name);
    if (!Nameable(name) || !FollowLinks(path)) return -1;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  Descriptor folder_;
};

TReplaceLock::TReplaceLock(std::string_view name) : impl_(std::make_unique<Impl>(name)) {}
TReplaceLock::~TReplaceLock() = default;

}  // namespace rtl
