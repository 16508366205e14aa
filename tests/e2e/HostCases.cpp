/*
 * Builds the table of end-to-end cases that every host runs, and the readable name of each case.
 * Small helpers fill a HostCase with what one kind of case shares: Info for info, Import and
 * Export for the two directions, TextOrders for textorders exports, and Failed to turn a case into
 * a failure. Make lists the cases in the order they run, then appends cases built from the profile
 * INI cases and from loops. HostCases builds the vector once and hands out the same one after
 * that. CaseName labels a case in test messages.
 */
#include "e2e/HostCases.h"

#include "ProfileCases.h"

namespace e2e {
namespace {

// The message an export prints once it has saved; {out} stands for the output file name as the
// host was given it.
const std::string kSaved = "Dane zostały zapisane do pliku\n{out}\n";
// The prefix bankhost puts before the plug-in's own failure text; Failed adds the text and a
// closing newline.
const std::string kFailure = "bankhost: the plug-in reported a failure: ";

HostCase Info(const std::string& plugin, const std::string& version, const std::string& firstLine) {
  HostCase c{.plugin = plugin, .command = "info"};
  c.standardOutput = version + "\n" + firstLine + "\nBank file interface for the accounting program\n";
  return c;
}

// The packet is written to packet.xml in the case's folder and compared with the fixture. An empty
// fixture means the file must exist and be empty, not that it must be absent.
HostCase Import(const std::string& plugin, const std::string& input, const std::string& fixture) {
  return {.plugin = plugin, .command = "import", .input = input, .files = {{"packet.xml", fixture}}};
}

// settings passes straight through, so textorders.ini is written only when it is given; otherwise
// the runner leaves the Windows directory without one.
HostCase Export(const std::string& plugin, const std::string& input, const std::string& fixture,
                std::optional<std::string> settings = std::nullopt) {
  return {.plugin = plugin, .command = "export", .input = input, .settings = settings, .messages = kSaved,
          .files = {{"out.txt", fixture}}};
}

// textorders says "Zapisałem" rather than kSaved, so the message is overwritten after Export fills
// in the rest; fixtures live under textorders/.
HostCase TextOrders(std::optional<std::string> settings, const std::string& fixture,
                    const std::string& input = "samples/payments-textorders.xml") {
  HostCase c = Export("textorders", input, "textorders/" + fixture, settings);
  c.messages = "Zapisałem\n";
  return c;
}

// Takes the case by value and changes the copy. Every listed file becomes "-", so none may exist
// afterwards; this overrides the "" that callers pass as the fixture. Standard error must then be
// exactly kFailure, the failure text and a newline.
HostCase Failed(HostCase c, const std::string& failure) {
  c.status = 1;
  c.messages = kFailure + failure + "\n";
  for (auto& file : c.files) file.second = "-";
  return c;
}

std::vector<HostCase> Make() {
  // Cases are listed as aggregates where no helper fits, for example the missing stmtimport input.
  // That case prints a message, keeps status 0 and still leaves an empty packet.xml.
  std::vector<HostCase> cases = {
      Info("stmtimport", "1", "STMTIMPORT.DLL  [2010-04-02]"),
      Info("mcashlink", "1", "MCASHLINK.DLL  [2007-10-11]"),
      Info("mazorders", "1", "MAZORDERS.DLL  [2012-06-08]"),
      Info("eurotransfer", "1", "EUROTRANSFER.DLL  [2013-10-25]"),
      Info("netorders", "1", "NETORDERS.DLL  [2011-08-26]"),
      Info("textorders", "5", "TEXTORDERS.DLL [2012-08-01]"),
      {.plugin = "mcashlink", .command = "about",
       .messages = "MCASHLINK.DLL  [2007-10-11]\nBank file interface for the accounting program\n"},

      Import("stmtimport", "samples/statement-closing-balance.sta", "stmtimport/statement-closing-balance.xml"),
      Import("stmtimport", "samples/statement-subfields.sta", "stmtimport/statement-subfields.xml"),
      Import("stmtimport", "samples/statement-free-text.sta", "stmtimport/statement-free-text.xml"),
      Import("stmtimport", "samples/statement-card-payment.sta", "stmtimport/statement-card-payment.xml"),
      {.plugin = "stmtimport", .command = "import", .input = "missing.sta",
       .messages = "Nie odnaleziono pliku \n\"{in}\"\n", .files = {{"packet.xml", ""}}},
      {.plugin = "stmtimport", .command = "export", .input = "samples/payments-pln.xml",
       .messages = "Ta wersja DLL jeszcze nie obsługuje eksportu...\n", .files = {{"out.txt", "-"}}},

      Export("mcashlink", "samples/payments-pln.xml", "mcashlink/payments-pln.txt"),
      Export("mcashlink", "samples/payments-eur.xml", "mcashlink/payments-eur.txt"),
      Import("mcashlink", "samples/elixir-from-bank.txt", "mcashlink/elixir-from-bank.xml"),
      // Amounts that the file cannot show as they are: nothing is written.
      Failed(Export("mcashlink", "tests/fixtures/mcashlink/amount-too-long.xml", ""),
             "The amount 1000000000000000 is longer than the 15 characters of its field"),
      Failed(Export("mcashlink", "tests/fixtures/mcashlink/amount-beyond-grosze.xml", ""),
             "The amount in grosze INF is not a finite number"),
      Failed(Export("mcashlink", "tests/fixtures/mcashlink/control-sum-infinite.xml", ""),
             "The control sum INF is not a finite number"),
      {.plugin = "mcashlink", .command = "import", .input = "refused.txt",
       .inputText = "110,20240131,100,0,0,\"A\",\"1\",\"2\",\"3\",0,\"4\",\"5\",\"51\",\"\"\r\nrefused line\r\n",
       .messages = "Wystąpiły błędy:\nBłędna struktura w lini 1 z 2\n", .files = {{"packet.xml", "mcashlink/refused.xml"}}},

      {.plugin = "mazorders", .command = "export", .input = "samples/orders-mazovia.xml", .messages = kSaved,
       .files = {{"orders.txt", "mazorders/orders-mazovia.txt"},
                 {"kontrah_orders.txt", "mazorders/kontrah_orders-mazovia.txt"}}},
      {.plugin = "mazorders", .command = "import", .input = "samples/statement-closing-balance.sta",
       .messages = "Ta wersja DLL jeszcze nie obsługuje importu...\n", .files = {{"packet.xml", ""}}},
      Export("eurotransfer", "samples/payments-eurotransfer.xml", "eurotransfer/payments-eurotransfer.txt"),
      Export("netorders", "samples/payments-netorders.xml", "netorders/payments-netorders.txt"),
      // A packet file in UTF-8, as its byte-order mark or its declaration says, gives the same file.
      Export("netorders", "tests/fixtures/packets/payments-netorders-utf8.xml", "netorders/payments-netorders.txt"),
      Export("netorders", "tests/fixtures/packets/payments-netorders-utf8-mark.xml", "netorders/payments-netorders.txt"),
      {.plugin = "netorders", .command = "export", .input = "not-utf8.xml",
       .inputText = "<?xml version=\"1.0\" encoding=\"utf-8\"?><DATAPACKET kontrahnazwa=\"\xA3\xF3" "d\xBF\"/>",
       .status = 1, .messages = "bankhost: the packet {in} is not valid UTF-8 at byte 65\n",
       .files = {{"out.txt", "-"}}},
      {.plugin = "netorders", .command = "import", .input = "three.txt", .inputText = "one\r\ntwo\r\nthree\r\n",
       .messages = "Wystąpiły błędy:\nBłędna struktura w lini 1 z 3\nBłędna struktura w lini 2 z 3\n",
       .files = {{"packet.xml", "packets/import_empty.xml"}}},
      {.plugin = "eurotransfer", .command = "import", .input = "samples/statement-closing-balance.sta",
       .messages = "Ta wersja DLL jeszcze nie obsługuje importu...\n", .files = {{"packet.xml", ""}}},

      TextOrders(std::nullopt, "payments-polskie-0.txt"),
      TextOrders("[Konfiguracja]\r\nPolskie=1\r\n", "payments-polskie-1.txt"),
      TextOrders("[Konfiguracja]\r\nPolskie=2\r\n", "payments-polskie-2.txt"),
      TextOrders("[konfiguracja]\npolskie = 3\n", "payments-polskie-3.txt"),
      TextOrders("[Konfiguracja]\r\nPolskie=9\r\n", "payments-polskie-9.txt"),
      TextOrders("[Konfiguracja]\r\nPolskie=2x\r\n", "payments-polskie-0.txt"),
      // Large amounts keep their cents; halves of a cent go away from zero.
      TextOrders(std::nullopt, "large-amounts.txt", "tests/fixtures/textorders/large-amounts.xml"),
      Import("textorders", "samples/statement-tagged.txt", "textorders/statement-tagged.xml"),
      // The amount is the first column's own text, also with no blank after the tag.
      {.plugin = "textorders", .command = "import", .input = "no-blank.txt",
       .inputText = "#DATA# \"01.08.2012\"\r\n#OPERACJA#\"12,96\" \"Opis\" \"Kasa\" \"Jan\"\r\n",
       .files = {{"packet.xml", "textorders/no-blank-after-tag.xml"}}},
      Failed(Import("textorders", "missing.txt", ""), "Cannot open file {in}"),
  };
  // The INI files that tell the profile rules of Windows from others: the
  // key read as the system reads it, the default 0 where it gives none.
  for (const bank::test::ProfileCase& ini : bank::test::ProfileCases()) {
    const int32_t polskie = ini.polskie.value_or(0);
    // Every value but 0 to 3 keeps Windows-1250 as it is.
    const int32_t fixture = polskie >= 0 && polskie <= 3 ? polskie : 9;
    // Worked through: Polskie=2 picks payments-polskie-2.txt; a value of 7 or -1 picks
    // payments-polskie-9.txt, the same file that Polskie=9 gives; a file with no key picks
    // payments-polskie-0.txt.
    cases.push_back(TextOrders(ini.file, "payments-polskie-" + std::to_string(fixture) + ".txt"));
  }
  // Bytes after a NUL, which an import does not read: the error text says
  // where the file's text ended, or, where there is none, the import fails.
  using namespace std::string_literals;
  // The position counts bytes from 1. In "one\r\ntwo\0three\r\n" the NUL is the ninth byte, hence
  // "9". In the UTF-16 text it is the fourth byte, right after FF FE and '1', hence "4".
  const std::string unread = "Plik zawiera bajt zerowy na pozycji ";
  const std::string notRead = ": dalsza część pliku nie została wczytana";
  cases.push_back({.plugin = "stmtimport", .command = "import",
                   .input = "tests/fixtures/stmtimport/nul-before-second-entry.sta",
                   .messages = "Wystąpiły błędy:\n" + unread + "313" + notRead + "\n",
                   .files = {{"packet.xml", "stmtimport/nul-before-second-entry.xml"}}});
  // Not "nul.txt": Windows opens a file of that name as its null device.
  cases.push_back({.plugin = "netorders", .command = "import", .input = "nul-inside.txt", .inputText = "one\r\ntwo\0three\r\n"s,
                   .messages = "Wystąpiły błędy:\nBłędna struktura w lini 1 z 2\n" + unread + "9" + notRead + "\n",
                   .files = {{"packet.xml", "packets/import_empty.xml"}}});
  // A file saved as UTF-16 (little-endian, with its byte-order mark) ends at its fourth byte.
  const std::string utf16 = "\xFF\xFE" "1\0" "1\0" "0\0" ",\0" "\r\0\n\0"s;
  // utf16 is built with the s suffix, so the bytes after its first NUL stay in the string and
  // reach the file. mcashlink reads only FF FE and '1', accepts no line, and still returns status
  // 0 with an empty packet.
  cases.push_back({.plugin = "mcashlink", .command = "import", .input = "utf16.txt", .inputText = utf16,
                   .messages = "Wystąpiły błędy:\n" + unread + "4" + notRead + "\n",
                   .files = {{"packet.xml", "packets/import_empty.xml"}}});
  // The same bytes make textorders fail outright: the NUL message becomes its failure text and no
  // packet.xml may exist.
  cases.push_back(Failed({.plugin = "textorders", .command = "import", .input = "utf16.txt", .inputText = utf16,
                          .files = {{"packet.xml", ""}}},
                         unread + "4" + notRead));
  // A NUL that ends the file leaves nothing unread.
  cases.push_back({.plugin = "netorders", .command = "import", .input = "nul-last.txt", .inputText = "one\r\n\0"s,
                   .files = {{"packet.xml", "packets/import_empty.xml"}}});
  // XML that the packet reader refuses, with where it stands.
  cases.push_back(Failed({.plugin = "mcashlink", .command = "export", .input = "surrogate.xml",
                          .inputText = "<DATAPACKET>&#xD800;</DATAPACKET>", .files = {{"out.txt", ""}}},
                         "Invalid data packet: a character reference to the surrogate U+D800 at byte 12"));
  // Byte offsets here count from 0. "<DATAPACKET/>" is 13 bytes, so the second element starts at
  // byte 13. In the case above, "<DATAPACKET>" is 12 bytes, so the surrogate reference starts at
  // byte 12.
  cases.push_back(Failed({.plugin = "textorders", .command = "export", .input = "after-root.xml",
                          .inputText = "<DATAPACKET/><DATAPACKET/>garbage", .files = {{"out.txt", ""}}},
                         "Invalid data packet: an element after the DATAPACKET element at byte 13"));
  // A packet of no bytes, on every road that exports.
  for (const char* plugin : {"mcashlink", "mazorders", "eurotransfer", "netorders", "textorders"})
    cases.push_back(Failed({.plugin = plugin, .command = "export", .input = "empty.xml", .inputText = "",
                            .files = {{"out.txt", ""}}},
                           "Invalid data packet: the packet is empty"));
  return cases;
}

}  // namespace

// A function-local static is built by Make on the first call, and that initialisation is
// thread-safe under C++11. Every later call returns a reference to the same vector, which lives
// until the program ends.
const std::vector<HostCase>& HostCases() {
  static const std::vector<HostCase> cases = Make();
  return cases;
}

// Info and about cases have no input, so no trailing blank is added for them. CR, LF and NUL in
// the settings are written as \r, \n and \0, so the name stays on one line. For example,
// "[Konfiguracja]\r\nPolskie=1\r\n" appears as "[Konfiguracja]\r\nPolskie=1\r\n" with the
// backslashes shown literally.
std::string CaseName(const HostCase& c) {
  std::string name = c.plugin + " " + c.command + (c.input.empty() ? "" : " " + c.input);
  if (c.settings) {
    name += " with settings ";
    for (const char ch : *c.settings)
      name += ch == '\r' ? "\\r" : ch == '\n' ? "\\n" : ch == '\0' ? "\\0" : std::string(1, ch);
  }
  return name;
}

}  // namespace e2e
