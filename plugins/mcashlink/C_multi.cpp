/*
 * TMultiCash's set-up, export and import dispatch. DataSetToList makes two passes: first it sums
 * every amount, then it rewinds and writes every record in the one layout chosen from the first
 * record's currency. ImportLine picks the Elixir-O reader or the statement-chunk reader by whether
 * RecordSeparator is empty.
 */
#include "mcashlink/C_multi.h"

#include "formats/ElixirLine.h"

namespace bank {

TMultiCash::TMultiCash() {
  KeepNameLines = true;
  ForeignViaElixir = false;
  // An empty separator makes ImportLine read Elixir-O lines.
  RecordSeparator.clear();
}

void TMultiCash::DataSetToList(rtl::TClientDataSet& dataSet) {
  // The header needs the total before any line is written, hence the separate first pass.
  double sum = 0;
  dataSet.First();
  while (!dataSet.Eof()) {
    sum += dataSet.FieldByName("CPozostalo").AsFloat();
    dataSet.Next();
  }

  // Rewind: the summing pass left the set at Eof.
  dataSet.First();
  Lines.Clear();
  // One currency for the whole file, the first record's, compared as the
  // bank's code is written: "pln" or " PLN" is not PLN.
  std::string currency = dataSet.FieldByName("WalutaStr").AsString();
  if (currency.empty()) currency = "PLN";
  const bool domestic = currency == "PLN";
  if (!domestic && !ForeignViaElixir) AddControlHeader(dataSet, sum);

  while (!dataSet.Eof()) {
    if (domestic)
      Lines.Add(BuildElixirLine(dataSet, false));
    else if (ForeignViaElixir)
      Lines.Add(BuildElixirLine(dataSet, true));
    else
      Lines.Add(BuildSwiftMessage(dataSet));
    dataSet.Next();
  }
}

std::string TMultiCash::BuildElixirLine(rtl::TClientDataSet& dataSet, bool foreignCurrency) const {
  return bank::BuildElixirLine(dataSet, foreignCurrency, KeepNameLines);
}

bool TMultiCash::ImportLine(std::string_view Line, rtl::TClientDataSet& dataSet, std::string_view /*WholeText*/) {
  if (RecordSeparator.empty()) return ImportElixirLine(Line, dataSet);
  return ImportStatementChunk(Line, dataSet);
}

}  // namespace bank
