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
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return c == '\xA1' || c == '\xB1' || c == '\xAC' || c == '\xBC'; });
}

// The number of lines of a list's text: every line ends with CR LF.
int CountLines(std::string_view text) {
  int count = 0;
  for (size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++count;
  return count;
}

// Adds an error line; the same result as JoinNonEmpty with CR, without
// copying the text gathered so far for every refused record.
void AddErrorLine(std::string& errors, std::string_view line) {
  if (!errors.empty() && !line.empty()) errors += '\r';
  errors += line;
}

}  // namespace

template <class... WholeText>
TDLLBankImportExportPersistOf<WholeText...>::TDLLBankImportExportPersistOf()
    : DataSet(nullptr), PersistTag("DLLBankPersist-1.0"), ownDataSet_(std::make_unique<rtl::TClientDataSet>()) {
  DataSet = ownDataSet_.get();
}

template <class... WholeText>
TDLLBankImportExportPersistOf<WholeText...>::~TDLLBankImportExportPersistOf() = default;

template <class... WholeText>
void TDLLBankImportExportPersistOf<WholeText...>::SetDataSet(rtl::TClientDataSet* dataSet) {
  DataSet = dataSet;
}

template <class... WholeText>
void TDLLBankImportExportPersistOf<WholeText...>::LoadFromXML(std::u16string_view XMLData) {
  ApplyDataSetXML(*DataSet, rtl::WideToAnsi(XMLData));
  DataSetToList(*DataSet);
}

template <class... WholeText>
void TDLLBankImportExportPersistOf<WholeText...>::RecordToLine(rtl::TClientDataSet& /*dataSet*/, std::u16string& Line) {
  Line.clear();
}

template <class... WholeText>
void TDLLBankImportExportPersistOf<WholeText...>::DataSetToList(rtl::TClientDataSet& dataSet) {
  dataSet.First();
  Lines.Clear();
  while (!dataSet.Eof()) {
    std::u16string line;
    RecordToLine(dataSet, line);
    Lines.Add(rtl::WideToAnsi(line));
    dataSet.Next();
  }
}

void ShowWriteFailure() {
  rtl::ShowMessage(
      rtl::Utf8ToAnsi("Wystąpił problem z zapisem do pliku - sprawdź przyczyny w systemie Parvesta WIKI."));
}

template <class... WholeText>
void TDLLBankImportExportPersistOf<WholeText...>::SaveToFile(std::string_view FileName) {
  if (FileName.empty()) {
    rtl::ShowMessage(rtl::Utf8ToAnsi("Nie zdefiniowano pliku do zapisu"));
    return;
  }
  try {
    Lines.SaveToFile(FileName);
  } catch (...) {
    ShowWriteFailure();
    return;
  }
  rtl::ShowMessage(rtl::Format(rtl::Utf8ToAnsi("Dane zostały zapisane do pliku\r%s"), {FileName}));
}

template <class... WholeText>
void TDLLBankImportExportPersistOf<WholeText...>::ImportFromFile(std::string_view FileName, rtl::WideString& XMLData,
                                                                 rtl::WideString& Errors) {
  constexpr bool kNewer = sizeof...(WholeText) != 0;
  Errors.clear();
  if (!CheckFileExists(FileName)) return;

  TDDLLBankImportExportPersist module;
  std::string errors;
  try {
    // Each cleaning step sets the list's text and takes it again; the steps
    // are made on the text itself (NormalizedText gives what the list would
    // give back), and the record texts are read from the final text, in
    // which every one of them is followed by CR LF.
    using rtl::TStringList;
    std::string text = TStringList::NormalizedText(rtl::ReadFileBytes(FileName));
    if (text.find('\x01') != std::string::npos) text = TStringList::NormalizedText(rtl::RemoveChar(text, '\x01'));
    // Deleting the line feeds of a text whose lines all end in CR LF gives the
    // same lines again; marking them puts "(x)" at the start of every line
    // but the first, and adds a last line "(x)". The older variant always
    // deletes them.
    bool markLineFeeds = false;
    if constexpr (kNewer) markLineFeeds = this->MarkLineFeeds == 1 && !text.empty();
    const bool separated = !RecordSeparator.empty();
    if (markLineFeeds && !separated) text = rtl::ReplaceAll(text, "\r\n", "\r\n(x)") + "\r\n";
    // The ISO bytes are the same before and after the line ends change.
    if (LooksLikeIso88592(text)) {
      IsoToMaz(text);
      MazToWin(text);
    }
    module.CdsImportExport.CreateDataSet();
    if (separated) {
      // Every CR and LF becomes a blank: each line end of the marked text,
      // CR LF "(x)", becomes two blanks and "(x)", and its last line "(x)"
      // with its line end becomes "(x)" and two blanks.
      if (markLineFeeds) {
        text = rtl::ReplaceAll(text, "\r\n", "  (x)") + "  ";
      } else {
        std::replace(text.begin(), text.end(), '\r', ' ');
        std::replace(text.begin(), text.end(), '\n', ' ');
      }
      rtl::ReplaceInPlace(text, RecordSeparator, "\r");
      text = TStringList::NormalizedText(std::move(text));
    }

    // The whole text is the same for every record: the newer variant hands
    // it to all of them.
    const std::string_view wholeText = text;
    const int count = CountLines(wholeText);
    const std::string refused = rtl::Utf8ToAnsi("Błędna struktura w lini %d z %d");
    size_t start = 0;
    for (int i = 0; i < count; ++i) {
      const size_t end = wholeText.find("\r\n", start);
      const std::string_view record = wholeText.substr(start, end - start);
      bool accepted;
      if constexpr (kNewer) {
        accepted = ImportLine(record, module.CdsImportExport, wholeText);
      } else {
        accepted = ImportLine(record, module.CdsImportExport);
      }
      if (!accepted && i > 0) AddErrorLine(errors, rtl::Format(refused, {int64_t{i}, int64_t{count}}));
      start = end + 2;
    }
    XMLData = GetDataSetXMLWide(module.CdsImportExport);
  } catch (...) {
    Errors = rtl::AnsiToWide(errors);
    throw;
  }
  Errors = rtl::AnsiToWide(JoinNonEmpty(errors.empty() ? "" : rtl::Utf8ToAnsi("Wystąpiły błędy:"), errors, "\r"));
}

template <class... WholeText>
bool TDLLBankImportExportPersistOf<WholeText...>::ImportLine(std::string_view /*Line*/,
                                                             rtl::TClientDataSet& /*dataSet*/,
                                                             WholeText... /*wholeText*/) {
  return true;
}

template class TDLLBankImportExportPersistOf<std::string_view>;
template class TDLLBankImportExportPersistOf<>;

}  // namespace bank
