// The Windows back-end of the file calls: 1250 names as UTF-16 to the wide
// functions.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <memory>
#include <utility>

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/windows/Wide.h"

namespace rtl {
namespace {

// Closes the handle however the caller leaves.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Closes now, reporting whether that went well.
  bool Close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(handle) != 0;
  }
  // The handle, which the caller closes from now on.
  HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  HANDLE handle_;
};

[[noreturn]] void CannotCreate(std::string_view name) {
  throw EFCreateError(Format("Cannot create file %s", {DisplayFileName(name)}));
}

[[noreturn]] void CannotOpen(std::string_view name) {
  throw EFOpenError(Format("Cannot open file %s", {DisplayFileName(name)}));
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD put = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &put, nullptr) || put == 0) return false;
    bytes.remove_prefix(put);
  }
  return true;
}

// A name beside path, in the form of the pending files' own, that no other
// file had when the process asked for it: passed to make until that makes a
// file by the name, or fails otherwise than for a name that is taken (false).
template <class Make>
bool MakeBeside(const std::wstring& path, std::wstring& name, Make make) {
  static std::atomic<unsigned> counter{0};
  const size_t delimiter = path.find_last_of(L"\\/:");
  const size_t bare = delimiter == std::wstring::npos ? 0 : delimiter + 1;
  // A name that fills the folder's limit still leaves room for the suffix.
  const std::wstring leaf = path.substr(bare, 200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = path.substr(0, bare) + L"." + leaf + L"." + std::to_wstring(::GetCurrentProcessId()) + L"." +
           std::to_wstring(counter++) + L".tmp";
    if (make(name)) return true;
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

// A new, empty file beside path that no other file had: its handle, and its path in temp.
HANDLE CreateTemporaryBeside(const std::wstring& path, std::wstring& temp) {
  HANDLE file = INVALID_HANDLE_VALUE;
  MakeBeside(path, temp, [&file](const std::wstring& name) {
    file = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE;
  });
  return file;
}

// Repeats a step on a file that another program holds open for a moment, as
// virus scanners and indexers do, for about a second: true once it succeeds,
// false when it fails otherwise or the second is over.
template <class Step>
bool Retried(Step step) {
  constexpr DWORD kFor = 1000;
  constexpr DWORD kPause = 50;
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (step()) return true;
    const DWORD error = ::GetLastError();
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || ::GetTickCount() - start >= kFor)
      return false;
    ::Sleep(kPause);
  }
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

bool FileExists(std::string_view name) {
  if (!Nameable(name)) return false;
  const DWORD attributes = ::GetFileAttributesW(windows::ToWide(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void ReadFilePieces(std::string_view name, const std::function<void(size_t size)>& size,
                    const std::function<void(std::string_view bytes)>& piece) {
  if (!Nameable(name)) CannotOpen(name);
  // A folder does not open without backup semantics, so it fails here as it should.
  const Handle file(::CreateFileW(windows::ToWide(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) CannotOpen(name);
  LARGE_INTEGER length{};
  size(::GetFileSizeEx(file.get(), &length) && length.QuadPart > 0 ? static_cast<size_t>(length.QuadPart) : 0);
  constexpr DWORD kPiece = DWORD{1} << 20;
  const std::unique_ptr<char[]> buffer(new char[kPiece]);
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer.get(), kPiece, &got, nullptr)) CannotOpen(name);
    if (got == 0) break;
    piece(std::string_view(buffer.get(), got));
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
  Impl(std::wstring path, std::string name) : name_(std::move(name)), target_(std::move(path)), file_(Open()) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    if (committed_ && !backup_.empty()) ::DeleteFileW(backup_.c_str());
    if (committed_ || temp_.empty()) return;
    if (file_.valid()) file_.Close();
    ::DeleteFileW(temp_.c_str());
  }

  void Write(std::string_view bytes) {
    if (!WriteAll(file_.get(), bytes)) throw EWriteError("Stream write error");
  }
  void Finish() {
    if (finished_) return;
    // A new file is on the disk before it replaces anything; a device takes its bytes as they come.
    const bool flushed = temp_.empty() || ::FlushFileBuffers(file_.get());
    if (!file_.Close() || !flushed) throw EWriteError("Stream write error");
    finished_ = true;
  }
  void Commit() {
    CommitRevertibly();
    // The old file is no longer needed.
    if (!backup_.empty()) ::DeleteFileW(backup_.c_str());
    backup_.clear();
    revertible_ = false;
  }
  // Replacing keeps the old file's attributes and security. The old file is
  // always kept under a name of its own: without one, the system may lose it
  // when the new file cannot take its place, and Wine leaves a file of its
  // own behind whenever replacing fails.
  void CommitRevertibly() {
    Finish();
    if (!temp_.empty()) {
      if (Exists(target_) && !MakeBeside(target_, backup_, [](const std::wstring& name) {
            if (!Exists(name)) return true;
            ::SetLastError(ERROR_FILE_EXISTS);
            return false;
          }))
        CannotCreate(name_);
      if (!Retried([this] { return backup_.empty() ? MoveIn() : ReplaceKeeping(); })) {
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
    const bool back = Retried([this] {
      return backup_.empty() ? ::DeleteFileW(target_.c_str()) != 0
                             : ::MoveFileExW(backup_.c_str(), target_.c_str(),
                                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    });
    // The replaced file is kept where it is when it cannot go back.
    backup_.clear();
    if (!back) CannotCreate(name_);
  }

 private:
  HANDLE Open();
  bool MoveIn() {
    return ::MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }
  // The new file in the target's place, the old one kept under backup_.
  // Where the system's replace fails, the old file is moved aside and the new
  // one in, and the old one goes back when the new one cannot.
  bool ReplaceKeeping() {
    if (::ReplaceFileW(target_.c_str(), temp_.c_str(), backup_.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                       nullptr))
      return true;
    // The system's replace may have moved the old file already.
    const bool aside = !Exists(target_) && Exists(backup_);
    DWORD error = ERROR_SUCCESS;
    if (aside || ::MoveFileExW(target_.c_str(), backup_.c_str(), 0)) {
      if (MoveIn()) return true;
      error = ::GetLastError();
      ::MoveFileExW(backup_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH);
    } else {
      error = ::GetLastError();
    }
    ::SetLastError(error);
    return false;
  }

  std::string name_;     // as messages show it
  std::wstring target_;  // the file that is replaced
  std::wstring temp_;    // the new file beside it; empty when the target is written directly
  std::wstring backup_;  // the replaced file, kept for Revert; empty when there was none
  Handle file_;
  bool finished_ = false;
  bool committed_ = false;
  bool revertible_ = false;
};

HANDLE TPendingFile::Impl::Open() {
  if (target_.empty() || target_.find(L'\0') != std::wstring::npos ||
      std::wstring_view(L"\\/:").find(target_.back()) != std::wstring_view::npos)
    CannotCreate(name_);
  const DWORD attributes = ::GetFileAttributesW(target_.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) CannotCreate(name_);
  if (exists) {
    // The target's own attributes and security decide, as for a write to it:
    // a read-only file is not replaced. A device or a pipe has no old content
    // to keep, and must not be replaced by a file: it is written directly.
    // Delete is shared too: the check must not stop another replace of the file.
    Handle existing(::CreateFileW(target_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!existing.valid()) CannotCreate(name_);
    if (::GetFileType(existing.get()) != FILE_TYPE_DISK) return existing.Release();
    // Whatever the user's rights: a process that the system lets open any
    // file (Wine run by root) must not replace a read-only one either.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) CannotCreate(name_);
  }
  const HANDLE file = CreateTemporaryBeside(target_, temp_);
  if (file == INVALID_HANDLE_VALUE) CannotCreate(name_);
  return file;
}

TPendingFile::TPendingFile(std::string_view name)
    : impl_(std::make_unique<Impl>(windows::ToWide(name), DisplayFileName(name))) {}
TPendingFile::TPendingFile(const OsPath& path)
    : impl_(std::make_unique<Impl>(path.text, DisplayFileName(windows::FromWide(path.text)))) {}
TPendingFile::~TPendingFile() = default;
void TPendingFile::Write(std::string_view bytes) { impl_->Write(bytes); }
void TPendingFile::Finish() { impl_->Finish(); }
void TPendingFile::Commit() { impl_->Commit(); }
void TPendingFile::CommitRevertibly() { impl_->CommitRevertibly(); }
void TPendingFile::Revert() { impl_->Revert(); }

// A mutex named after the folder's full path, which every process of the
// session finds by that name; the system lets it go with the process.
class TReplaceLock::Impl {
 public:
  explicit Impl(std::string_view name) {
    if (!Nameable(name)) return;
    const std::wstring folder = FullFolderOf(windows::ToWide(name));
    if (folder.empty()) return;
    mutex_ = ::CreateMutexW(nullptr, FALSE, MutexName(folder).c_str());
    // An abandoned mutex is owned all the same.
    if (mutex_ != nullptr && ::WaitForSingleObject(mutex_, INFINITE) == WAIT_FAILED) {
      ::CloseHandle(mutex_);
      mutex_ = nullptr;
    }
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    if (mutex_ == nullptr) return;
    ::ReleaseMutex(mutex_);
    ::CloseHandle(mutex_);
  }

 private:
  // The folder part of the full path, in lower case: one folder however it is written.
  static std::wstring FullFolderOf(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
      wchar_t* leaf = nullptr;
      const DWORD size = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), &leaf);
      if (size == 0) return {};
      if (size < full.size()) {
        full.resize(leaf != nullptr ? static_cast<size_t>(leaf - full.data()) : size);
        break;
      }
      full.resize(size);
    }
    ::CharLowerBuffW(full.data(), static_cast<DWORD>(full.size()));
    return full;
  }
  // A mutex's name holds no backslash and is limited in length: the path's hash stands for it.
  static std::wstring MutexName(const std::wstring& folder) {
    uint64_t hash = 14695981039346656037ull;
    for (const wchar_t c : folder) {
      hash ^= static_cast<uint16_t>(c);
      hash *= 1099511628211ull;
    }
    wchar_t name[48];
    std::swprintf(name, std::size(name), L"bankfiles-replace-%016llx", static_cast<unsigned long long>(hash));
    return name;
  }

  HANDLE mutex_ = nullptr;
};

TReplaceLock::TReplaceLock(std::string_view name) : impl_(std::make_unique<Impl>(name)) {}
TReplaceLock::~TReplaceLock() = default;

}  // namespace rtl
