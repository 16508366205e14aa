// The DLLs as a 32-bit Windows host sees them: export names and ordinals,
// imports of system libraries only, every export called through its
// convention with the stack pointer checked, GetInfo with its argument in
// EAX, the banner block, modal message boxes, the structured exception of a
// failed export seen by vectored and frame-based handlers, and unloading.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "RaisedFailures.h"
#include "SysString.h"
#include "formats/Payments.h"
#include "framework/ExportContract.h"
#include "platform/CodePage.h"
#include "windows/CheckedCall.h"
#include "windows/ImportHook.h"

namespace {

using host::windows::Arg;
using host::windows::CallChecked;

struct Deliverable {
  const wchar_t* file;
  int32_t version;
  const char* firstLine;
  // The exports of the contract and their ordinals.
  std::vector<std::pair<const char*, int>> exports;
};

const std::vector<std::pair<const char*, int>> kCommon = {
    {"GetDLLVersion", 3}, {"GetInfo", 4}, {"About", 5}, {"GetLastFailure", 6}};

std::vector<std::pair<const char*, int>> With(std::vector<std::pair<const char*, int>> own) {
  own.insert(own.end(), kCommon.begin(), kCommon.end());
  return own;
}

const Deliverable kDeliverables[] = {
    {L"STMTIMPORT.DLL", 1, "STMTIMPORT.DLL  [2010-04-02]", With({{"WriteToFile", 1}, {"ReadFromFile", 2}})},
    {L"MCASHLINK.DLL", 1, "MCASHLINK.DLL  [2007-10-11]", With({{"WriteToFile", 1}, {"ReadFromFile", 2}})},
    {L"MAZORDERS.DLL", 1, "MAZORDERS.DLL  [2012-06-08]", With({{"WriteToFile", 1}, {"ReadFromFile", 2}})},
    {L"EUROTRANSFER.DLL", 1, "EUROTRANSFER.DLL  [2013-10-25]", With({{"WriteToFile", 1}, {"ReadFromFile", 2}})},
    {L"NETORDERS.DLL", 1, "NETORDERS.DLL  [2011-08-26]", With({{"WriteToFile", 1}, {"ReadFromFile", 2}})},
    {L"TEXTORDERS.DLL", 5, "TEXTORDERS.DLL [2012-08-01]", With({{"DLL_ImportFromFile", 1}, {"WriteToFile", 2}})},
};

// The message boxes a DLL shows, with their flags, instead of on the screen.
struct Box {
  std::u16string text;
  UINT type;
};
std::vector<Box> boxes;

int WINAPI RecordBox(HWND, LPCWSTR text, LPCWSTR, UINT type) {
  boxes.push_back({reinterpret_cast<const char16_t*>(text), type});
  return IDOK;
}

class Library {
 public:
  explicit Library(const wchar_t* file) : module_(LoadLibraryW(file)) {
    if (module_) host::windows::RouteImport(module_, "user32.dll", "MessageBoxW", reinterpret_cast<const void*>(&RecordBox));
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  ~Library() {
    if (module_) FreeLibrary(module_);
  }
  HMODULE module() const { return module_; }
  const void* Find(const char* name) const { return reinterpret_cast<const void*>(GetProcAddress(module_, name)); }

  // Calls an export with its stack arguments and EAX; the stack pointer must come back where it was.
  uint32_t Call(const char* name, std::initializer_list<uint32_t> stack, uint32_t eax = 0,
                host::windows::FrameHandler handler = nullptr) const {
    const void* function = Find(name);
    EXPECT_NE(function, nullptr) << name;
    if (function == nullptr) return 0;
    const host::windows::CallResult result = CallChecked(function, stack, eax, handler);
    EXPECT_EQ(result.stackOffset, 0) << name << " left the stack pointer off";
    return result.eax;
  }

  std::u16string LastFailure() const {
    BSTR message = nullptr;
    Call("GetLastFailure", {Arg(&message)});
    std::u16string text = message ? std::u16string(message, SysStringLen(message)) : u"";
    SysFreeString(message);
    return text;
  }

 private:
  HMODULE module_;
};

BSTR Sys(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size())); }

int32_t RefCount(const char* chars) {
  int32_t count = 0;
  std::memcpy(&count, chars - 8, 4);
  return count;
}

std::set<std::string> ImportedLibraries(HMODULE module) {
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::set<std::string> names;
  for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name; ++entry) {
    std::string name = reinterpret_cast<const char*>(base + entry->Name);
    for (char& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    names.insert(name);
  }
  return names;
}

TEST(PluginContract, ExportNamesOrdinalsAndSystemImports) {
  const std::set<std::string> system = {"KERNEL32.DLL", "USER32.DLL", "OLEAUT32.DLL", "OLE32.DLL", "MSVCRT.DLL"};
  for (const Deliverable& d : kDeliverables) {
    const Library lib(d.file);
    ASSERT_NE(lib.module(), nullptr) << GetLastError();
    const auto* base = reinterpret_cast<const BYTE*>(lib.module());
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    EXPECT_EQ(exports->NumberOfNames, d.exports.size());
    for (const auto& [name, ordinal] : d.exports) {
      const FARPROC byName = GetProcAddress(lib.module(), name);
      EXPECT_NE(byName, nullptr) << name;
      EXPECT_EQ(GetProcAddress(lib.module(), MAKEINTRESOURCEA(ordinal)), byName) << name << " @" << ordinal;
    }
    for (const std::string& imported : ImportedLibraries(lib.module()))
      EXPECT_TRUE(system.count(imported)) << "imports " << imported;
  }
}

TEST(PluginContract, VersionBannerAndAboutThroughTheirConventions) {
  for (const Deliverable& d : kDeliverables) {
    const Library lib(d.file);
    EXPECT_EQ(static_cast<int32_t>(lib.Call("GetDLLVersion", {})), d.version);
    // GetInfo: the variable's address in EAX, nothing on the stack.
    char* info = nullptr;
    lib.Call("GetInfo", {}, Arg(&info));
    ASSERT_NE(info, nullptr);
    const std::string banner = info;
    EXPECT_EQ(banner.rfind(std::string(d.firstLine) + "\r", 0), 0u) << banner;
    EXPECT_EQ(RefCount(info), 1);
    EXPECT_EQ(banner.find('\n'), std::string::npos);
    // Called again on the same variable: the first block is released, a fresh copy stored.
    lib.Call("GetInfo", {}, Arg(&info));
    EXPECT_EQ(RefCount(info), 1);
    EXPECT_EQ(std::string(info), banner);
    // A constant of the host (reference count -1) is left alone.
    struct {
      int32_t refCount = -1;
      int32_t length = 1;
      char chars[2] = "c";
    } constant;
    char* variable = constant.chars;
    lib.Call("GetInfo", {}, Arg(&variable));
    EXPECT_EQ(constant.refCount, -1);
    EXPECT_EQ(std::string(variable), banner);

    boxes.clear();
    lib.Call("About", {});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_TASKMODAL));
    EXPECT_EQ(boxes[0].text, std::u16string(banner.begin(), banner.end()));  // the banner is ASCII
    EXPECT_EQ(lib.LastFailure(), u"");
  }
}

// The check itself: an argument that the callee does not take stays on the stack.
TEST(PluginContract, TheStackCheckSeesACallThatDoesNotMatchTheConvention) {
  const Library lib(L"STMTIMPORT.DLL");
  EXPECT_EQ(CallChecked(lib.Find("GetDLLVersion"), {0u}).stackOffset, -4);
  EXPECT_EQ(CallChecked(lib.Find("GetLastFailure"), {0u, 0u}).stackOffset, -4);
}

// The host's strings by value stay as they were; the result variables get
// strings of the system allocator.
TEST(PluginContract, StringsCrossTheBoundaryThroughTheSystemAllocator) {
  const Library stmtimport(L"STMTIMPORT.DLL");
  BSTR packet = Sys(u"<packet/>");
  BSTR name = Sys(u"C:\\out.txt");
  boxes.clear();
  stmtimport.Call("WriteToFile", {Arg(packet), Arg(name)});
  EXPECT_EQ(std::u16string(packet, SysStringLen(packet)), u"<packet/>");
  EXPECT_EQ(std::u16string(name, SysStringLen(name)), u"C:\\out.txt");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Ta wersja DLL jeszcze nie obsługuje eksportu...");

  // An import: Errors holding an old string is released and comes back empty; a packet arrives.
  char path[MAX_PATH];
  GetTempPathA(MAX_PATH, path);
  const std::string file = std::string(path) + "contract.sta";
  const std::string statement = ":20:X\r\n:28C:00012/001\r\n:60F:C100101PLN1,00\r\n:61:1001040104D1,00NTRF\r\n:86:A\r\n";
  HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, statement.data(), static_cast<DWORD>(statement.size()), &written, nullptr);
  CloseHandle(h);
  BSTR fileName = Sys(std::u16string(file.begin(), file.end()));
  BSTR result = nullptr;
  BSTR errors = Sys(u"old errors");
  stmtimport.Call("ReadFromFile", {Arg(fileName), Arg(&result), Arg(&errors)});
  EXPECT_EQ(errors, nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_NE(std::u16string(result, SysStringLen(result)).find(u"HT_Uwagi=\"00012/001  \""), std::u16string::npos);
  DeleteFileA(file.c_str());

  // textorders' import: the Boolean in its own stack slot, 12 bytes removed.
  const Library textorders(L"TEXTORDERS.DLL");
  BSTR missing = Sys(u"C:\\no such file.txt");
  BSTR kept = Sys(u"kept");
  bank::test::RaisedFailures raised;
  textorders.Call("DLL_ImportFromFile", {Arg(missing), 1u, Arg(&kept)});
  EXPECT_EQ(std::u16string(kept, SysStringLen(kept)), u"kept");
  EXPECT_EQ(textorders.LastFailure(), u"Cannot open file C:\\no such file.txt");
  EXPECT_EQ(raised.Take().size(), 1u);
  for (BSTR s : {packet, name, fileName, result, missing, kept}) SysFreeString(s);
}

// A failed export leaves as a continuable structured exception of the
// boundary's code, with the message as its argument; a handler that
// continues lets the export return, and GetLastFailure tells the same.
TEST(PluginContract, AFailedExportRaisesTheBoundarysException) {
  const Library lib(L"MCASHLINK.DLL");
  bank::test::RaisedFailures raised;
  lib.Call("GetInfo", {}, 0);  // no variable
  const auto seen = raised.Take();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].code, bank::kExportFailureCode);
  EXPECT_TRUE(seen[0].continuable);
  EXPECT_EQ(seen[0].message, "The result variable for the banner is missing");
  EXPECT_EQ(lib.LastFailure(), u"The result variable for the banner is missing");
  // The next call that ends normally raises nothing and clears the failure.
  EXPECT_EQ(lib.Call("GetDLLVersion", {}), 1u);
  EXPECT_TRUE(raised.Take().empty());
  EXPECT_EQ(lib.LastFailure(), u"");
}

int frameHandlerCalls = 0;
int __cdecl ContinueTheBoundarysException(void* record, void*, void*, void*) {
  const auto* r = static_cast<const EXCEPTION_RECORD*>(record);
  if (r->ExceptionCode != bank::kExportFailureCode || (r->ExceptionFlags & EXCEPTION_UNWINDING) != 0)
    return ExceptionContinueSearch;
  ++frameHandlerCalls;
  return ExceptionContinueExecution;
}

TEST(PluginContract, AFrameBasedHandlerOfTheHostSeesTheException) {
  const Library lib(L"TEXTORDERS.DLL");
  BSTR packet = Sys(u"not a packet");
  BSTR name = Sys(u"C:\\out.txt");
  frameHandlerCalls = 0;
  lib.Call("WriteToFile", {Arg(packet), Arg(name)}, 0, &ContinueTheBoundarysException);
  EXPECT_EQ(frameHandlerCalls, 1);
  EXPECT_NE(lib.LastFailure(), u"");
  SysFreeString(packet);
  SysFreeString(name);
}

// ---- the files of the exports ------------------------------------------------

// The five exports that write a file, and what each shows when it was written.
struct Exporter {
  const wchar_t* file;
  bool guarded;  // the write-failure message; textorders' own writing is unguarded and fails the export
};
const Exporter kExporters[] = {{L"MCASHLINK.DLL", true},   {L"MAZORDERS.DLL", true}, {L"EUROTRANSFER.DLL", true},
                               {L"NETORDERS.DLL", true},   {L"TEXTORDERS.DLL", false}};

std::u16string Saved(const Exporter& e, const std::u16string& name) {
  return e.guarded ? u"Dane zostały zapisane do pliku\r" + name : u"Zapisałem";
}

// A folder of the test's own, left empty when it goes: removed with what it holds.
class Folder {
 public:
  Folder() : path_(std::filesystem::temp_directory_path() / ("contract-" + std::to_string(GetCurrentProcessId()))) {
    std::filesystem::create_directories(path_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  size_t Count() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(path_), {}));
  }

 private:
  std::filesystem::path path_;
};

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A name without a folder is a file of the current folder, replaced by the
// second export as by the first.
TEST(PluginContract, AnExportToANameWithoutAFolderReplacesItsFile) {
  const Folder folder;
  wchar_t previous[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(folder.path().c_str()));
  BSTR packet = Sys(rtl::AnsiToWide(bank::test::PacketOf({bank::test::Payment::Domestic()})));
  BSTR name = Sys(u"new.txt");
  bank::test::RaisedFailures raised;
  for (const Exporter& e : kExporters) {
    const Library lib(e.file);
    for (int time = 1; time <= 2; ++time) {
      boxes.clear();
      lib.Call("WriteToFile", {Arg(packet), Arg(name)});
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, Saved(e, u"new.txt")) << "export " << time;
      EXPECT_EQ(lib.LastFailure(), u"") << "export " << time;
    }
    EXPECT_TRUE(raised.Take().empty());
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "kontrah_new.txt"));
  SetCurrentDirectoryW(previous);
  SysFreeString(packet);
  SysFreeString(name);
}

// A read-only file is not replaced: the export fails as a write to the file
// itself fails, and the file stays as it was.
TEST(PluginContract, AReadOnlyFileIsNotReplaced) {
  BSTR packet = Sys(rtl::AnsiToWide(bank::test::PacketOf({bank::test::Payment::Domestic()})));
  for (const Exporter& e : kExporters) {
    const Folder folder;
    const std::filesystem::path target = folder.path() / "bank.txt";
    std::ofstream(target, std::ios::binary) << "the bank's old file";
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::u16string path(target.native().begin(), target.native().end());
    BSTR name = Sys(path);
    bank::test::RaisedFailures raised;
    boxes.clear();
    const Library lib(e.file);
    lib.Call("WriteToFile", {Arg(packet), Arg(name)});
    if (e.guarded) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, u"Wystąpił problem z zapisem do pliku - sprawdź przyczyny w systemie Parvesta WIKI.");
      EXPECT_TRUE(raised.Take().empty());
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(lib.LastFailure(), u"Cannot create file " + path);
      EXPECT_EQ(raised.Take().size(), 1u);
    }
    EXPECT_EQ(Read(target), "the bank's old file");
    EXPECT_EQ(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(folder.Count(), 1u) << "a file was left beside the target";
    SysFreeString(name);
  }
  SysFreeString(packet);
}

// Another program may hold a file open without sharing its deletion, as
// virus scanners and indexers do. A Mazovia order file or counterparty file
// held so for longer than the export waits cannot be replaced, and then
// neither is: the export ends with the write-failure message, as when a file
// cannot be written, and reports no failure. A file let go while the export
// waits is replaced with its pair.
TEST(PluginContract, AHeldMazoviaFileLeavesThePairWhole) {
  const std::u16string kWriteFailure = u"Wystąpił problem z zapisem do pliku - sprawdź przyczyny w systemie Parvesta WIKI.";
  BSTR packet = Sys(rtl::AnsiToWide(bank::test::PacketOf({bank::test::Payment::Domestic()})));
  const struct {
    const char* held;
    DWORD heldFor;  // milliseconds; INFINITE: until the export is over
  } cases[] = {{"orders.txt", INFINITE}, {"kontrah_orders.txt", INFINITE}, {"kontrah_orders.txt", 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.held) + (c.heldFor == INFINITE ? ", held" : ", let go"));
    const Folder folder;
    const std::filesystem::path orders = folder.path() / "orders.txt";
    const std::filesystem::path counterparties = folder.path() / "kontrah_orders.txt";
    std::ofstream(orders, std::ios::binary) << "the old orders";
    std::ofstream(counterparties, std::ios::binary) << "the old counterparties";
    struct Holder {
      HANDLE file;
      DWORD heldFor;
      static DWORD WINAPI LetGo(void* argument) {
        const Holder& holder = *static_cast<Holder*>(argument);
        Sleep(holder.heldFor);
        CloseHandle(holder.file);
        return 0;
      }
    } holder{CreateFileW((folder.path() / c.held).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
             c.heldFor};
    ASSERT_NE(holder.file, INVALID_HANDLE_VALUE);
    const HANDLE letGo = c.heldFor == INFINITE ? nullptr : CreateThread(nullptr, 0, &Holder::LetGo, &holder, 0, nullptr);
    const std::u16string path(orders.native().begin(), orders.native().end());
    BSTR name = Sys(path);
    bank::test::RaisedFailures raised;
    boxes.clear();
    const Library lib(L"MAZORDERS.DLL");
    lib.Call("WriteToFile", {Arg(packet), Arg(name)});
    if (letGo != nullptr) {
      WaitForSingleObject(letGo, INFINITE);
      CloseHandle(letGo);
    } else {
      CloseHandle(holder.file);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(lib.LastFailure(), u"");
    EXPECT_TRUE(raised.Take().empty());
    if (c.heldFor == INFINITE) {
      EXPECT_EQ(boxes[0].text, kWriteFailure);
      EXPECT_EQ(Read(orders), "the old orders");
      EXPECT_EQ(Read(counterparties), "the old counterparties");
    } else {
      EXPECT_EQ(boxes[0].text, u"Dane zostały zapisane do pliku\r" + path);
      EXPECT_NE(Read(orders), "the old orders");
      EXPECT_NE(Read(counterparties), "the old counterparties");
    }
    EXPECT_EQ(folder.Count(), 2u) << "a file was left beside the pair";
    SysFreeString(name);
  }
  SysFreeString(packet);
}

TEST(PluginContract, AllSixLoadSideBySideAndUnloadForGood) {
  for (int round = 0; round < 2; ++round) {
    std::vector<HMODULE> modules;
    for (const Deliverable& d : kDeliverables) {
      HMODULE module = LoadLibraryW(d.file);
      ASSERT_NE(module, nullptr);
      modules.push_back(module);
      BSTR failure = nullptr;
      CallChecked(reinterpret_cast<const void*>(GetProcAddress(module, "GetLastFailure")), {Arg(&failure)});
      EXPECT_EQ(failure, nullptr) << "a load-time unit failed";
    }
    for (size_t i = 0; i < modules.size(); ++i) {
      ASSERT_TRUE(FreeLibrary(modules[i]));
      EXPECT_EQ(GetModuleHandleW(kDeliverables[i].file), nullptr);
    }
  }
}

}  // namespace
