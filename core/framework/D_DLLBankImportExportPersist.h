// The import data module: the transfer data set CdsImportExport with its 25
// persistent field definitions (the host data contract), and the line list
// that holds the file being imported. One module lives for one import call.
#pragma once

#include <memory>

#include "platform/ClientDataSet.h"
#include "platform/StringList.h"

namespace bank {

class TDDLLBankImportExportPersist {
 public:
  // Defines the 25 fields of CdsImportExport, which stays closed without a
  // table, then runs DataModuleCreate.
  TDDLLBankImportExportPersist();
  // Runs DataModuleDestroy; the data set goes with the module.
  ~TDDLLBankImportExportPersist();
  TDDLLBankImportExportPersist(const TDDLLBankImportExportPersist&) = delete;
  TDDLLBankImportExportPersist& operator=(const TDDLLBankImportExportPersist&) = delete;

  // Creates Lines, empty.
  void DataModuleCreate();
  // Frees Lines.
  void DataModuleDestroy();

  // The lines of the file being imported; null once DataModuleDestroy ran.
  rtl::TStringList* Lines() const { return lines_.get(); }

  rtl::TClientDataSet CdsImportExport;

 private:
  std::unique_ptr<rtl::TStringList> lines_;
};

}  // namespace bank
