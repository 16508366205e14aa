// Files by 1250 name: the name is converted at the operating-system call (to
// UTF-8 on POSIX, to UTF-16 on Windows). Contents are bytes, read and written
// as they are.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rtl {

#if defined(_WIN32)
constexpr char PathDelim = '\\';
// A folder part ends at the last of these: a drive ("C:") counts as a folder.
constexpr std::string_view PathDelimiters = "\\:";
#else
constexpr char PathDelim = '/';
constexpr std::string_view PathDelimiters = "/";
#endif

// The 1250 name of a file that the host names in a wide string. A character
// that 1250 cannot show makes a name that reaches no file: it becomes NUL,
// which every function here refuses, where the usual '?' in its place would
// name another file.
std::string FileNameFromWide(std::u16string_view name);
// True for a name that can name a file: not empty, no NUL inside.
bool Nameable(std::string_view name);
// A name as messages show it: a NUL shown as '?'.
std::string DisplayFileName(std::string_view name);

// True for an existing file that is not a directory.
bool FileExists(std::string_view name);
// All bytes of a file; raises EFOpenError "Cannot open file %s".
std::string ReadFileBytes(std::string_view name);
// The same bytes handed to piece one piece after another, in their order,
// without the whole file in memory; size gets the file's size first, as the
// system tells it. Raises as ReadFileBytes does.
void ReadFilePieces(std::string_view name, const std::function<void(size_t size)>& size,
                    const std::function<void(std::string_view bytes)>& piece);
// Creates or replaces a file with the bytes, as a TPendingFile that is
// committed once all of them are written; raises as TPendingFile does.
void WriteFileBytes(std::string_view name, std::string_view bytes);

// A file's name as the operating system takes it, for a tool that names its
// files by the system's own paths rather than by 1250 names: UTF-8 bytes on
// POSIX, UTF-16 on Windows.
struct OsPath {
#if defined(_WIN32)
  std::wstring text;
#else
  std::string text;
#endif
};

// A file written whole beside its target, then put in the target's place.
// The target is the named file; on POSIX a symbolic link is followed to the
// file at the end of its chain, which is made if it is not there yet. The
// bytes go to a new file in the target's folder, and Commit replaces the
// target with it: a write that fails, or a pending file dropped before its
// Commit, leaves the target as it was and no new file behind. A device or a
// pipe has no content to keep and is written directly.
class TPendingFile {
 public:
  // Raises EFCreateError "Cannot create file %s" for a name that reaches no
  // file (empty, a NUL inside, a loop of links, a missing folder), a folder,
  // and an existing target that cannot be opened for writing: its own
  // permissions hold as they would for a write to it.
  explicit TPendingFile(std::string_view name);
  explicit TPendingFile(const OsPath& path);
  TPendingFile(const TPendingFile&) = delete;
  TPendingFile& operator=(const TPendingFile&) = delete;
  ~TPendingFile();

  // Raises EWriteError "Stream write error" (a full disk).
  void Write(std::string_view bytes);
  // Every byte on the disk and the new file closed; raises EWriteError.
  void Finish();
  // Finish, then the target replaced by the new file; raises EWriteError, or
  // EFCreateError when the target cannot be replaced.
  void Commit();
  // Commit, keeping the file it replaces beside the target, under a
  // temporary name, until the pending file is dropped; Revert puts it back.
  void CommitRevertibly();
  // After CommitRevertibly: the replaced file back in the target's place, or
  // the new target removed where there was none before. Raises EFCreateError
  // when that cannot be done; the replaced file then stays where it was kept.
  void Revert();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// Files that belong together are checked and put in place together: while a
// replace lock lives, no other replace lock on the same folder is granted, in
// this process or another. It is taken on the folder of the named file (on
// POSIX, of the file at the end of its links); a name that reaches no file,
// or a folder that the system cannot lock, is not waited for.
class TReplaceLock {
 public:
  explicit TReplaceLock(std::string_view name);
  TReplaceLock(const TReplaceLock&) = delete;
  TReplaceLock& operator=(const TReplaceLock&) = delete;
  ~TReplaceLock();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rtl
