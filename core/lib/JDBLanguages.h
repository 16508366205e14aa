// The data-set translation service and the screen-cursor service, both
// installed when the library loads.
//
// TAppLanguagesDBPersist keeps translations as rows of a data set that a
// descendant attaches through InitDataSet; this class attaches none, so as
// installed it knows no translation, as the default service. A row holds
// the columns "GUID", "context", "from_lang", "to_lang", "fromstr" and
// "tostr", all read and written as text, and is found by "to_lang",
// "context" and "fromstr".
#pragma once

#include <cstdint>
#include <string>

#include "lib/JClasses.h"
#include "platform/ClientDataSet.h"
#include "platform/Interfaces.h"

namespace bank {

class TAppLanguagesDBPersist : public TAppLanguagesPersist {
 public:
  std::string_view ClassName() const override { return "TAppLanguagesDBPersist"; }
  // The base's, then InitDataSet.
  void AfterConstruction() override;
  rtl::TClientDataSet* GetDataSet() override { return DataSet; }

  // True when a data set is attached, asking InitDataSet for one first.
  virtual bool EnsureDataSet();
  // Where a descendant attaches its data set; this class attaches none.
  virtual void InitDataSet();

 protected:
  // Without a data set each does what the default service does. With one,
  // the data set's errors reach the caller; a row that an error interrupts
  // is given up rather than left half written.
  //
  // FindTranslation looks for Text with every apostrophe as a backquote,
  // first with letter case significant and then without; a row found
  // becomes the current row, which GetTranslation and UpdateTranslation use.
  bool FindTranslation(const std::u16string& Text, const std::u16string& Lang, const std::u16string& Context) override;
  bool GetTranslation(const std::u16string& Text, const std::u16string& Lang, std::u16string& Translation,
                      const std::u16string& Context) override;
  bool UpdateTranslation(const std::u16string& Text, const std::u16string& Lang, const std::u16string& Translation,
                         const std::u16string& Context) override;
  // A new row with a new GUID and Text as it is, apostrophes included.
  bool AddTranslation(const std::u16string& Text, const std::u16string& Lang, const std::u16string& Translation,
                      const std::u16string& Context) override;

  rtl::TClientDataSet* DataSet = nullptr;  // not owned
};

// The column names other than "GUID"; filled at load, emptied at unload.
struct TTranslationFields {
  std::string Context;   // "context"
  std::string FromLang;  // "from_lang"
  std::string ToLang;    // "to_lang"
  std::string FromText;  // "fromstr"
  std::string ToText;    // "tostr"
};
TTranslationFields& TranslationFields();

// The screen-cursor service; nothing in the system calls it.
class IDBScreenCursor : public virtual rtl::IInterface {
 public:
  static constexpr rtl::TGUID IID = rtl::GuidFromText("{11140680-248E-11D7-B676-00304F0902E2}");
  virtual int32_t CurrentCursor() = 0;
  virtual void BeginWait() = 0;
  virtual void EndWait() = 0;
  virtual void SaveCursor() = 0;
  virtual void RestoreCursor() = 0;
  virtual void ResetCursor() = 0;

 protected:
  ~IDBScreenCursor() = default;
};

// A screen cursor that never changes: 0 for the cursor, nothing else done.
class TDBScreenCursorPersist : public rtl::TInterfacedObject, public IDBScreenCursor {
 public:
  std::string_view ClassName() const override { return "TDBScreenCursorPersist"; }
  bool GetInterface(const rtl::TGUID& iid, void** obj) override;
  int32_t CurrentCursor() override { return 0; }
  void BeginWait() override {}
  void EndWait() override {}
  void SaveCursor() override {}
  void RestoreCursor() override {}
  void ResetCursor() override {}
};

extern rtl::IntfRef<IDBScreenCursor> ScreenCursor;

// The unit's load step: the screen cursor, the column names, then a new
// TAppLanguagesDBPersist in AppLanguages (releasing what it held). The
// unload step releases ScreenCursor and AppLanguages and empties the names.
void InitializeJDBLanguages();
void FinalizeJDBLanguages();

}  // namespace bank
