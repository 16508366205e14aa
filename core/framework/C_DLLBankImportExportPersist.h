// The base class of the format classes: the generic half of both jobs.
//
// Export: the host's packet goes into DataSet, DataSetToList turns each
// record into a line of Lines, SaveToFile writes Lines and tells the user.
// Import: ImportFromFile reads a text file, cleans it, repairs its code page,
// cuts it into record texts, hands each one to ImportLine and returns the
// records as a packet together with the list of refused record texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ClientDataSet.h"
#include "platform/StringList.h"

namespace bank {

class TDLLBankImportExportPersist {
 public:
  // Create: an empty Lines and an empty, closed DataSet without fields.
  TDLLBankImportExportPersist();
  // Destroy: frees Lines, then the data set this object created.
  virtual ~TDLLBankImportExportPersist();
  TDLLBankImportExportPersist(const TDLLBankImportExportPersist&) = delete;
  TDLLBankImportExportPersist& operator=(const TDLLBankImportExportPersist&) = delete;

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
  virtual void ImportFromFile(std::string_view FileName, std::u16string& XMLData, std::u16string& Errors);
  // Parses one record text and appends its record; false when the text is
  // not a valid record. WholeText is the whole text being imported. This
  // class accepts every text and appends nothing. Both texts are 8-bit: every
  // byte survives the system code page both ways, so the wide strings that
  // the record texts were once passed as would change nothing but the cost.
  virtual bool ImportLine(std::string_view Line, rtl::TClientDataSet& dataSet, std::string_view WholeText);

  // Members, in declaration order.
  rtl::TClientDataSet* DataSet;
  rtl::TStringList Lines;
  std::string PersistTag;
  bool KeepNameLines = false;
  std::string RecordSeparator;
  int32_t AccountLookupMode = 0;
  uint8_t MarkLineFeeds = 0;

 private:
  std::unique_ptr<rtl::TClientDataSet> ownDataSet_;
};

}  // namespace bank
