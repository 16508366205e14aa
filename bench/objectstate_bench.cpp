// Throughput of the object-state serializer both ways: an object whose
// collection holds 10,000 and 100,000 items (a text with Polish letters, an
// amount, a count and an enumeration each) saved with ReadFromObject and
// restored into a new object with WriteToObject. Equal MB/s at both sizes
// means both ways grow linearly.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "lib/JmStoreUtils.h"
#include "platform/CodePage.h"
#include "platform/Collection.h"
#include "platform/Convert.h"

namespace {

using Clock = std::chrono::steady_clock;

// The names are listed in the order of the enumerators, so index 0 to 2 matches kdNone to kdFee.
enum class TKind : uint8_t { kdNone, kdTransfer, kdFee };
constexpr std::string_view kKindNames[] = {"kdNone", "kdTransfer", "kdFee"};
constexpr rtl::TEnumType KindType{"TKind", kKindNames};

class TBenchItem : public rtl::TCollectionItem {
 public:
  using rtl::TCollectionItem::TCollectionItem;
  std::string_view ClassName() const override { return "TBenchItem"; }
  // Built once on first call. The list chains the base item's properties with the four here, each
  // property read and written through the same member. Count defaults to 0 and Kind to kdNone.
  const rtl::TPropList& PublishedProperties() const override {
    static const rtl::TPropInfo own[] = {
        rtl::StringProperty<&TBenchItem::Name, &TBenchItem::Name>("Name"),
        rtl::FloatProperty<&TBenchItem::Amount, &TBenchItem::Amount>("Amount"),
        rtl::IntegerProperty<&TBenchItem::Count, &TBenchItem::Count>("Count", 0),
        rtl::EnumProperty<&TBenchItem::Kind, &TBenchItem::Kind>("Kind", KindType, TKind::kdNone),
    };
    static const rtl::TPropList list(TCollectionItem::PublishedProperties(), own);
    return list;
  }
  std::string Name;
  double Amount = 0;
  int32_t Count = 0;
  TKind Kind = TKind::kdNone;
};

class TBenchObject : public rtl::TPersistent {
 public:
  std::string_view ClassName() const override { return "TBenchObject"; }
  // Items is the only property added. GetItems hands out the owned collection, and SetItems
  // ignores its argument.
  const rtl::TPropList& PublishedProperties() const override {
    static const rtl::TPropInfo own[] = {
        rtl::ObjectProperty<&TBenchObject::GetItems, &TBenchObject::SetItems>("Items", "TCollection"),
    };
    static const rtl::TPropList list(TPersistent::PublishedProperties(), own);
    return list;
  }
  rtl::TCollection* GetItems() { return &items; }
  void SetItems(rtl::TCollection*) {}
  // Its item class is TBenchItem, which is what makes the static_cast after Add in Run valid.
  rtl::TCollection items{rtl::ItemClassOf<TBenchItem>};
};

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void Run(int count) {
  // The texts include <, >, &, double quotes and a double space alongside Polish letters.
  const std::string names[] = {rtl::Utf8ToAnsi("Zapłata za fakturę FV/"), rtl::Utf8ToAnsi("Opłata <prowizja>  "),
                               rtl::Utf8ToAnsi("Zwrot \"nadpłaty\" & odsetki ")};
  TBenchObject source;
  for (int i = 0; i < count; ++i) {
    auto* item = static_cast<TBenchItem*>(source.items.Add());
    // For i = 4, the name is the second text plus "4", the amount is 1238.56, the count is 4 and
    // the kind is kdTransfer.
    item->Name = names[i % 3] + rtl::IntToStr(i);
    item->Amount = 1234.56 + i % 1000;
    item->Count = i % 7;
    item->Kind = static_cast<TKind>(i % 3);
  }
  const rtl::IntfRef<bank::IObjectReaderWriter> service(
      bank::TJmInterfacedComponent::CreateRefCounted<bank::TObjReaderWriter>(nullptr));

  // The best of three runs, so that a busy machine disturbs the figures less.
  std::string text;
  // The 1e9 start values let the first run's times win the min.
  double save = 1e9, restore = 1e9;
  for (int run = 0; run < 3; ++run) {
    auto start = Clock::now();
    // The save time covers both ReadFromObject and turning the stored value into text.
    service->ReadFromObject(&source);
    text = service->GetStoredValue().ToString();
    save = std::min(save, Seconds(start));

    TBenchObject copy;
    start = Clock::now();
    // Restores from the value the service stored in this run's ReadFromObject, into an object made
    // before the clock starts.
    service->WriteToObject(&copy);
    restore = std::min(restore, Seconds(start));
    // A short restore is reported, but the run goes on.
    if (copy.items.Count() != count) std::printf("restored %d items of %d!\n", copy.items.Count(), count);
  }

  // The size comes from the last run's text, and the rates use the best times of the three.
  const double mb = static_cast<double>(text.size()) / 1e6;
  std::printf("%7d items, %7.1f MB text: save %7.1f MB/s %9.0f items/s | restore %7.1f MB/s %9.0f items/s\n", count, mb,
              mb / save, count / save, mb / restore, count / restore);
}

}  // namespace

int main() {
  Run(10000);
  Run(100000);
}
