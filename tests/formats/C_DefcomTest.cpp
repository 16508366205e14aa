#include "formats/C_Defcom.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "FileExportTest.h"
#include "formats/Payments.h"
#include "lib/JPolish.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Regional.h"

namespace bank {
namespace {

using mazorders::TDEFCOM;
using test::Payment;

class DefcomExport : public test::FileExportTest {
 protected:
  // The order line and the counterparty line of one payment, as the lists
  // hold them. The record is put into the data set directly: a packet cannot
  // carry every value a data set can hold (not a number, infinities).
  static std::pair<std::string, std::string> LinesOf(const Payment& payment) {
    TDEFCOM format;
    test::DefinePacketFields(*format.DataSet);
    test::AppendPayment(*format.DataSet, payment);
    format.DataSetToList(*format.DataSet);
    EXPECT_EQ(format.Lines.Count(), 2);
    EXPECT_EQ(format.Counterparties.Count(), 2);
    return {format.Lines[1], format.Counterparties[1]};
  }
};

// ---- the two lines of a record ---------------------------------------------

TEST_F(DefcomExport, OrderAndCounterpartyLinesOfARecord) {
  const std::string kOrderTail = "|PL61109010140000071219812874|27114020040000300201355387|FV 12/2007| |PRZ|PLN|";
  const std::string kCounterparty = "Jan Kowalski||ul. Polna 1|00-001 Warszawa|27114020040000300201355387||.|.|.|";
  const std::string name50 = "12345678901234567890123456789012345ABCDEFGHIJKLMNO";
  const std::string name80 = name50 + "PQRSTUVWXYZabcdefghijklmnopqrs";
  struct Case {
    const char* what;
    std::function<void(Payment&)> change;
    std::string order, counterparty;
  };
  const Case cases[] = {
      {"domestic", [](Payment&) {}, "01/31/24|1234.56" + kOrderTail, kCounterparty},
      {"EUR", [](Payment& p) { p.texts["WalutaStr"] = "EUR"; },
       "01/31/24|1234.56|PL61109010140000071219812874|27114020040000300201355387|FV 12/2007| |PZA|EUR|", kCounterparty},
      {"no currency", [](Payment& p) { p.texts["WalutaStr"] = ""; },
       "01/31/24|1234.56|PL61109010140000071219812874|27114020040000300201355387|FV 12/2007| |PZA||", kCounterparty},
      {"lower case", [](Payment& p) { p.texts["WalutaStr"] = "pln"; },
       "01/31/24|1234.56|PL61109010140000071219812874|27114020040000300201355387|FV 12/2007| |PZA|pln|", kCounterparty},
      {"trailing blank", [](Payment& p) { p.texts["WalutaStr"] = "PLN "; },
       "01/31/24|1234.56|PL61109010140000071219812874|27114020040000300201355387|FV 12/2007| |PZA|PLN |",
       kCounterparty},
      {"null date", [](Payment& p) { p.date.reset(); }, "12/30/99|1234.56" + kOrderTail, kCounterparty},
      {"date of another century", [](Payment& p) { p.date = rtl::EncodeDate(1905, 7, 4); },
       "07/04/05|1234.56" + kOrderTail, kCounterparty},
      {"50-character name", [&](Payment& p) { p.texts["kontrahnazwa"] = name50; }, "01/31/24|1234.56" + kOrderTail,
       "12345678901234567890123456789012345|ABCDEFGHIJKLMNO|ul. Polna 1|00-001 "
       "Warszawa|27114020040000300201355387||.|.|.|"},
      {"80-character name", [&](Payment& p) { p.texts["kontrahnazwa"] = name80; }, "01/31/24|1234.56" + kOrderTail,
       "12345678901234567890123456789012345|ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghi|ul. Polna 1|00-001 Warszawa|"
       "27114020040000300201355387||.|.|.|"},
      {"long street, title and bank name",
       [](Payment& p) {
         p.texts["kontrahulica"] = "ulica Bardzo Dluga Nazwa 1234567890 mieszkanie 5";
         p.texts["nrdokfin"] = "Faktura VAT 0001/2024/01 zaplata za styczen";
         p.texts["kontrahbanknazwa"] = "Bank Polska Kasa Opieki Spolka Akcyjna Oddzial w Warszawie";
       },
       "01/31/24|1234.56|PL61109010140000071219812874|27114020040000300201355387|Faktura VAT 0001/2024/01 zaplata za| "
       "|PRZ|PLN|",
       "Jan Kowalski||ulica Bardzo Dluga Nazwa 1234567890|00-001 Warszawa|27114020040000300201355387|"
       "Bank Polska Kasa Opieki Spolka Akcyjna Oddzial w Warszawie|.|.|.|"},
      {"blanks and dashes in accounts",
       [](Payment& p) {
         p.texts["NaszeKonto"] = " PL 61-1090 1014 ";
         p.texts["kontrahNrKonta"] = "27-1140  2004";
         p.texts["kontrahbankkonto"] = "83 1020-2892";
       },
       "01/31/24|1234.56|PL61-10901014|27-11402004|FV 12/2007| |PRZ|PLN|",
       "Jan Kowalski||ul. Polna 1|00-001 Warszawa|831020-2892||.|.|.|"},
      {"only the order account", [](Payment& p) { p.texts["kontrahbankkonto"] = ""; }, "01/31/24|1234.56" + kOrderTail,
       "Jan Kowalski||ul. Polna 1|00-001 Warszawa|||.|.|.|"},
      {"only the bank account", [](Payment& p) { p.texts["kontrahNrKonta"] = ""; },
       "01/31/24|1234.56|PL61109010140000071219812874||FV 12/2007| |PRZ|PLN|", kCounterparty},
      {"no postal code and city",
       [](Payment& p) {
         p.texts["kontrahZipcode"] = "";
         p.texts["kontrahNazwaMiasta"] = "";
       },
       "01/31/24|1234.56" + kOrderTail, "Jan Kowalski||ul. Polna 1| |27114020040000300201355387||.|.|.|"},
      {"pipes and control bytes are written as they are",
       [](Payment& p) {
         p.texts["nrdokfin"] = "A|B\tC";
         p.texts["kontrahnazwa"] = "X|Y";
       },
       "01/31/24|1234.56|PL61109010140000071219812874|27114020040000300201355387|A|B\tC| |PRZ|PLN|",
       "X|Y||ul. Polna 1|00-001 Warszawa|27114020040000300201355387||.|.|.|"},
  };
  for (const Case& c : cases) {
    Payment p = Payment::Domestic();
    c.change(p);
    const auto [order, counterparty] = LinesOf(p);
    EXPECT_EQ(order, c.order) << c.what;
    EXPECT_EQ(counterparty, c.counterparty) << c.what;
  }
}

// "###0.00" with the decimal comma replaced by a point, whatever the regional
// separator. (A float field holds no NaN or infinity: neither reaches here.)
TEST_F(DefcomExport, AmountsOfEverySizeAndSign) {
  const struct {
    double amount;
    std::string text;
  } cases[] = {
      {120.5, "120.50"},
      {-12, "-12.00"},
      {0, "0.00"},
      {-0.004, "0.00"},
      {0.005, "0.01"},
      {2.285, "2.29"},
      {1234567.891, "1234567.89"},
      {1e15, "1000000000000000.00"},
      {1e300, "1" + std::string(300, '0') + ".00"},
      {-1e300, "-1" + std::string(300, '0') + ".00"},
      {std::numeric_limits<double>::denorm_min(), "0.00"},
  };
  for (const char separator : {',', '.'}) {
    rtl::FormatSettings().DecimalSeparator = separator;
    for (const auto& c : cases) {
      Payment p = Payment::Domestic();
      p.amount = c.amount;
      const std::string order = LinesOf(p).first;
      EXPECT_EQ(order.substr(0, order.find("|PL61")), "01/31/24|" + c.text) << c.amount << " with " << separator;
    }
  }
}

// Both files whole: headers, CR LF after every line, and the 18 Polish
// letters as Mazovia bytes; ASCII and other bytes unchanged.
TEST_F(DefcomExport, BothFilesWholeInMazovia) {
  Payment polish = Payment::Domestic();
  polish.texts["kontrahnazwa"] = "ĄĆĘŁŃÓŚŹŻąćęłńóśźż sp. z o.o.";
  polish.texts["kontrahulica"] = "ul. Żółkiewskiego 12";
  polish.texts["kontrahNazwaMiasta"] = "Łódź";
  polish.texts["kontrahbanknazwa"] = "Bank Śląski";
  polish.texts["nrdokfin"] = "Zapłata §1 – ü";  // § and ü have no Mazovia letter: kept as 1250 bytes
  polish.amount = 89.9;
  polish.date = rtl::EncodeDate(2024, 2, 16);
  Payment foreign = Payment::Foreign();

  TDEFCOM format;
  format.LoadFromXML(rtl::AnsiToWide(test::PacketOf({polish, foreign})));
  format.SaveToFile(Name("orders.txt"));

  EXPECT_EQ(rtl::ReadFileBytes(Name("orders.txt")),
            "Zlecenia|MAZOVIA\r\n"
            "02/16/24|89.90|PL61109010140000071219812874|27114020040000300201355387|Zap\x92"
            "ata \xA7"
            "1 \x96 \xFC| |PRZ|PLN|\r\n"
            "01/31/24|1234.56|PL61109010140000071219812874||Faktura 1/2024| |PZA|EUR|\r\n");
  EXPECT_EQ(rtl::ReadFileBytes(Name("kontrah_orders.txt")),
            "Kontrahenci|MAZOVIA\r\n"
            "\x8F\x95\x90\x9C\xA5\xA3\x98\xA0\xA1\x86\x8D\x91\x92\xA4\xA2\x9E\xA6\xA7 sp. z o.o.||ul. "
            "\xA1\xA2\x92kiewskiego 12|"
            "00-001 \x9C\xA2"
            "d\xA6|27114020040000300201355387|Bank \x98l\x86ski|.|.|.|\r\n"
            "M\xFCller GmbH||Hauptstra\xDF"
            "e 1|50667 K\xF6ln|DE89370400440532013000||.|.|.|\r\n");
  EXPECT_EQ(messages, (std::vector<std::string>{Saved(Name("orders.txt"))}));
}

// Every byte but NUL goes into the files as it is, the Polish letters
// converted: nothing is quoted, escaped or dropped, line ends included.
TEST_F(DefcomExport, EveryByteValueInATextIsWrittenAsItIs) {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  TDEFCOM format;
  rtl::TClientDataSet& dataSet = *format.DataSet;
  for (const char* name : {"kontrahnazwa", "kontrahulica", "kontrahzipcode", "kontrahNazwaMiasta", "kontrahbankkonto",
                           "kontrahbanknazwa", "WalutaSTr", "NaszeKonto", "kontrahNrKonta", "nrdokfin"})
    dataSet.FieldDefs().Add(name, rtl::TFieldType::ftString, 300);
  dataSet.FieldDefs().Add("dataplatnosci", rtl::TFieldType::ftDate);
  dataSet.FieldDefs().Add("CPozostalo", rtl::TFieldType::ftFloat);
  dataSet.CreateDataSet();
  dataSet.Append();
  dataSet.FieldByName("kontrahbanknazwa").SetAsString(bytes);
  dataSet.FieldByName("WalutaSTr").SetAsString(bytes);
  dataSet.Post();
  format.DataSetToList(dataSet);
  format.SaveToFile(Name("bytes.txt"));

  std::string maz = bytes;
  WinToMaz(maz);
  EXPECT_EQ(rtl::ReadFileBytes(Name("bytes.txt")), "Zlecenia|MAZOVIA\r\n12/30/99|0.00|||| |PZA|" + maz + "|\r\n");
  EXPECT_EQ(rtl::ReadFileBytes(Name("kontrah_bytes.txt")), "Kontrahenci|MAZOVIA\r\n||| ||" + maz + "|.|.|.|\r\n");
}

TEST_F(DefcomExport, APacketWithoutRecordsGivesTheHeadersAlone) {
  for (const std::vector<std::string>& without : {std::vector<std::string>{}, {"WalutaStr", "nrdokfin"}}) {
    TDEFCOM format;
    // No record is read, so no field is looked for.
    format.LoadFromXML(rtl::AnsiToWide(test::PacketOf({}, without)));
    format.SaveToFile(Name("empty.txt"));
    EXPECT_EQ(rtl::ReadFileBytes(Name("empty.txt")), "Zlecenia|MAZOVIA\r\n");
    EXPECT_EQ(rtl::ReadFileBytes(Name("kontrah_empty.txt")), "Kontrahenci|MAZOVIA\r\n");
  }
}

// The fields are read in the bank's order: the first one missing is named.
TEST_F(DefcomExport, AMissingFieldOrAnEmptyPacketFailsTheLoad) {
  const struct {
    std::vector<std::string> without;
    std::string error;
  } cases[] = {
      {{"WalutaStr"}, "Field 'WalutaSTr' not found"},
      {{"kontrahnazwa", "WalutaStr"}, "Field 'kontrahnazwa' not found"},
      {{"kontrahulica"}, "Field 'kontrahulica' not found"},
      {{"kontrahZipcode"}, "Field 'kontrahzipcode' not found"},
      {{"kontrahNazwaMiasta"}, "Field 'kontrahNazwaMiasta' not found"},
      {{"kontrahbankkonto"}, "Field 'kontrahbankkonto' not found"},
      {{"kontrahbanknazwa"}, "Field 'kontrahbanknazwa' not found"},
      {{"dataplatnosci", "nrdokfin"}, "Field 'dataplatnosci' not found"},
      {{"CPozostalo"}, "Field 'CPozostalo' not found"},
      {{"NaszeKonto"}, "Field 'NaszeKonto' not found"},
      {{"kontrahNrKonta"}, "Field 'kontrahNrKonta' not found"},
      {{"nrdokfin"}, "Field 'nrdokfin' not found"},
  };
  for (const auto& c : cases) {
    TDEFCOM format;
    try {
      format.LoadFromXML(rtl::AnsiToWide(test::PacketOf({Payment::Domestic()}, c.without)));
      ADD_FAILURE() << c.error;
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_EQ(e.Message(), c.error);
    }
  }
  TDEFCOM format;
  try {
    format.LoadFromXML(u"");
    ADD_FAILURE();
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Cannot perform this operation on a closed dataset");
  }
}

// ---- saving ----------------------------------------------------------------

TEST_F(DefcomExport, TheCounterpartyFileGoesBesideTheOrderFile) {
  const struct {
    std::string order, counterparty;
  } cases[] = {
      {"orders.txt", "kontrah_orders.txt"},
      {"", ""},
#if defined(_WIN32)
      {"C:\\bank\\orders.txt", "C:\\bank\\kontrah_orders.txt"},
      // The name also stands in a folder of the path: only the file gets the prefix.
      {"D:\\1\\1", "D:\\1\\kontrah_1"},
      {"C:orders.txt", "C:kontrah_orders.txt"},  // a drive ends a folder part too
      {"C:\\data\\", "C:\\data\\"},
      {"/data/bank/orders.txt", "kontrah_/data/bank/orders.txt"},  // not a delimiter here
#else
      {"/data/bank/orders.txt", "/data/bank/kontrah_orders.txt"},
      // The name also stands in a folder of the path: only the file gets the prefix.
      {"/data/1/1", "/data/1/kontrah_1"},
      {"/x.txt/x.txt/x.txt", "/x.txt/x.txt/kontrah_x.txt"},
      {"C:\\bank\\orders.txt", "kontrah_C:\\bank\\orders.txt"},  // not a delimiter here
      {"/data/", "/data/"},
      {"/", "/"},
#endif
  };
  for (const auto& c : cases) EXPECT_EQ(CounterpartyFileName(c.order), c.counterparty) << c.order;

  // On disk: the order file /1/1 leaves no folder kontrah_1 behind.
  std::filesystem::create_directories(dir_ / "1");
  TDEFCOM format;
  format.LoadFromXML(rtl::AnsiToWide(test::PacketOf({Payment::Domestic()})));
  const std::string orders = Name(std::string("1") + rtl::PathDelim + "1");
  format.SaveToFile(orders);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "1" / "1"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "1" / "kontrah_1"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "kontrah_1"));
  EXPECT_EQ(messages, (std::vector<std::string>{Saved(orders)}));
}

// The order file's failures are the base's messages; the counterparty file is
// attempted anyway, and its failure is raised.
TEST_F(DefcomExport, SavingFailuresAndTheirMessages) {
  const struct {
    std::string name;
    std::vector<std::string> messages;
  } cases[] = {
      {"", {std::string(kNoName)}},
      {Name("no/such/folder/orders.txt"), {WriteFailure()}},
      {Name("folder/"), {WriteFailure()}},
      {std::string("orders\0.txt", 11), {WriteFailure()}},  // a name that reaches no file
  };
  std::filesystem::create_directories(dir_ / "folder");
  for (const auto& c : cases) {
    messages.clear();
    TDEFCOM format;
    format.LoadFromXML(rtl::AnsiToWide(test::PacketOf({Payment::Domestic()})));
    EXPECT_THROW(format.SaveToFile(c.name), rtl::EStreamError) << c.name;
    EXPECT_EQ(messages, c.messages) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "no"));

  // Without a load there are no counterparty lines and no counterparty file.
  messages.clear();
  TDEFCOM unloaded;
  unloaded.SaveToFile(Name("alone.txt"));
  EXPECT_EQ(rtl::ReadFileBytes(Name("alone.txt")), "");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "kontrah_alone.txt"));
  EXPECT_EQ(messages, (std::vector<std::string>{Saved(Name("alone.txt"))}));
}

// The two files belong together: both are written whole before either
// replaces its target, so that when one cannot be written neither target
// changes, and the success message comes only when both were replaced.
TEST_F(DefcomExport, BothFilesAreReplacedOrNeither) {
  const struct {
    std::string taken;  // the target that a folder takes
    std::vector<std::string> messages;
    bool raised;  // for the export's guard, which shows the write-failure message
  } cases[] = {
      {"orders.txt", {WriteFailure()}, false},
      {"kontrah_orders.txt", {}, true},
  };
  for (const auto& c : cases) {
    for (const char* leaf : {"orders.txt", "kontrah_orders.txt"}) std::filesystem::remove_all(dir_ / leaf);
    std::filesystem::create_directory(dir_ / c.taken);
    const std::string other = c.taken == "orders.txt" ? "kontrah_orders.txt" : "orders.txt";
    rtl::WriteFileBytes(Name(other), "the old file");
    messages.clear();
    TDEFCOM format;
    format.LoadFromXML(rtl::AnsiToWide(test::PacketOf({Payment::Domestic()})));
    if (c.raised) {
      EXPECT_THROW(format.SaveToFile(Name("orders.txt")), rtl::EStreamError) << c.taken;
    } else {
      EXPECT_NO_THROW(format.SaveToFile(Name("orders.txt"))) << c.taken;
    }
    EXPECT_EQ(messages, c.messages) << c.taken;
    EXPECT_EQ(rtl::ReadFileBytes(Name(other)), "the old file") << c.taken;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2) << "a new file was left behind";
  }
}

// Saves with every format at the same moment: each in a process of its own
// on POSIX, as two hosts would, and in a thread of its own on Windows.
void SaveAtOnce(const std::vector<TDEFCOM*>& formats, const std::string& name) {
  // Messages from several exporters at once go nowhere.
  const rtl::MessageSink previous = rtl::SetMessageSink([](std::string_view) {});
#if defined(_WIN32)
  // The Windows run-time has no std::thread: the system's threads, let go together.
  struct Saver {
    TDEFCOM* format;
    const std::string* name;
    HANDLE start;
  };
  const HANDLE start = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(start, nullptr);
  std::vector<Saver> savers;
  for (TDEFCOM* format : formats) savers.push_back({format, &name, start});
  struct Thread {
    static DWORD WINAPI Save(void* argument) {
      const Saver& saver = *static_cast<Saver*>(argument);
      ::WaitForSingleObject(saver.start, INFINITE);
      try {
        saver.format->SaveToFile(*saver.name);
      } catch (...) {
        return 1;
      }
      return 0;
    }
  };
  std::vector<HANDLE> threads;
  for (Saver& saver : savers) threads.push_back(::CreateThread(nullptr, 0, &Thread::Save, &saver, 0, nullptr));
  ::SetEvent(start);
  for (const HANDLE thread : threads) {
    ASSERT_NE(thread, nullptr);
    ::WaitForSingleObject(thread, INFINITE);
    DWORD code = 1;
    ::GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 0u);
    ::CloseHandle(thread);
  }
  ::CloseHandle(start);
#else
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (TDEFCOM* format : formats) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Every child waits until the parent closes the pipe, then all save together.
      ::close(start[1]);
      char none;
      (void)!::read(start[0], &none, 1);
      try {
        format->SaveToFile(name);
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  ::close(start[0]);
  ::close(start[1]);
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
#endif
  rtl::SetMessageSink(previous);
}

// Two exports to one order file at once: whichever replaces its files last,
// its order file stands beside its own counterparty file.
TEST_F(DefcomExport, TwoExportsAtOnceLeaveOneWholePair) {
  TDEFCOM first;
  first.LoadFromXML(rtl::AnsiToWide(test::PacketOf({Payment::Domestic()})));
  TDEFCOM second;
  second.LoadFromXML(rtl::AnsiToWide(test::PacketOf({Payment::Foreign(), Payment::Domestic()})));
  const std::string orders = Name("orders.txt");
  for (int round = 0; round < 50; ++round) {
    SaveAtOnce({&first, &second}, orders);
    const std::string order = rtl::ReadFileBytes(orders);
    const TDEFCOM& last = order == first.Lines.Text() ? first : second;
    ASSERT_EQ(order, last.Lines.Text()) << "round " << round;
    ASSERT_EQ(rtl::ReadFileBytes(Name("kontrah_orders.txt")), last.Counterparties.Text()) << "round " << round;
  }
}

TEST_F(DefcomExport, ConstructionSetsTheClassesValues) {
  TDEFCOM format;
  EXPECT_TRUE(format.KeepNameLines);
  EXPECT_EQ(format.RecordSeparator, "");
  EXPECT_EQ(format.PersistTag, "DLLBankPersist-1.0");
  EXPECT_EQ(format.Counterparties.Count(), 0);
  EXPECT_EQ(format.Lines.Count(), 0);
}

}  // namespace
}  // namespace bank
