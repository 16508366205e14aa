#include "framework/C_DLLBankImportExportPersist.h"

#include <algorithm>

#include "framework/D_DLLBankImportExportPersist.h"
#include "lib/FileCheck.h"
#include "lib/JCDS_XMLUtils.h"
#include "lib/JPolish.h"
#include "lib/JStrUtils.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/MessageSink.h"
#include "platform/Text.h"

namespace bank {
namespace {

// Bytes that mark a file written in ISO 8859-2: its Ą, ą, Ź and ź, which
// Windows-1250 keeps elsewhere.
bool LooksLikeIso88592(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c == '\xA1' || c == '\xB1' || c == '\xAC' || c == '\xBC'; });
}

// Adds an error line; the same result as JoinNonEmpty with CR, without
// copying the text gathered so far for every refused record.
void AddErrorLine(std::string& errors, std::string_view line) {
  if (!errors.empty() && !line.empty()) errors += '\r';
  errors += line;
}

}  // namespace

TDLLBankImportExportPersist::TDLLBankImportExportPersist()
    : DataSet(nullptr), PersistTag("DLLBankPersist-1.0"), ownDataSet_(std::make_unique<rtl::TClientDataSet>()) {
  DataSet = ownDataSet_.get();
}

TDLLBankImportExportPersist::~TDLLBankImportExportPersist() = default;

void TDLLBankImportExportPersist::SetDataSet(rtl::TClientDataSet* dataSet) { DataSet = dataSet; }

void TDLLBankImportExportPersist::LoadFromXML(std::u16string_view XMLData) {
  ApplyDataSetXML(*DataSet, rtl::WideToAnsi(XMLData));
  DataSetToList(*DataSet);
}

void TDLLBankImportExportPersist::RecordToLine(rtl::TClientDataSet& /*dataSet*/, std::u16string& Line) { Line.clear(); }

void TDLLBankImportExportPersist::DataSetToList(rtl::TClientDataSet& dataSet) {
  dataSet.First();
  Lines.Clear();
  while (!dataSet.Eof()) {
    std::u16string line;
    RecordToLine(dataSet, line);
    Lines.Add(rtl::WideToAnsi(line));
    dataSet.Next();
  }
}

void TDLLBankImportExportPersist::SaveToFile(std::string_view FileName) {
  if (FileName.empty()) {
    rtl::ShowMessage(rtl::Utf8ToAnsi("Nie zdefiniowano pliku do zapisu"));
    return;
  }
  try {
    Lines.SaveToFile(FileName);
  } catch (...) {
    rtl::ShowMessage(
        rtl::Utf8ToAnsi("Wystąpił problem z zapisem do pliku - sprawdź przyczyny w systemie Parvesta WIKI."));
    return;
  }
  rtl::ShowMessage(rtl::Format(rtl::Utf8ToAnsi("Dane zostały zapisane do pliku\r%s"), {FileName}));
}

void TDLLBankImportExportPersist::ImportFromFile(std::string_view FileName, std::u16string& XMLData,
                                                 std::u16string& Errors) {
  Errors.clear();
  if (!CheckFileExists(FileName)) return;

  TDDLLBankImportExportPersist module;
  rtl::TStringList& lines = *module.Lines();
  std::string errors;
  try {
    // The cleaning steps work on the list's text; each one sets the text and
    // takes it again, which NormalizedText does without building the list.
    using rtl::TStringList;
    std::string text = TStringList::NormalizedText(rtl::ReadFileBytes(FileName));
    if (text.find('\x01') != std::string::npos) text = TStringList::NormalizedText(rtl::RemoveChar(text, '\x01'));
    // The text ends every line with CR LF, so deleting the line feeds would
    // give the same lines again; marking them adds "(x)" to every line but the first.
    if (MarkLineFeeds == 1) text = TStringList::NormalizedText(rtl::ReplaceAll(text, "\n", "(x)"));
    if (LooksLikeIso88592(text)) {
      IsoToMaz(text);
      MazToWin(text);
    }
    module.CdsImportExport.CreateDataSet();
    if (!RecordSeparator.empty()) {
      std::replace(text.begin(), text.end(), '\r', ' ');
      std::replace(text.begin(), text.end(), '\n', ' ');
      text = rtl::ReplaceAll(text, RecordSeparator, "\r");
    }
    lines.SetText(text);

    // The list does not change while the records are parsed, so its text is
    // made once for all of them.
    const int count = lines.Count();
    const std::u16string wholeText = rtl::AnsiToWide(lines.Text());
    const std::string refused = rtl::Utf8ToAnsi("Błędna struktura w lini %d z %d");
    for (int i = 0; i < count; ++i) {
      const std::u16string line = rtl::AnsiToWide(lines[i]);
      if (!ImportLine(line, module.CdsImportExport, wholeText) && i > 0)
        AddErrorLine(errors, rtl::Format(refused, {int64_t{i}, int64_t{count}}));
    }
    XMLData = rtl::AnsiToWide(GetDataSetXML(module.CdsImportExport));
  } catch (...) {
    Errors = rtl::AnsiToWide(errors);
    throw;
  }
  Errors = rtl::AnsiToWide(JoinNonEmpty(errors.empty() ? "" : rtl::Utf8ToAnsi("Wystąpiły błędy:"), errors, "\r"));
}

bool TDLLBankImportExportPersist::ImportLine(std::u16string_view /*Line*/, rtl::TClientDataSet& /*dataSet*/,
                                             std::u16string_view /*WholeText*/) {
  return true;
}

}  // namespace bank
