// Payments as a host sends them to the payment exchange, for the tests of
// TMultiCash: a typical domestic or foreign payment, changed per case, put
// into the host's data packet.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"

namespace bank::test {

// A payment: texts in UTF-8 by field name.
struct Payment {
  double amount = 1234.56;
  std::optional<rtl::TDateTime> date = rtl::EncodeDate(2024, 1, 31);
  std::map<std::string, std::string> texts;

  // A domestic payment in PLN.
  static Payment Domestic();
  // A payment in EUR to a German bank.
  static Payment Foreign();
};

// The fields a host's packet declares: the 25 transfer fields and the
// packet-only ones, leaving out those named (without regard to case).
void DefinePacketFields(rtl::TClientDataSet& dataSet, const std::vector<std::string>& without = {});
// Appends the payment, setting only the fields the data set has.
void AppendPayment(rtl::TClientDataSet& dataSet, const Payment& payment);
// The host's packet (1250 text) of the payments.
std::string PacketOf(const std::vector<Payment>& payments, const std::vector<std::string>& without = {});

// The Elixir-O line that Payment::Domestic() gives.
inline constexpr std::string_view kDomesticLine =
    R"(110,20240131,123456,10901014,0,"PL61109010140000071219812874","27114020040000300201355387",)"
    R"("FIRMA ABC   ||ul. Dluga 5|00-950 Warszawa","Jan Kowalski, ul. Polna 1, 00-001|Warszawa   ||",)"
    R"(0,11402004,"FV 12/2007  |||","","","51")";

// The MT100 message that Payment::Foreign() gives (1250 bytes), without a
// line end after its last text line.
std::string ForeignMessage();

}  // namespace bank::test
