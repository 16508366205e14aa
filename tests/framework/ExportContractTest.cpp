/*
 * Tests the export boundary helpers. RunExport catches any thrown failure and keeps its message as
 * LastFailure until the next call, which clears it. Banner joins the plug-in's lines with a CR,
 * StoreAnsiBlock writes reference-counted ANSI blocks into the caller's variables, StoreWide and
 * CopyWide handle BSTR results, and CopyPacket refuses an empty packet.
 */
#include "framework/ExportContract.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "RaisedFailures.h"
#include "platform/Exceptions.h"

namespace {

// Reads the 32-bit reference count stored 8 bytes before an ANSI block's characters.
int32_t RefCount(const char* chars) {
  int32_t count = 0;
  std::memcpy(&count, chars - 8, 4);
  return count;
}

// Reads the 32-bit length stored 4 bytes before the characters.
int32_t Length(const char* chars) {
  int32_t length = 0;
  std::memcpy(&length, chars - 4, 4);
  return length;
}

// On Windows each failure also leaves as the continuable structured exception
// of the boundary, whose argument is the message.
TEST(ExportContract, TheGuardKeepsEveryKindOfFailureAndClearsItOnTheNextCall) {
  // Gathers the structured exceptions raised at the boundary; on other platforms none are raised.
  bank::test::RaisedFailures raised;
  const auto expectRaised = [&](const std::string& message) {
    const auto seen = raised.Take();
#if defined(_WIN32)
    ASSERT_EQ(seen.size(), 1u) << message;
    EXPECT_EQ(seen[0].code, bank::kExportFailureCode);
    EXPECT_TRUE(seen[0].continuable);
    EXPECT_EQ(seen[0].message, message);
#else
    EXPECT_TRUE(seen.empty()) << message;
#endif
  };
  bank::RunExport([] { throw rtl::EConvertError("'x' is not a valid integer value"); });
  EXPECT_EQ(bank::LastFailure(), "'x' is not a valid integer value");
  expectRaised("'x' is not a valid integer value");
  bank::RunExport([] { throw std::runtime_error("plain"); });
  EXPECT_EQ(bank::LastFailure(), "plain");
  expectRaised("plain");
  // bad_alloc, which carries no useful text, is kept under a fixed message.
  bank::RunExport([] { throw std::bad_alloc(); });
  EXPECT_EQ(bank::LastFailure(), "Out of memory");
  expectRaised("Out of memory");
  // A thrown value that is not an exception, and an exception with an empty message, both give
  // "Unknown failure".
  bank::RunExport([] { throw 42; });
  EXPECT_EQ(bank::LastFailure(), "Unknown failure");
  expectRaised("Unknown failure");
  bank::RunExport([] { throw rtl::Exception(""); });
  EXPECT_EQ(bank::LastFailure(), "Unknown failure");
  expectRaised("Unknown failure");
  // A call that succeeds clears the failure kept from the call before it.
  bank::RunExport([] {});
  EXPECT_EQ(bank::LastFailure(), "");
  EXPECT_TRUE(raised.Take().empty());
}

TEST(ExportContract, TheBannerIsTwoLinesJoinedByACarriageReturn) {
  const bank::PluginIdentity plugin{1, "X.DLL  [2010-04-02]", {}};
  const std::string banner = bank::Banner(plugin);
  ASSERT_EQ(banner.find("X.DLL  [2010-04-02]\r"), 0u);
  EXPECT_EQ(banner.find('\n'), std::string::npos);
  // Text must follow the CR, so the banner always has a second line.
  EXPECT_GT(banner.size(), std::strlen("X.DLL  [2010-04-02]\r"));
}

TEST(ExportContract, AnsiBlocksFollowTheReferenceCountRules) {
  char* info = nullptr;
  bank::StoreAnsiBlock(&info, "abc");
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info, "abc");
  EXPECT_EQ(RefCount(info), 1);
  EXPECT_EQ(Length(info), 3);
  // A second call releases the first block (freed at count zero) and stores a fresh copy.
  bank::StoreAnsiBlock(&info, "defg");
  EXPECT_STREQ(info, "defg");
  EXPECT_EQ(RefCount(info), 1);

  // A constant of the caller (count -1) is left alone.
  struct {
    int32_t refCount = -1;
    int32_t length = 5;
    char chars[6] = "const";
  } constant;
  char* variable = constant.chars;
  // The variable is pointed at a new block while the constant's count and characters stay as they
  // were.
  bank::StoreAnsiBlock(&variable, "new");
  EXPECT_EQ(constant.refCount, -1);
  EXPECT_STREQ(constant.chars, "const");
  EXPECT_STREQ(variable, "new");

  // A null variable throws instead of being written through.
  EXPECT_THROW(bank::StoreAnsiBlock(nullptr, "x"), rtl::Exception);
  // Frees every block still held, including those stored above.
  bank::ReleaseAnsiBlocks();  // the plug-in's heap goes with the library
}

TEST(ExportContract, WideResultsReplaceTheOldValue) {
  BSTR value = SysAllocStringLen(u"old", 3);
  bank::StoreWide(&value, u"new text");
  EXPECT_EQ(bank::CopyWide(value), u"new text");
  // Storing an empty text frees the old value and leaves the variable null.
  bank::StoreWide(&value, u"");
  EXPECT_EQ(value, nullptr);
  // A null BSTR reads back as an empty string.
  EXPECT_EQ(bank::CopyWide(nullptr), u"");
  EXPECT_THROW(bank::StoreWide(nullptr, u"x"), rtl::Exception);
}

// An export's packet: none at all and one of no characters are the same empty packet.
TEST(ExportContract, AnEmptyPacketIsRefused) {
  BSTR none = SysAllocStringLen(u"", 0);
  BSTR packet = SysAllocStringLen(u"<x/>", 4);
  // A null BSTR and one of length zero must both be refused with the same message.
  for (const BSTR empty : {BSTR{nullptr}, none}) {
    try {
      bank::CopyPacket(empty);
      ADD_FAILURE() << "an empty packet was taken";
    } catch (const rtl::EPacketError& e) {
      EXPECT_EQ(e.Message(), "Invalid data packet: the packet is empty");
    }
  }
  EXPECT_EQ(bank::CopyPacket(packet), u"<x/>");
  SysFreeString(none);
  SysFreeString(packet);
}

}  // namespace
