// The exports' shared state: each call makes the data module and frees it,
// however the call ends.
#include "textorders/ProjectUnit.h"

#include <gtest/gtest.h>

#include "FailureMessage.h"
#include "lib/JPolish.h"
#include "platform/MessageSink.h"

namespace bank {
namespace {

TEST(ProjectUnit, EveryCallLeavesNoDataModule) {
  BuildCodePageTables();
  const rtl::MessageSink previous = rtl::SetMessageSink([](std::string_view) {});
  BSTR missing = SysAllocStringLen(u"/no/such/file.txt", 17);
  BSTR packet = nullptr;
  EXPECT_EQ(test::FailureMessage([&] { ImportStatement(missing, true, &packet); }), "Cannot open file /no/such/file.txt");
  EXPECT_EQ(D_Modul, nullptr);
  EXPECT_EQ(packet, nullptr);
  EXPECT_EQ(test::FailureMessage([&] { WriteOrders(nullptr, missing); }),
            "Invalid data packet: the packet is empty");
  EXPECT_EQ(D_Modul, nullptr);
  EXPECT_EQ(test::FailureMessage([&] { ImportStatement(missing, false, nullptr); }),
            "The result variable XMLData is missing");
  EXPECT_EQ(D_Modul, nullptr);

  // A data module that is there already stays: the import did not make it.
  D_Modul = std::make_unique<TD_Modul>();
  const TD_Modul* before = D_Modul.get();
  test::FailureMessage([&] { ImportStatement(missing, false, &packet); });
  EXPECT_EQ(D_Modul.get(), before);
  D_Modul.reset();
  SysFreeString(missing);
  rtl::SetMessageSink(previous);
}

}  // namespace
}  // namespace bank
