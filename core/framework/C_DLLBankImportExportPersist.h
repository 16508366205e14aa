// The base class of the format classes: the generic half of both jobs.
//
// Export: the host's packet goes into DataSet, DataSetToList turns each
// record into a line of Lines, SaveToFile writes Lines and tells the user.
// Import: ImportFromFile reads a text file, cleans it, repairs its code page,
// cuts it into record texts, hands each one to ImportLine and returns the
// records as a packet together with the list of refused record texts.
//
// The class comes in two variants, written once:
// - TDLLBankImportExportPersist, the newer one: its ImportLine also gets the
//   whole text being imported, and its MarkLineFeeds flag decides whether the
//   import marks line feeds as "(x)" or removes them;
// - older::TDLLBankImportExportPersist: its ImportLine sees its own record
//   text alone, it has no MarkLineFeeds, and its import always removes line
//   feeds.
// Everything else is the same code. A format class that serves both variants
// is a template over the same arguments (see TDEFCOMOf).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/ClientDataSet.h"
#include "platform/StringList.h"
#include "platform/WideString.h"

namespace bank {

// The line-feed flag, which only the newer variant has.
template <bool Newer>
struct LineFeedMarking {};
template <>
struct LineFeedMarking<true> {
  // Import: 1 = every line feed of the loaded text becomes "(x)"; any other
  // value = every line feed is removed.
  uint8_t MarkLineFeeds = 0;
};

// WholeText... is what ImportLine gets beside the record text: one
// std::string_view, the whole text being imported, in the newer variant;
// nothing in the older one.
template <class... WholeText>
class TDLLBankImportExportPersistOf : public LineFeedMarking<sizeof...(WholeText) != 0> {
  static_assert(sizeof...(WholeText) == 0 ||
                    (sizeof...(WholeText) == 1 && (std::is_same_v<WholeText, std::string_view> && ...)),
                "the base class has two variants: <> and <std::string_view>");

 public:
  // Create: an empty Lines and an empty, closed DataSet without fields.
  TDLLBankImportExportPersistOf();
  // Destroy: frees Lines, then the data set this object created.
  virtual ~TDLLBankImportExportPersistOf();
  TDLLBankImportExportPersistOf(const TDLLBankImportExportPersistOf&) = delete;
  TDLLBankImportExportPersistOf& operator=(const TDLLBankImportExportPersistOf&) = delete;

  // The virtual operations, in slot order (Create and Destroy are the
  // constructor and the destructor).

  // Makes dataSet the working data set. It stays its owner's: this object
  // frees only the data set it created itself.
  virtual void SetDataSet(rtl::TClientDataSet* dataSet);
  // Loads the packet into DataSet (an empty packet leaves it closed), then DataSetToList.
  virtual void LoadFromXML(std::u16string_view XMLData);
  // The line of the current record; empty in this class.
  virtual void RecordToLine(rtl::TClientDataSet& dataSet, std::u16string& Line);
  // The export loop: one RecordToLine per record into Lines.
  virtual void DataSetToList(rtl::TClientDataSet& dataSet);
  // Writes Lines and tells the user the outcome; raises nothing.
  virtual void SaveToFile(std::string_view FileName);
  // The import pipeline. XMLData is set only once the packet is ready;
  // Errors gets the refused record texts, also when an exception ends the import.
  virtual void ImportFromFile(std::string_view FileName, rtl::WideString& XMLData, rtl::WideString& Errors);
  // Parses one record text and appends its record; false when the text is
  // not a valid record. In the newer variant it also gets the whole text
  // being imported. This class accepts every text and appends nothing. The
  // texts are 8-bit: every byte survives the system code page both ways, so
  // the wide strings that the record texts were once passed as would change
  // nothing but the cost.
  virtual bool ImportLine(std::string_view Line, rtl::TClientDataSet& dataSet, WholeText... wholeText);

  // Members, in declaration order (the newer variant's MarkLineFeeds comes
  // from LineFeedMarking).
  rtl::TClientDataSet* DataSet;
  rtl::TStringList Lines;
  std::string PersistTag;
  bool KeepNameLines = false;
  std::string RecordSeparator;
  int32_t AccountLookupMode = 0;

 private:
  std::unique_ptr<rtl::TClientDataSet> ownDataSet_;
};

// Both variants are built once, in the base class's own unit.
extern template class TDLLBankImportExportPersistOf<std::string_view>;
extern template class TDLLBankImportExportPersistOf<>;

using TDLLBankImportExportPersist = TDLLBankImportExportPersistOf<std::string_view>;

namespace older {
using TDLLBankImportExportPersist = TDLLBankImportExportPersistOf<>;
}  // namespace older

// The file messages of SaveToFile: no file name given, an output file that
// could not be written, and the data saved to the named file.
void ShowNoFileName();
void ShowWriteFailure();
void ShowSaved(std::string_view FileName);

}  // namespace bank
