#include "framework/C_DLLBankImportExportPersist.h"


#include "framework/D_DLLBankImportExportPersist.h"
#include "framework/ImportText.h"
#include "lib/FileCheck.h"
#include "lib/JCDS_XMLUtils.h"
#include "lib/JStrUtils.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/MessageSink.h"
#include "platform/Text.h"

namespace bank {
namespace {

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

void ShowNoFileName() { rtl::ShowMessage(rtl::Utf8ToAnsi("Nie zdefiniowano pliku do zapisu")); }

void ShowWriteFailure() {
  rtl::ShowMessage(
      rtl::Utf8ToAnsi("Wystąpił problem z zapisem do pliku - sprawdź przyczyny w systemie Parvesta WIKI."));
}

void ShowSaved(std::string_view FileName) {
  rtl::ShowMessage(rtl::Format(rtl::Utf8ToAnsi("Dane zostały zapisane do pliku\r%s"), {FileName}));
}

template <class... WholeText>
void TDLLBankImportExportPersistOf<WholeText...>::SaveToFile(std::string_view FileName) {
  if (FileName.empty()) {
    ShowNoFileName();
    return;
  }
  try {
    Lines.SaveToFile(FileName);
  } catch (...) {
    ShowWriteFailure();
    return;
  }
  ShowSaved(FileName);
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
    // The module's line list would hold the file's lines and give its text
    // back after each cleaning step; the import text makes that text in one
    // pass, and the record texts are read from it.
    bool markLineFeeds = false;
    if constexpr (kNewer) markLineFeeds = this->MarkLineFeeds == 1;
    rtl::WideString memory;
    {
      TImportText text(FileName, markLineFeeds, RecordSeparator);
      module.CdsImportExport.CreateDataSet();
      // The whole text is the same for every record: the newer variant hands
      // it to all of them.
      const std::string_view wholeText = text.Text();
      const auto count = static_cast<int64_t>(text.Count());
      const std::string refused = rtl::Utf8ToAnsi("Błędna struktura w lini %d z %d");
      size_t start = 0;
      for (int64_t i = 0; i < count; ++i) {
        // Record texts hold no CR: each ends at the CR of its CR LF.
        const size_t end = wholeText.find('\r', start);
        const std::string_view record = wholeText.substr(start, end - start);
        bool accepted;
        if constexpr (kNewer) {
          accepted = ImportLine(record, module.CdsImportExport, wholeText);
        } else {
          accepted = ImportLine(record, module.CdsImportExport);
        }
        if (!accepted && i > 0) AddErrorLine(errors, rtl::Format(refused, {i, count}));
        start = end + 2;
      }
      // Records after a NUL byte would be missing without a word.
      if (text.UnreadAfter() != 0) AddErrorLine(errors, UnreadRestText(text.UnreadAfter()));
      // The text is read: its memory goes on to hold the packet.
      memory = text.TakeMemory();
    }
    XMLData = GetDataSetXMLWide(module.CdsImportExport, std::move(memory));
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
