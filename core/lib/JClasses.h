// The in-house component base and the library's service globals.
//
// - TJmInterfacedComponent: a component whose reference counting follows its
//   owner, or, for an ownerless one made with CreateRefCounted, is its own
//   count that frees it at exactly zero.
// - The service globals AppSupport, UserDialogs and AppLanguages, interface
//   references that the load step fills with the default services (all but
//   UserDialogs, which nothing in the system fills: callers test it first).
// - PrintFooterText, the library's print-footer format.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ClientDataSet.h"
#include "platform/Component.h"
#include "platform/Interfaces.h"
#include "platform/Variant.h"

namespace bank {

class TJmInterfacedComponent : public rtl::TComponent {
 public:
  // Create (made with rtl::New<T>(owner)): a component that does not count
  // on its own.
  explicit TJmInterfacedComponent(rtl::TComponent* owner);
  ~TJmInterfacedComponent() override;
  std::string_view ClassName() const override { return "TJmInterfacedComponent"; }

  // CreateRefCounted: T's own constructor with the owner, then counting on
  // its own (which matters only without an owner).
  template <class T>
  static T* CreateRefCounted(rtl::TComponent* owner) {
    T* component = new T(owner);
    component->refCounted_ = true;
    try {
      component->AfterConstruction();
    } catch (...) {
      delete component;
      throw;
    }
    return component;
  }

  // Takes the owner's IInterface when there is an owner, which counts one
  // reference on an owner that counts: such an owner is not freed by
  // releases while it owns components, only explicitly.
  void AfterConstruction() override;

  // The owner's answers when there is an owner; else the own count when it
  // counts (Release frees the component when the count comes to exactly 0, and
  // a Release without its AddRef takes the count below 0 and frees nothing);
  // else -1 and nothing counted.
  virtual int32_t AddRef();
  virtual int32_t Release();
  int32_t _AddRef() override { return AddRef(); }
  int32_t _Release() override { return Release(); }

  int32_t RefCount() const noexcept { return refCount_.load(); }
  bool RefCounted() const noexcept { return refCounted_; }
  const rtl::IntfRef<rtl::IInterface>& OwnerUnknown() const noexcept { return ownerUnknown_; }

 protected:
  // References handed out while the component was owned count for nothing,
  // yet a holder still releases them later. A component with such
  // references outstanding outlives its owner and counts them itself, so
  // that the last release frees it instead of reaching a freed object.
  void OwnerDestroying() override;

 private:
  rtl::IntfRef<rtl::IInterface> ownerUnknown_;
  std::atomic<int32_t> refCount_{0};
  bool refCounted_ = false;
  std::atomic<int32_t> heldThroughOwner_{0};
};

// The user-interaction service (no identifier: it cannot be asked for).
class IUserDialogs : public virtual rtl::IInterface {
 public:
  virtual void ShowMessageText(std::string_view text) = 0;
  // FileName holds the proposed name on entry and the chosen one on return;
  // false when the user cancelled.
  virtual bool PromptFileName(std::string& fileName, std::string_view defaultExt, std::string_view filter) = 0;

 protected:
  ~IUserDialogs() = default;
};

// The application-support service. Nothing in the system calls it; the
// comments give what the default service answers.
class IAppSupport : public virtual rtl::IInterface {
 public:
  static constexpr rtl::TGUID IID = rtl::GuidFromText("{50925360-7CB5-11D6-B676-C8D2DAA04112}");
  virtual int32_t ApplicationHandle() = 0;   // 0
  virtual int32_t MainWindowHandle() = 0;    // 0
  virtual void ProcessMessages() = 0;        // nothing
  virtual std::string GetSupportText() = 0;  // SupportText
  virtual void SetSupportText(const std::string& text) = 0;
  virtual std::string ApplicationTitle() = 0;                                                 // empty
  virtual int32_t DefaultFormWidth() = 0;                                                     // 800
  virtual int32_t DefaultFormHeight() = 0;                                                    // 600
  virtual std::string ProgramInfo(const rtl::Variant& what, const rtl::Variant& detail) = 0;  // empty
  virtual bool DebuggerAttached() = 0;
  virtual bool Interactive() = 0;                                                             // true
  virtual std::string SettingText(const rtl::Variant& section, const rtl::Variant& key) = 0;  // empty
  virtual int32_t UserId() = 0;                                                               // 0
  virtual std::string UserName(const rtl::Variant& user) = 0;                                 // empty
  virtual void BeginBusy() = 0;                                                               // nothing
  virtual void EndBusy() = 0;                                                                 // nothing

 protected:
  ~IAppSupport() = default;
};

// The translation service. Context qualifies a translation; the empty
// context is the general one. An empty Lang means the target language.
class IAppLanguages : public virtual rtl::IInterface {
 public:
  static constexpr rtl::TGUID IID = rtl::GuidFromText("{43E5FE96-F91D-40CE-80DE-D5B07663378D}");
  // Text into Polish; Default (Text when it is empty) when there is no translation.
  virtual void TranslateText(const std::u16string& Text, const std::u16string& Default, const std::u16string& Context,
                             std::u16string& Result) = 0;
  // Value becomes Text's Polish translation, as a wide text, and then that
  // translated into Lang when Lang is given; without a translation Value stays.
  virtual void TranslateVariant(const std::string& Text, rtl::Variant& Value, const std::string& Lang,
                                const std::u16string& Context) = 0;
  // Text into Lang; Text itself when there is no translation.
  virtual void TranslateTo(const std::u16string& Text, const std::u16string& Lang, const std::u16string& Context,
                           std::u16string& Result) = 0;
  // Two operations kept in the interface's order; they answer 0.
  virtual int32_t Reserved1() = 0;
  virtual int32_t Reserved2() = 0;
  // The data set behind the service, or none.
  virtual rtl::TClientDataSet* GetDataSet() = 0;
  virtual bool SetTranslation(const std::u16string& Text, const std::u16string& Lang, const std::u16string& Translation,
                              const std::u16string& Context) = 0;
  // False, and Translation as it came, when there is none.
  virtual bool TryTranslate(const std::u16string& Text, const std::u16string& Lang, std::u16string& Translation,
                            const std::u16string& Context) = 0;
  virtual std::string GetSourceLanguage() = 0;
  virtual void SetSourceLanguage(const std::string& Value) = 0;
  virtual std::string GetTargetLanguage() = 0;
  virtual void SetTargetLanguage(const std::string& Value) = 0;

 protected:
  ~IAppLanguages() = default;
};

class TApplicationSupportClass : public rtl::TInterfacedObject, public IAppSupport {
 public:
  std::string_view ClassName() const override { return "TApplicationSupportClass"; }
  bool GetInterface(const rtl::TGUID& iid, void** obj) override;

  int32_t ApplicationHandle() override { return 0; }
  int32_t MainWindowHandle() override { return 0; }
  void ProcessMessages() override {}
  std::string GetSupportText() override { return SupportText; }
  void SetSupportText(const std::string& text) override { SupportText = text; }
  std::string ApplicationTitle() override { return {}; }
  int32_t DefaultFormWidth() override { return 800; }
  int32_t DefaultFormHeight() override { return 600; }
  std::string ProgramInfo(const rtl::Variant&, const rtl::Variant&) override { return {}; }
  bool DebuggerAttached() override;
  bool Interactive() override { return true; }
  std::string SettingText(const rtl::Variant&, const rtl::Variant&) override { return {}; }
  int32_t UserId() override { return 0; }
  std::string UserName(const rtl::Variant&) override { return {}; }
  void BeginBusy() override {}
  void EndBusy() override {}

 protected:
  std::string SupportText;
};

// The default translation service: it knows no translation. A descendant
// that keeps translations overrides the four lookup operations; the rest
// works through them.
class TAppLanguagesPersist : public rtl::TInterfacedObject, public IAppLanguages {
 public:
  std::string_view ClassName() const override { return "TAppLanguagesPersist"; }
  // Source language "pl", target language DefaultLanguage.
  void AfterConstruction() override;
  bool GetInterface(const rtl::TGUID& iid, void** obj) override;

  void TranslateText(const std::u16string& Text, const std::u16string& Default, const std::u16string& Context,
                     std::u16string& Result) override;
  void TranslateVariant(const std::string& Text, rtl::Variant& Value, const std::string& Lang,
                        const std::u16string& Context) override;
  void TranslateTo(const std::u16string& Text, const std::u16string& Lang, const std::u16string& Context,
                   std::u16string& Result) override;
  int32_t Reserved1() override { return 0; }
  int32_t Reserved2() override { return 0; }
  rtl::TClientDataSet* GetDataSet() override { return nullptr; }
  bool SetTranslation(const std::u16string& Text, const std::u16string& Lang, const std::u16string& Translation,
                      const std::u16string& Context) override;
  bool TryTranslate(const std::u16string& Text, const std::u16string& Lang, std::u16string& Translation,
                    const std::u16string& Context) override;
  std::string GetSourceLanguage() override { return SourceLanguage; }
  void SetSourceLanguage(const std::string& Value) override { SourceLanguage = Value; }
  std::string GetTargetLanguage() override { return TargetLanguage; }
  void SetTargetLanguage(const std::string& Value) override { TargetLanguage = Value; }

 protected:
  // The lookups. GetTranslation and UpdateTranslation act on the entry that
  // the FindTranslation just before them found.
  virtual bool FindTranslation(const std::u16string& Text, const std::u16string& Lang, const std::u16string& Context);
  virtual bool GetTranslation(const std::u16string& Text, const std::u16string& Lang, std::u16string& Translation,
                              const std::u16string& Context);
  virtual bool UpdateTranslation(const std::u16string& Text, const std::u16string& Lang,
                                 const std::u16string& Translation, const std::u16string& Context);
  virtual bool AddTranslation(const std::u16string& Text, const std::u16string& Lang, const std::u16string& Translation,
                              const std::u16string& Context);

  std::string SourceLanguage;  // the language the texts are written in
  std::string TargetLanguage;  // the language used for an empty Lang
};

// Empty when the library loads; the load step fills AppSupport and AppLanguages.
extern rtl::IntfRef<IAppSupport> AppSupport;
extern rtl::IntfRef<IUserDialogs> UserDialogs;  // empty from load to unload in every deliverable
extern rtl::IntfRef<IAppLanguages> AppLanguages;

// The print-footer format; filled at load, emptied at unload, read by nothing.
std::string& PrintFooterText();

// The unit's load and unload steps.
void InitializeJClasses();
void FinalizeJClasses();

}  // namespace bank
