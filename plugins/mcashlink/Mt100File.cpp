// The foreign-currency file of TMultiCash: a control header, then one SWIFT
// MT100 message per payment.
#include <array>
#include <cmath>

#include "formats/AmountField.h"
#include "formats/ElixirLine.h"
#include "formats/StatementText.h"
#include "lib/DataSetGuards.h"
#include "lib/JPolish.h"
#include "lib/JStrUtils.h"
#include "lib/Rounding.h"
#include "mcashlink/C_multi.h"
#include "platform/Convert.h"
#include "platform/DateTime.h"
#include "platform/Text.h"

namespace bank {
namespace {

// The bank identifiers of the message's basic header are 12 characters, filled with "x".
constexpr int kBankCodeLength = 12;
constexpr std::string_view kLineEnd = "\r\n";

// Line 1 after its tag, then lines 2 to 4 where they are not empty, each
// on a text line of its own.
void AppendWrapped(std::string& message, std::string_view tag, const WrappedText& wrapped) {
  message.append(tag).append(wrapped[0]);
  for (size_t i = 1; i < wrapped.size(); ++i)
    if (!wrapped[i].empty()) message.append(kLineEnd).append(wrapped[i]);
}

// The ordering party as one text: name, address, postal code and city,
// read in this order and joined by blanks.
std::string OrderingParty(rtl::TClientDataSet& dataSet) {
  std::string text = FieldText(dataSet, "NaszaNazwa");
  for (std::string_view field : {"NaszAdres", "NaszZipCode", "NaszeMiasto"}) {
    text += ' ';
    text += FieldText(dataSet, field);
  }
  return text;
}

// An amount of the file without its sign, two decimals, the regional decimal
// separator. The layout gives amounts no width, but an infinity or no number
// has no digits to write (a sum of amounts near the largest double becomes
// one): refused.
std::string AmountText(std::string_view what, double amount) {
  CheckAmountFinite(what, amount);
  return rtl::FormatFloat("##0.00", std::fabs(amount));
}

// A message amount: always a decimal comma.
std::string MessageAmount(double amount) { return rtl::ReplaceAll(AmountText("amount", amount), ".", ","); }

}  // namespace

std::string StripAccount(std::string_view Account) { return rtl::RemoveChar(rtl::RemoveChar(Account, ' '), '-'); }

void TMultiCash::AddControlHeader(rtl::TClientDataSet& dataSet, double sum) {
  Lines.Add(":01:REF" + rtl::FormatDateTime("yymmddhhnnss", rtl::Now()));
  // The control sum keeps the regional decimal separator, unlike the messages' amounts.
  Lines.Add(":02:" + AmountText("control sum", RoundToPlaces(2, sum)));
  Lines.Add(":03:" + rtl::IntToStr(dataSet.RecordCount()));
  Lines.Add(":04:");

  const WrappedText lines = WrapBlock(rtl::RemoveChar(PolishToAscii(OrderingParty(dataSet)), '"'));
  // Every line of the item ends with its own CR LF, so the file shows an
  // empty line before :07:.
  std::string item = ":05:";
  item += lines[0];
  item += kLineEnd;
  for (size_t i = 1; i < lines.size(); ++i)
    if (!lines[i].empty()) item.append(lines[i]).append(kLineEnd);
  Lines.Add(std::move(item));

  Lines.Add(":07:" + rtl::FormatDateTime("yymmddhh", rtl::Now()) + ".PLA");
}

std::string TMultiCash::BuildSwiftMessage(rtl::TClientDataSet& dataSet) const {
  // One statement per field read, in the order the fields are read: the
  // first missing one is the one reported.
  const std::string orderingBank = FitRight(BankSortCode(FieldText(dataSet, "NaszeKonto")), kBankCodeLength, 'x');
  const std::string receiver = FitRight(FieldText(dataSet, "swift"), kBankCodeLength, 'x');
  std::string currency(rtl::Copy(FieldText(dataSet, "WalutaStr"), 1, 3));
  if (currency.empty()) currency = "PLN";
  const rtl::TDateTime date = dataSet.FieldByName("dataplatnosci").AsDateTime();
  const std::string amount = MessageAmount(dataSet.FieldByName("CPozostalo").AsFloat());
  const WrappedText ordering = WrapBlock(rtl::RemoveChar(PolishToAscii(OrderingParty(dataSet) + ' '), '"'));
  std::string orderingAccount = StripAccount(FieldText(dataSet, "NaszeKonto"));
  if (const size_t pl = orderingAccount.find("PL"); pl != std::string::npos) orderingAccount.erase(pl, 2);
  const std::string secondAmount = MessageAmount(dataSet.FieldByName("CPozostalo").AsFloat());
  std::string bankCountry = FieldText(dataSet, "ISOKrajBanku");
  if (bankCountry.empty()) bankCountry = "PL";
  const std::string country = FieldText(dataSet, "ISOKraju");
  const std::string bic = FieldText(dataSet, "SWIFTKlienta");
  const std::string beneficiaryAccount = StripAccount(FieldText(dataSet, "kontrahbankkonto"));
  // The beneficiary keeps its Polish letters; the postal code is not part of it.
  const WrappedText beneficiary = [&] {
    std::string text = FieldText(dataSet, "kontrahnazwa");
    text += ' ';
    text += FieldText(dataSet, "kontrahulica");
    text += ' ';
    text += FieldText(dataSet, "kontrahNazwaMiasta");
    return WrapBlock(rtl::RemoveChar(text, '"'));
  }();
  const WrappedText title = WrapBlock(rtl::RemoveChar(PolishToAscii(FieldText(dataSet, "nrdokfin")), '"'));
  std::string charges = FieldText(dataSet, "OplatyKosztow");
  if (charges.empty()) charges = "BN1";

  std::string message;
  message.reserve(640);
  message.append("{1:F01").append(orderingBank).append("0001000001}{2:I100").append(receiver).append("N1}{4:");
  message.append(kLineEnd).append(":20:REFERENCJE");
  message.append(kLineEnd).append(":32A:").append(rtl::FormatDateTime("yymmdd", date)).append(currency).append(amount);
  message.append(kLineEnd);
  AppendWrapped(message, ":50:", ordering);
  message.append(kLineEnd).append(":52D:").append(orderingAccount);
  message.append(kLineEnd).append(orderingAccount);
  message.append(kLineEnd).append(currency).append(secondAmount);
  message.append(kLineEnd).append("A60").append(12, ' ').append(country).append(" ").append(bankCountry);
  message.append(kLineEnd).append(":57A:").append(bic);
  message.append(kLineEnd).append(":59:/").append(beneficiaryAccount);
  message.append(kLineEnd);
  AppendWrapped(message, "", beneficiary);
  message.append(kLineEnd);
  AppendWrapped(message, ":70:", title);
  message.append(kLineEnd).append(":71A:").append(charges);
  message.append(kLineEnd).append(":72:00 00 00 00");
  message.append(kLineEnd);  // an empty text line
  message.append(kLineEnd).append("-}$");
  return message;
}

}  // namespace bank
