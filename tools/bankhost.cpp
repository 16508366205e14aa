// bankhost: loads a bank-file plug-in and calls its exports the way the host
// accounting program does, so the plug-ins can be used and tested from a shell.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "PluginLibrary.h"
#include "SysString.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Text.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using host::HostFailure;
using host::PluginLibrary;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage = R"(usage: bankhost COMMAND PLUGIN [ARGUMENTS]

Loads a bank-file plug-in and calls its exports as the accounting program does.

commands:
  info PLUGIN                      print the GetDLLVersion number, then the banner of GetInfo
  about PLUGIN                     call About (the banner appears on standard error)
  import PLUGIN FILE [-o PACKET]   call ReadFromFile (DLL_ImportFromFile where that is the
                                   plug-in's import) on FILE; write the returned data packet as
                                   its Windows-1250 bytes to PACKET, or to standard output, and
                                   print the returned error text on standard error
  export PLUGIN PACKET FILE        read PACKET as text and pass it with FILE to WriteToFile:
                                   UTF-8 when it starts with the UTF-8 byte-order mark or its
                                   XML declaration says encoding="UTF-8", else Windows-1250

PLUGIN is a deliverable's name (stmtimport, mcashlink, mazorders, eurotransfer, netorders,
textorders), looked up where the build puts the plug-ins, or a path to a shared library.

Whatever a plug-in shows in a message box appears on standard error in UTF-8.

exit status:
  0  the export ended normally
  1  the plug-in reported a failure (GetLastFailure), or the host tool failed (out of memory,
     a packet too large for a system string, a UTF-8 packet that is not valid UTF-8, output
     that cannot be written); the message is on standard error
  2  a usage error, a plug-in that cannot be loaded, or an export it does not have
)";

// What a system string holds at most: its byte length is a 32-bit number.
constexpr size_t kMaxSysStringUnits = 0x7FFFFFF0u / 2;

// A system string owned by the host, released when it goes.
class SysString {
 public:
  SysString() = default;
  explicit SysString(std::u16string_view text) {
    if (text.size() > kMaxSysStringUnits) throw HostFailure{TooLong(text.size())};
    if (!text.empty()) value_ = SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size()));
    // An empty string in its place would reach the plug-in as no packet at all.
    if (!text.empty() && value_ == nullptr) throw std::bad_alloc();
  }
  static std::string TooLong(size_t units) {
    return "the text of " + std::to_string(units) + " characters is longer than a system string can hold (" +
           std::to_string(kMaxSysStringUnits) + ")";
  }
  SysString(const SysString&) = delete;
  SysString& operator=(const SysString&) = delete;
  ~SysString() { SysFreeString(value_); }
  BSTR get() const { return value_; }
  BSTR* address() { return &value_; }
  std::u16string text() const { return std::u16string(view()); }
  std::u16string_view view() const { return {value_, SysStringLen(value_)}; }

 private:
  BSTR value_ = nullptr;
};

// A path of the operating system from a UTF-8 text.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Prints a 1250 text in UTF-8, a carriage return shown as a line break.
void PrintAnsi(std::FILE* stream, std::string_view text) {
  const std::string utf8 = rtl::AnsiToUtf8(rtl::LineBreaksAsLineFeeds(text));
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

// Asks the plug-in whether its last export failed; prints the message when it did.
bool ReportedFailure(PluginLibrary& plugin) {
  const std::optional<std::u16string> message = plugin.LastFailure();
  if (!message) return false;
  std::fputs("bankhost: the plug-in reported a failure: ", stderr);
  PrintAnsi(stderr, rtl::WideToAnsi(*message));
  std::fputs("\n", stderr);
  return true;
}

int MissingExport(const char* name) {
  std::fprintf(stderr, "bankhost: the plug-in has no export %s\n", name);
  return kExitUsage;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes all bytes to the stream; a failure (a full disk, a closed pipe) is the host's failure.
void WriteAll(std::FILE* stream, std::string_view bytes, const char* what) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() || std::fflush(stream) != 0)
    throw HostFailure{std::string("cannot write ") + what};
}

// Hands the text to write as 1250 bytes, a piece at a time: a packet can be
// as large as the statement it was read from, and needs no second copy.
template <class Write>
void InAnsiPieces(std::u16string_view text, Write&& write) {
  constexpr size_t kPiece = size_t{1} << 16;
  std::string piece;
  for (size_t at = 0; at < text.size(); at += kPiece) {
    const std::u16string_view part = text.substr(at, kPiece);
    piece.resize(part.size());
    rtl::WideToAnsiInto(part, piece.data());
    write(std::string_view(piece));
  }
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Whether a packet file is UTF-8 text: it starts with the UTF-8 byte-order
// mark, or with an XML declaration whose encoding is UTF-8 (the name in any
// case, as XML matches encoding names).
bool IsUtf8Packet(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) return true;
  if (!bytes.starts_with("<?xml")) return false;
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  // The declaration's pseudo-attributes, each after white space: name = "value" or 'value'.
  size_t i = 5;
  while (i < bytes.size() && blank(bytes[i])) {
    while (i < bytes.size() && blank(bytes[i])) ++i;
    const size_t nameStart = i;
    while (i < bytes.size() && letter(bytes[i])) ++i;
    const std::string_view name = bytes.substr(nameStart, i - nameStart);
    while (i < bytes.size() && blank(bytes[i])) ++i;
    if (name.empty() || i >= bytes.size() || bytes[i] != '=') return false;
    ++i;
    while (i < bytes.size() && blank(bytes[i])) ++i;
    if (i >= bytes.size() || (bytes[i] != '"' && bytes[i] != '\'')) return false;
    const size_t close = bytes.find(bytes[i], i + 1);
    if (close == std::string_view::npos) return false;
    if (name == "encoding") return rtl::SameText(bytes.substr(i + 1, close - i - 1), "UTF-8");
    i = close + 1;
  }
  return false;
}

// The packet file's text: UTF-8 when the file says so, without its
// byte-order mark; Windows-1250 otherwise. Bytes of a UTF-8 packet that are
// no UTF-8 would reach the plug-in as '?': the packet is refused instead.
std::u16string PacketText(std::string_view bytes, const std::string& path) {
  if (!IsUtf8Packet(bytes)) return rtl::AnsiToWide(bytes);
  const size_t mark = bytes.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0;
  bytes.remove_prefix(mark);
  std::u16string text = rtl::Utf8ToWide(bytes);
  // Valid UTF-8 comes back byte for byte; the first byte that does not is the bad one.
  const std::string again = rtl::WideToUtf8(text);
  if (again != bytes) {
    const size_t at = static_cast<size_t>(std::mismatch(bytes.begin(), bytes.end(), again.begin(), again.end()).first -
                                          bytes.begin());
    throw HostFailure{"the packet " + path + " is not valid UTF-8 at byte " + std::to_string(mark + at + 1)};
  }
  return text;
}

int Info(PluginLibrary& plugin) {
  if (!plugin.Has("GetDLLVersion")) return MissingExport("GetDLLVersion");
  if (!plugin.Has("GetInfo")) return MissingExport("GetInfo");
  const int32_t version = plugin.GetDLLVersion();
  if (ReportedFailure(plugin)) return kExitFailure;
  char* banner = nullptr;
  plugin.GetInfo(&banner);
  if (ReportedFailure(plugin)) return kExitFailure;
  WriteAll(stdout, std::to_string(version) + "\n", "to standard output");
  PrintAnsi(stdout, banner ? std::string_view(banner) : std::string_view());
  WriteAll(stdout, "\n", "to standard output");
  // The banner belongs to the plug-in's heap, which goes when the library is unloaded.
  return kExitOk;
}

int About(PluginLibrary& plugin) {
  if (!plugin.Has("About")) return MissingExport("About");
  plugin.About();
  return ReportedFailure(plugin) ? kExitFailure : kExitOk;
}

int Import(PluginLibrary& plugin, const std::string& file, const std::optional<std::string>& output) {
  const SysString fileName(rtl::Utf8ToWide(file));
  SysString packet;
  SysString errors;
  if (plugin.Has("ReadFromFile")) {
    plugin.ReadFromFile(fileName.get(), packet.address(), errors.address());
  } else if (plugin.Has("DLL_ImportFromFile")) {
    plugin.DLL_ImportFromFile(fileName.get(), false, packet.address());
  } else {
    return MissingExport("ReadFromFile");
  }
  if (errors.get() != nullptr) {
    PrintAnsi(stderr, rtl::WideToAnsi(errors.text()));
    std::fputs("\n", stderr);
  }
  if (ReportedFailure(plugin)) return kExitFailure;
  if (output) {
    // Written as the plug-ins write their files: an existing packet file is
    // replaced only once the new one is whole.
    try {
      rtl::TPendingFile out(rtl::OsPath{PathOf(*output).native()});
      InAnsiPieces(packet.view(), [&out](std::string_view piece) { out.Write(piece); });
      out.Commit();
    } catch (const rtl::Exception&) {
      throw HostFailure{"cannot write " + *output};
    }
  } else {
    InAnsiPieces(packet.view(),
                 [](std::string_view piece) { WriteAll(stdout, piece, "the packet to standard output"); });
  }
  return kExitOk;
}

int Export(PluginLibrary& plugin, const std::string& packetPath, const std::string& file) {
  if (!plugin.Has("WriteToFile")) return MissingExport("WriteToFile");
  std::error_code ec;
  const auto size = std::filesystem::file_size(PathOf(packetPath), ec);
  // Every 1250 byte is one character of the wide string: a packet that cannot
  // fit is refused before it is read.
  if (!ec && size > kMaxSysStringUnits) throw HostFailure{"the packet " + packetPath + " is too large: " + SysString::TooLong(size)};
  const auto bytes = ReadWholeFile(packetPath);
  if (!bytes) {
    std::fprintf(stderr, "bankhost: cannot read the packet %s\n", packetPath.c_str());
    return kExitUsage;
  }
  const SysString packet(PacketText(*bytes, packetPath));
  const SysString fileName(rtl::Utf8ToWide(file));
  plugin.WriteToFile(packet.get(), fileName.get());
  return ReportedFailure(plugin) ? kExitFailure : kExitOk;
}

int Usage(const char* problem) {
  std::fprintf(stderr, "bankhost: %s\n\n%s", problem, kUsage);
  return kExitUsage;
}

int Run(const std::vector<std::string>& args) {
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  if (args.size() < 2) return Usage("a command and a plug-in are needed");
  const std::string& command = args[0];
  std::optional<std::string> output;
  std::vector<std::string> rest;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "-o" && command == "import") {
      if (++i >= args.size()) return Usage("-o needs a file name");
      output = args[i];
    } else {
      rest.push_back(args[i]);
    }
  }
  size_t expected = 0;
  if (command == "info" || command == "about")
    expected = 0;
  else if (command == "import")
    expected = 1;
  else if (command == "export")
    expected = 2;
  else
    return Usage(("unknown command " + command).c_str());
  if (rest.size() != expected) return Usage(("wrong number of arguments for " + command).c_str());

  const std::string path = host::ResolvePlugin(args[1]);
  std::string error;
  const std::unique_ptr<PluginLibrary> plugin = PluginLibrary::Load(path, error);
  if (plugin == nullptr) {
    std::fprintf(stderr, "bankhost: cannot load %s: %s\n", path.c_str(), error.c_str());
    return kExitUsage;
  }
  if (command == "info") return Info(*plugin);
  if (command == "about") return About(*plugin);
  if (command == "import") return Import(*plugin, rest[0], output);
  return Export(*plugin, rest[0], rest[1]);
}

int RunMain(const std::vector<std::string>& args) {
  try {
    const int status = Run(args);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) throw HostFailure{"cannot write to standard output"};
    return status;
  } catch (const HostFailure& failure) {
    std::fprintf(stderr, "bankhost: %s\n", failure.message.c_str());
  } catch (const std::bad_alloc&) {
    std::fputs("bankhost: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bankhost: %s\n", e.what());
  }
  return kExitFailure;
}

}  // namespace

#if defined(_WIN32)
// Arguments in UTF-16, as Windows hands them over, so that no name is lost
// to the machine's code page; output bytes as they are, no LF made CR LF.
int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.push_back(rtl::WideToUtf8(std::u16string(reinterpret_cast<const char16_t*>(argv[i]))));
  return RunMain(args);
}
#else
int main(int argc, char** argv) { return RunMain(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
