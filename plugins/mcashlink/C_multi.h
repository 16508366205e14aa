// The payment exchange's format class. Payments go out as Elixir-O lines
// when the first one is in PLN, otherwise as a file of SWIFT MT100 messages
// behind a control header; Elixir-O lines from the bank come back in as
// transfer records.
#pragma once

#include <string>
#include <string_view>

#include "framework/C_DLLBankImportExportPersist.h"
#include "platform/ClientDataSet.h"

namespace bank {

class TMultiCash : public TDLLBankImportExportPersist {
 public:
  // KeepNameLines on, ForeignViaElixir off, RecordSeparator empty.
  TMultiCash();

  // Fills Lines from every record. The first record's WalutaStr (empty
  // counts as "PLN", compared exactly) decides the layout of the whole file:
  // one Elixir-O line per record for PLN; otherwise the control header
  // (:01: to :05:, :07:, the clock read for each of :01: and :07:) and one
  // MT100 message per record, or, with ForeignViaElixir on, Elixir-O lines
  // with the foreign-currency extension and no header.
  void DataSetToList(rtl::TClientDataSet& dataSet) override;
  // One record text of an import: an Elixir-O line while RecordSeparator is
  // empty (always, in this deliverable), otherwise a statement chunk.
  bool ImportLine(std::string_view Line, rtl::TClientDataSet& dataSet, std::string_view WholeText) override;

  // The Elixir-O line of the current record, with this object's KeepNameLines.
  std::string BuildElixirLine(rtl::TClientDataSet& dataSet, bool foreignCurrency) const;
  // The MT100 message of the current record: its text lines joined by CR LF,
  // the last one ("-}$") without a line end. The record is not moved.
  std::string BuildSwiftMessage(rtl::TClientDataSet& dataSet) const;
  // A header line ("999," at position 1 or 2) sets HeaderDate; a payment
  // line (the "51" or "54" classification followed by another field)
  // appends and posts one record; a line of up to four characters is passed
  // over; any other line is refused (false). A payment line whose date or
  // amount does not convert raises rtl::EConvertError.
  bool ImportElixirLine(std::string_view Line, rtl::TClientDataSet& dataSet);
  // A chunk of an MT940 statement cut at RecordSeparator: a credit entry
  // ("CN") becomes a record; other chunks are accepted or refused without one.
  bool ImportStatementChunk(std::string_view Line, rtl::TClientDataSet& dataSet) const;

  // YYYYMMDD of the last header line read; when set, it is the date of every
  // payment line read after it.
  std::string HeaderDate;
  // On: a non-PLN export is written as Elixir-O lines instead of MT100 messages.
  bool ForeignViaElixir = false;

 private:
  // The six items of the MT100 file's control header, into Lines; sum is
  // the signed sum of all amounts.
  void AddControlHeader(rtl::TClientDataSet& dataSet, double sum);
};

// The account with every blank and then every "-" removed.
std::string StripAccount(std::string_view Account);

}  // namespace bank
