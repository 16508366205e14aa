// The MT940 statement reader: one transfer record for each statement line,
// that is for each ":61:" entry together with its ":86:" information text.
//
// The import pipeline cuts the file before every ":61:" (RecordSeparator)
// with the line feeds marked as "(x)", and hands each record text to
// ImportLine; ImportStatementLine parses it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/C_DLLBankImportExportPersist.h"
#include "platform/ClientDataSet.h"
#include "platform/DateTime.h"

namespace bank {

// The statement number shown in the records' remarks: the first one that a
// record text of the current import holds. Every import starts without one.
extern std::string StatementNo;

class TMT940 : public TDLLBankImportExportPersist {
 public:
  // KeepNameLines on, RecordSeparator empty, no statement date.
  TMT940();
  ~TMT940() override;

  // One Elixir-O line per record (the builder without the foreign-currency switch).
  void DataSetToList(rtl::TClientDataSet& dataSet) override;
  // Marks line feeds, starts without a statement number, then runs the pipeline.
  void ImportFromFile(std::string_view FileName, rtl::WideString& XMLData, rtl::WideString& Errors) override;
  // ImportStatementLine.
  bool ImportLine(std::string_view Line, rtl::TClientDataSet& dataSet, std::string_view WholeText) override;

  // Parses one record text and appends and posts its record. True when the
  // text was accepted, with or without a record; false when it was refused,
  // and then no record is left behind. Conversion errors of the dates and the
  // counterparty identifier are not caught: they end the import.
  bool ImportStatementLine(std::string_view Line, rtl::TClientDataSet& dataSet, std::string_view WholeText);

  // The first of '^', '~', '<' and '>' that occurs in Text; empty when none does.
  std::string_view DetectSubfieldSeparator(std::string_view Text) const;

  // The date of the statement's balance (0 = none seen yet): the payment date
  // of every record once it is set. It stays for the following record texts.
  rtl::TDateTime StatementDate = 0;

 private:
  struct LineParse;  // the working values of one parse (C_Mt94xParse.h)

  // The fields that a parse writes.
  struct RecordFields {
    rtl::TField* dataplatnosci = nullptr;
    rtl::TField* HT_Uwagi = nullptr;
    rtl::TField* kontrIDN = nullptr;
    rtl::TField* kontrahNrKonta = nullptr;
    rtl::TField* Kwota = nullptr;
    rtl::TField* nrdokfin = nullptr;
    rtl::TField* info = nullptr;
    rtl::TField* kontrahnazwa = nullptr;
  };
  // The data set's fields by name. Inside an import they stay the same for
  // every record text and are looked up once.
  const RecordFields& FieldsOf(rtl::TClientDataSet& dataSet);

  // The account steps and the title steps of the parse.
  void ReadCounterpartyAccount(LineParse& parse) const;
  void ReadTitleAndName(LineParse& parse) const;

  // The closing balance date window of the whole text; null when it has no
  // ":62F:". The whole text is the same for every record text of one import,
  // so inside ImportFromFile it is looked up once; outside an import, on every call.
  const std::string* ClosingBalanceWindow(std::string_view WholeText);
  // The date of that window, read once for each window.
  rtl::TDateTime ClosingBalanceDate();
  // Step 1's record text: the separator and the line, from code page 852
  // to 1250, into text.
  void RecordTextFrom852(std::string_view separator, std::string_view line, std::string& text);
  // The remarks of a record: the statement number without its "(x)" markers.
  const std::string& Remarks();

  // What stays the same for all record texts of one import.
  bool importing_ = false;
  const char* closingFor_ = nullptr;
  size_t closingForSize_ = 0;
  bool closingFound_ = false;
  std::string closingWindow_;
  bool closingDateRead_ = false;
  rtl::TDateTime closingDate_ = 0;
  std::string remarksFor_;
  std::string remarks_;
  bool remarksMade_ = false;
  // The working values of a parse, kept with their room for the next one.
  std::unique_ptr<LineParse> parse_;
  rtl::TClientDataSet* fieldsOf_ = nullptr;
  RecordFields fields_;
  // Code page 852 to 1250 for every byte: the two tables of ConvertCodePage
  // from "lat" to "win" in one, built on first use.
  std::string latToWin_;
};

}  // namespace bank
