// The small export framework of the quoted-field plug-in: a writer holds the
// client data set of the host's payments and runs three steps, load the
// packet, build the output, save it. The text-file writer keeps its output as
// lines and writes them to a file.
#pragma once

#include <string_view>

#include "platform/ClientDataSet.h"
#include "platform/StringList.h"

namespace bank {

class TExportDoBankuPersist {
 public:
  TExportDoBankuPersist() = default;
  virtual ~TExportDoBankuPersist() = default;
  TExportDoBankuPersist(const TExportDoBankuPersist&) = delete;
  TExportDoBankuPersist& operator=(const TExportDoBankuPersist&) = delete;

  // The data set stays its owner's: the writer never frees it.
  void SetDataSet(rtl::TClientDataSet* dataSet) { DataSet = dataSet; }

  // The virtual steps, in slot order; the caller runs them in this order.

  // Loads the packet (a wide string, as the host passes it) into DataSet; an
  // empty packet loads nothing and leaves the data set as it was.
  virtual void LoadData(std::u16string_view XMLData);
  // Builds the output from DataSet; nothing in this class.
  virtual void Build();
  // Saves the output under the 1250 file name; nothing in this class.
  virtual void Save(std::string_view FileName);

  rtl::TClientDataSet* DataSet = nullptr;

 protected:
  // DataSet, which a writer cannot work without.
  rtl::TClientDataSet& Data() const;
};

class TExportDoBankuTextFile : public TExportDoBankuPersist {
 public:
  // Writes Lines, each followed by CR LF, replacing the file; then tells the
  // user "Zapisałem". A file that cannot be written raises, and then nothing
  // is shown.
  void Save(std::string_view FileName) override;

  // The output lines, 1250 bytes or the output code page's.
  rtl::TStringList Lines;
};

}  // namespace bank
