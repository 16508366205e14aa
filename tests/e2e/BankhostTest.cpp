// bankhost as scripts use it: its output, its exit status, and the plug-ins' messages on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "e2e/Host.h"
#include "platform/CodePage.h"

namespace {

using e2e::RunHost;

TEST(Bankhost, InfoPrintsTheVersionAndTheBannerOfEveryPlugin) {
  struct Case {
    std::string plugin, version, firstLine;
  };
  const Case cases[] = {
      {"stmtimport", "1", "STMTIMPORT.DLL  [2010-04-02]"},     {"mcashlink", "1", "MCASHLINK.DLL  [2007-10-11]"},
      {"mazorders", "1", "MAZORDERS.DLL  [2012-06-08]"},       {"eurotransfer", "1", "EUROTRANSFER.DLL  [2013-10-25]"},
      {"netorders", "1", "NETORDERS.DLL  [2011-08-26]"},       {"textorders", "5", "TEXTORDERS.DLL [2012-08-01]"},
  };
  for (const Case& c : cases) {
    const auto run = RunHost({"info", c.plugin});
    EXPECT_EQ(run.status, 0) << c.plugin << run.err;
    EXPECT_EQ(run.out.rfind(c.version + "\n" + c.firstLine + "\n", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
  }
  // A path works as well as a name.
  EXPECT_EQ(RunHost({"info", e2e::PluginPath("textorders")}).status, 0);
}

TEST(Bankhost, AboutShowsTheBannerOnStandardError) {
  const auto info = RunHost({"info", "mcashlink"});
  const auto about = RunHost({"about", "mcashlink"});
  EXPECT_EQ(about.status, 0);
  EXPECT_EQ(about.out, "");
  EXPECT_EQ(about.err, info.out.substr(info.out.find('\n') + 1));  // the same banner text
}

TEST(Bankhost, TheStatementPluginRefusesExportWithoutWritingAFile) {
  const e2e::TempDir dir;
  const std::string packet = dir.File("packet.xml");
  e2e::WriteFile(packet, "<anything/>");
  for (const std::string& target : {dir.File("out.txt"), std::string(""), dir.File("no/such/dir/out.txt")}) {
    const auto run = RunHost({"export", "stmtimport", packet, target});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "Ta wersja DLL jeszcze nie obsługuje eksportu...\n");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
}

TEST(Bankhost, ExportOnlyPluginsRefuseImport) {
  const e2e::TempDir dir;
  for (const std::string plugin : {"mazorders", "eurotransfer"}) {
    const auto run = RunHost({"import", plugin, dir.File("statement.sta"), "-o", dir.File("packet.xml")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "Ta wersja DLL jeszcze nie obsługuje importu...\n");
    // The packet the plug-in left untouched is empty.
    EXPECT_EQ(e2e::ReadFile(dir.File("packet.xml")), "");
  }
}

TEST(Bankhost, UsageErrorsAndPluginsThatCannotServeExitWithTwo) {
  const e2e::TempDir dir;
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"info"},
      {"frobnicate", "stmtimport"},
      {"info", "stmtimport", "extra"},
      {"import", "stmtimport"},
      {"import", "stmtimport", "a", "-o"},
      {"export", "stmtimport", "only-one"},
      {"info", "nosuchplugin"},
      {"info", dir.File("missing.so")},
      {"info", std::string(BANK_PLUGIN_DIR) + "/libsysstring.so"},  // loads, but has no exports of the contract
      {"export", "stmtimport", dir.File("no-packet.xml"), dir.File("out.txt")},
  };
  for (const auto& args : cases) {
    const auto run = RunHost(args);
    EXPECT_EQ(run.status, 2) << testing::PrintToString(args) << run.err;
    EXPECT_NE(run.err, "") << testing::PrintToString(args);
  }
}

// The host tool's own failures are failures (exit 1, a clear message), not
// crashes and not success.
TEST(Bankhost, OutputThatCannotBeWrittenFails) {
  const std::string statement = std::string(BANK_SAMPLES) + "/statement-closing-balance.sta";
  e2e::HostSetup full;
  full.standardOutput = "/dev/full";
  auto run = RunHost({"import", "stmtimport", statement}, full);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "bankhost: cannot write the packet to standard output\n");
  run = RunHost({"info", "stmtimport"}, full);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("bankhost: cannot write"), std::string::npos) << run.err;
  const e2e::TempDir dir;
  run = RunHost({"import", "stmtimport", statement, "-o", dir.File("no/such/folder/packet.xml")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "bankhost: cannot write " + dir.File("no/such/folder/packet.xml") + "\n");
}

// A packet file is replaced only once all of it is written: on a full disk
// (here the file size limit) the old file stays whole and nothing is left
// beside it.
TEST(Bankhost, APacketFileIsReplacedOnlyWhenWhole) {
  const e2e::TempDir dir;
  std::string statement = ":20:X\r\n:25:PL61109010140000071219812874\r\n:28C:00012/001\r\n:60F:C100101PLN1,00\r\n";
  for (int i = 0; i < 200; ++i) statement += ":61:1001040104D1,00NTRF\r\n:86:Payment " + std::to_string(i) + "\r\n";
  e2e::WriteFile(dir.File("statement.sta"), statement);
  e2e::WriteFile(dir.File("packet.xml"), "the old packet");
  e2e::HostSetup full;
  full.fileSize = 16 << 10;
  const auto run = RunHost({"import", "stmtimport", dir.File("statement.sta"), "-o", dir.File("packet.xml")}, full);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "bankhost: cannot write " + dir.File("packet.xml") + "\n");
  EXPECT_TRUE(e2e::ReadFile(dir.File("packet.xml")) == "the old packet") << "the old packet was changed";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "a new file was left behind";
  // Without the limit the packet is larger than it allowed.
  EXPECT_EQ(RunHost({"import", "stmtimport", dir.File("statement.sta"), "-o", dir.File("packet.xml")}).status, 0);
  EXPECT_GT(std::filesystem::file_size(dir.File("packet.xml")), size_t{16} << 10);
}

// A packet that no system string can hold is refused before it is read: an
// empty string in its place would reach the plug-in as no packet at all.
TEST(Bankhost, APacketBeyondTheSystemStringLimitIsRefused) {
  const e2e::TempDir dir;
  const std::string packet = dir.File("huge.xml");
  e2e::WriteFile(packet, "");
  std::filesystem::resize_file(packet, 0x40000000);  // sparse: no disk space taken
  const auto run = RunHost({"export", "mcashlink", packet, dir.File("out.txt")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "bankhost: the packet " + packet +
                         " is too large: the text of 1073741824 characters is longer than a system string can hold "
                         "(1073741816)\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
}

#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's shadow memory needs more than the limit allows
TEST(Bankhost, RunningOutOfMemoryIsAFailureNotACrash) {
  const e2e::TempDir dir;
  const std::string packet = dir.File("large.xml");
  e2e::WriteFile(packet, "");
  std::filesystem::resize_file(packet, 200 << 20);
  e2e::HostSetup limited;
  limited.addressSpace = size_t{300} << 20;
  const auto run = RunHost({"export", "mcashlink", packet, dir.File("out.txt")}, limited);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "bankhost: out of memory\n");
}
#endif

// A packet file is read as UTF-8 when its byte-order mark or its XML
// declaration says so, and as Windows-1250 otherwise.
TEST(Bankhost, PacketFilesInUtf8AndWindows1250) {
  const std::string body =
      "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"dataplatnosci\" fieldtype=\"date\"/>"
      "<FIELD attrname=\"CPozostalo\" fieldtype=\"r8\"/><FIELD attrname=\"NaszeKonto\" fieldtype=\"string\" WIDTH=\"9\"/>"
      "<FIELD attrname=\"kontrahbankkonto\" fieldtype=\"string\" WIDTH=\"9\"/>"
      "<FIELD attrname=\"kontrahnazwa\" fieldtype=\"string\" WIDTH=\"20\"/>"
      "<FIELD attrname=\"kontrahulica\" fieldtype=\"string\" WIDTH=\"20\"/>"
      "<FIELD attrname=\"kontrahZipcode\" fieldtype=\"string\" WIDTH=\"9\"/>"
      "<FIELD attrname=\"kontrahNazwaMiasta\" fieldtype=\"string\" WIDTH=\"20\"/>"
      "<FIELD attrname=\"nrdokfin\" fieldtype=\"string\" WIDTH=\"20\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
      "<ROW dataplatnosci=\"20240301\" CPozostalo=\"1.5\" NaszeKonto=\"1\" kontrahbankkonto=\"2\" "
      "kontrahnazwa=\"Zakład Żak\" kontrahulica=\"Łąkowa 1\" kontrahZipcode=\"00-001\" kontrahNazwaMiasta=\"Łódź\" "
      "nrdokfin=\"Opłata\"/></ROWDATA></DATAPACKET>";
  const std::string line = rtl::Utf8ToAnsi("1;Opłata;1.50;PLN;Zakład Żak;Łąkowa 1, 00-001 Łódź;2\r\n");
  const std::string ansi = rtl::Utf8ToAnsi(body);
  const struct {
    std::string packet;
    std::string failure;  // empty: the export writes the line
  } cases[] = {
      {"<?xml version=\"1.0\" standalone=\"yes\"?>  " + ansi, ""},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" standalone=\"yes\"?>  " + body, ""},
      {"\xEF\xBB\xBF" + body, ""},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>" + body, ""},
      {"<?xml version='1.0'\r\n encoding = 'utf-8'?>" + body, ""},
      {"<?xml version=\"1.0\" encoding=\"windows-1250\"?>" + ansi, ""},
      // No declaration unless at the very start, and only its own encoding counts.
      {" <?xml version=\"1.0\" encoding=\"UTF-8\"?>" + ansi, ""},
      {"<?xml version=\"1.0\"?><!-- encoding=\"UTF-8\" -->" + ansi, ""},
      {"<?xml version=\"1.0\" standalone=\"encoding='UTF-8'\"?>" + ansi, ""},
      // Bytes that are not UTF-8 in a UTF-8 packet are not taken for letters:
      // the first of them is named, counted from 1.
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + ansi, "is not valid UTF-8 at byte "},
  };
  const std::string firstLetter =
      std::to_string(std::string_view("<?xml version=\"1.0\" encoding=\"UTF-8\"?>").size() + ansi.find('\xB3') + 1);
  const e2e::TempDir dir;
  for (const auto& c : cases) {
    e2e::WriteFile(dir.File("packet.xml"), c.packet);
    std::filesystem::remove(dir.File("out.txt"));
    const auto run = RunHost({"export", "netorders", dir.File("packet.xml"), dir.File("out.txt")});
    if (c.failure.empty()) {
      EXPECT_EQ(run.status, 0) << c.packet << run.err;
      EXPECT_EQ(e2e::ReadFile(dir.File("out.txt")), line) << c.packet;
    } else {
      EXPECT_EQ(run.status, 1) << c.packet;
      EXPECT_EQ(run.err, "bankhost: the packet " + dir.File("packet.xml") + " " + c.failure + firstLetter + "\n");
      EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
    }
  }
}

TEST(Bankhost, HelpExplainsTheCommandsAndExitStatus) {
  const auto run = RunHost({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* word : {"info", "about", "import", "export", "GetLastFailure", "-o PACKET", "exit status"})
    EXPECT_NE(run.out.find(word), std::string::npos) << word;
}

}  // namespace
