/*
 * Loading converts the wide packet to ANSI before applying it to the data set; the text-file save
 * writes its lines, then shows a message.
 */
#include "textorders/C_ExportDoBanku.h"

#include "lib/JCDS_XMLUtils.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/MessageSink.h"

namespace bank {

rtl::TClientDataSet& TExportDoBankuPersist::Data() const {
  // A writer without a data set raises here rather than dereferencing null.
  if (DataSet == nullptr) throw rtl::EDatabaseError("The writer has no data set");
  return *DataSet;
}

void TExportDoBankuPersist::LoadData(std::u16string_view XMLData) { ApplyDataSetXML(Data(), rtl::WideToAnsi(XMLData)); }

void TExportDoBankuPersist::Build() {}

void TExportDoBankuPersist::Save(std::string_view /*FileName*/) {}

void TExportDoBankuTextFile::Save(std::string_view FileName) {
  TExportDoBankuPersist::Save(FileName);
  Lines.SaveToFile(FileName);
  rtl::ShowMessage(rtl::Utf8ToAnsi("Zapisałem"));
}

}  // namespace bank
