/*
 * Runs the two exported operations on the shared data module D_Modul. Each call creates the module
 * when none exists and frees it on return, but leaves one made by an outer call alone. The export
 * loads, builds and saves in that order.
 */
#include "textorders/ProjectUnit.h"

#include <string>

#include "framework/ExportContract.h"
#include "textorders/OrderLine.h"

namespace bank {

std::unique_ptr<TD_Modul> D_Modul;

namespace {

// Frees the data module when the call that made it ends.
class DataModuleOfCall {
 public:
  DataModuleOfCall() : created_(D_Modul == nullptr) {
    if (created_) D_Modul = std::make_unique<TD_Modul>();
  }
  DataModuleOfCall(const DataModuleOfCall&) = delete;
  DataModuleOfCall& operator=(const DataModuleOfCall&) = delete;
  ~DataModuleOfCall() {
    if (created_) D_Modul.reset();
  }
  TD_Modul* operator->() const { return D_Modul.get(); }

 private:
  bool created_;
};

}  // namespace

void WriteOrders(BSTR XMLData, BSTR FileName) {
  const DataModuleOfCall module;
  // Declared after the module, so freed before it.
  TExportDoBankutextorders writer;
  writer.SetDataSet(&module->cdsData);
  writer.LoadData(CopyPacket(XMLData));
  writer.Build();
  writer.Save(CopyFileName(FileName));
}

void ImportStatement(BSTR FileName, bool Flag, BSTR* XMLData) {
  // Checked before the module is made, so a missing out-variable creates no data module.
  RequireVariable(XMLData, "XMLData");
  const DataModuleOfCall module;
  std::u16string packet;
  module->ImportBankFile(CopyFileName(FileName), Flag, packet);
  StoreWide(XMLData, packet);
}

}  // namespace bank
