// Interface references, interfaced objects and components with owners.
#include <gtest/gtest.h>

#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/Interfaces.h"

namespace {

// An interface with a fixed identifier. Its protected destructor stops code from deleting an
// object through an IProbe pointer, so the reference count decides the object's lifetime.
class IProbe : public virtual rtl::IInterface {
 public:
  static constexpr rtl::TGUID IID = rtl::GuidFromText("{6A1E2F40-0000-4000-8000-000000000001}");
  virtual int Answer() = 0;

 protected:
  ~IProbe() = default;
};

// Reports its destruction through a flag that outlives it.
class TProbe : public rtl::TInterfacedObject, public IProbe {
 public:
  explicit TProbe(bool& destroyed) : destroyed_(destroyed) {}
  ~TProbe() override { destroyed_ = true; }
  // Answers IProbe's identifier itself and passes every other identifier to TInterfacedObject.
  bool GetInterface(const rtl::TGUID& iid, void** obj) override {
    if (iid == IProbe::IID) return rtl::ProvideInterface<IProbe>(this, obj);
    return rtl::TInterfacedObject::GetInterface(iid, obj);
  }
  int Answer() override { return 42; }

 private:
  bool& destroyed_;
};

class TProbeComponent : public rtl::TComponent {
 public:
  TProbeComponent(rtl::TComponent* owner, int& destroyed) : rtl::TComponent(owner), destroyed_(destroyed) {}
  ~TProbeComponent() override { ++destroyed_; }

 private:
  int& destroyed_;
};

// An object built with new counts 1 until AfterConstruction drops it to 0. The first IntfRef then
// takes it to 1, and the last reset brings it back to 0 and destroys the object.
TEST(Interfaces, AnInterfacedObjectCountsOneWhileBuiltAndGoesWithItsLastReference) {
  bool destroyed = false;
  TProbe* probe = new TProbe(destroyed);
  EXPECT_EQ(probe->RefCount(), 1);
  probe->AfterConstruction();
  EXPECT_EQ(probe->RefCount(), 0);
  {
    rtl::IntfRef<IProbe> first(probe);
    rtl::IntfRef<IProbe> second = first;
    EXPECT_EQ(probe->RefCount(), 2);
    first.reset();
    EXPECT_FALSE(first);
    EXPECT_EQ(second->Answer(), 42);
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
}

TEST(Interfaces, StoringAReferenceCountsTheNewObjectBeforeReleasingTheOld) {
  bool firstGone = false, secondGone = false;
  rtl::IntfRef<IProbe> ref(rtl::New<TProbe>(firstGone));
  const rtl::IntfRef<IProbe>& same = ref;
  // Assigning the same object adds a reference before releasing the old one; in the reverse order
  // the count would reach 0 and destroy the object in between.
  ref = same;  // the same object: counted, then released, still there
  EXPECT_FALSE(firstGone);
  ref = rtl::IntfRef<IProbe>(rtl::New<TProbe>(secondGone));
  EXPECT_TRUE(firstGone);
  EXPECT_FALSE(secondGone);
  rtl::IntfRef<IProbe> moved = std::move(ref);
  EXPECT_FALSE(ref);
  moved = nullptr;
  EXPECT_TRUE(secondGone);
}

TEST(Interfaces, SupportsAsksByIdentifierAndReleasesItsOutVariableFirst) {
  bool gone = false, otherGone = false;
  rtl::IntfRef<IProbe> out(rtl::New<TProbe>(otherGone));
  TProbe* probe = rtl::New<TProbe>(gone);
  // Supports empties the out variable first, so the object it held goes at once, and the new
  // reference leaves the probe at a count of 1.
  ASSERT_TRUE(rtl::Supports(static_cast<rtl::TObject*>(probe), out));
  EXPECT_TRUE(otherGone);
  EXPECT_EQ(probe->RefCount(), 1);

  rtl::IntfRef<rtl::IInterface> unknown;
  ASSERT_TRUE(rtl::Supports(static_cast<rtl::IInterface*>(out.get()), unknown));
  EXPECT_EQ(probe->RefCount(), 2);
  void* none = &unknown;
  // An unknown identifier yields kNoInterface and sets the out pointer to null.
  EXPECT_EQ(unknown->QueryInterface(rtl::GuidFromText("{00000000-0000-0000-0000-000000000001}"), &none),
            rtl::kNoInterface);
  EXPECT_EQ(none, nullptr);

  // A component is not a probe: the out variable ends empty.
  rtl::TComponent component(nullptr);
  EXPECT_FALSE(rtl::Supports(static_cast<rtl::TObject*>(&component), out));
  EXPECT_FALSE(out);
  // The probe stays alive because unknown still holds it.
  EXPECT_FALSE(gone);
  unknown.reset();
  EXPECT_TRUE(gone);
}

TEST(Interfaces, FreeingAnObjectThatIsStillReferencedIsRefused) {
  bool gone = false;
  rtl::IntfRef<IProbe> ref(rtl::New<TProbe>(gone));
  auto* object = dynamic_cast<rtl::TObject*>(ref.get());
  // FreeObject refuses an object whose count is above 0, and accepts nullptr without throwing.
  EXPECT_THROW(rtl::FreeObject(object), rtl::EInvalidPointer);
  EXPECT_FALSE(gone);
  ref.reset();
  EXPECT_TRUE(gone);
  rtl::FreeObject(nullptr);
}

TEST(Components, AnOwnerFreesItsComponentsAndAFreedComponentLeavesItsOwner) {
  int destroyed = 0;
  auto* owner = new TProbeComponent(nullptr, destroyed);
  auto* first = new TProbeComponent(owner, destroyed);
  auto* second = new TProbeComponent(owner, destroyed);
  new TProbeComponent(second, destroyed);
  ASSERT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(0), first);
  EXPECT_EQ(first->Owner(), owner);
  EXPECT_THROW(owner->Components(2), rtl::EListError);
  // Freeing a component takes it out of its owner's list. Freeing the owner then destroys second
  // and the component second owns, so the counter reads 1 and then 4.
  rtl::FreeObject(first);
  EXPECT_EQ(destroyed, 1);
  ASSERT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->Components(0), second);
  rtl::FreeObject(owner);
  EXPECT_EQ(destroyed, 4);
}

TEST(Components, APlainComponentAnswersIInterfaceWithoutCounting) {
  rtl::TComponent component(nullptr);
  rtl::IntfRef<rtl::IInterface> unknown;
  ASSERT_TRUE(rtl::Supports(static_cast<rtl::TObject*>(&component), unknown));
  // -1 from both calls shows that a plain component keeps no reference count.
  EXPECT_EQ(unknown->_AddRef(), -1);
  EXPECT_EQ(unknown->_Release(), -1);
}

}  // namespace
