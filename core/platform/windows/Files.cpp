// The Windows back-end of the file calls: 1250 names as UTF-16 to the wide
// functions.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <memory>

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

// A new, empty file beside path that no other file had: its handle, and its path in temp.
HANDLE CreateTemporaryBeside(const std::wstring& path, std::wstring& temp) {
  static std::atomic<unsigned> counter{0};
  const size_t delimiter = path.find_last_of(L"\\/:");
  const size_t bare = delimiter == std::wstring::npos ? 0 : delimiter + 1;
  // A name that fills the folder's limit still leaves room for the suffix.
  const std::wstring leaf = path.substr(bare, 200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = path.substr(0, bare) + L"." + leaf + L"." + std::to_wstring(::GetCurrentProcessId()) + L"." +
           std::to_wstring(counter++) + L".tmp";
    const HANDLE file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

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

void WriteFileBytes(std::string_view name, std::string_view bytes) {
  if (!Nameable(name) || PathDelimiters.find(name.back()) != std::string_view::npos || name.back() == '/')
    CannotCreate(name);
  const std::wstring path = windows::ToWide(name);
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) CannotCreate(name);

  if (exists) {
    // A device or a pipe has no old content to keep, and must not be replaced by a file.
    Handle device(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (device.valid() && ::GetFileType(device.get()) != FILE_TYPE_DISK) {
      if (!WriteAll(device.get(), bytes) || !device.Close()) throw EWriteError("Stream write error");
      return;
    }
  }

  std::wstring temp;
  Handle file(CreateTemporaryBeside(path, temp));
  if (!file.valid()) CannotCreate(name);
  const bool written = WriteAll(file.get(), bytes) && ::FlushFileBuffers(file.get()) && file.Close();
  if (!written) {
    ::DeleteFileW(temp.c_str());
    throw EWriteError("Stream write error");
  }
  // Replacing keeps the old file's attributes and security; a new file is moved into place.
  const bool placed =
      exists ? ::ReplaceFileW(path.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
             : ::MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
  if (!placed) {
    ::DeleteFileW(temp.c_str());
    CannotCreate(name);
  }
}

}  // namespace rtl
