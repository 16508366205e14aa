// Fuzz target for restoring an object from a document: the input is the
// stored text, written into an object with a property of every kind. It
// either restores the object or is refused with the serializer's own error;
// nothing else may escape. Whatever was restored saves again, and the saved
// text restores an object that saves the very same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lib/JmStoreUtils.h"
#include "lib/StoreSamples.h"
#include "platform/DateTime.h"

namespace {

std::string Saved(bank::IObjectReaderWriter& service, rtl::TObject& object) {
  if (!service.ReadFromObject(&object)) std::abort();  // anything it raises is a fault
  return service.GetStoredValue().ToString();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Two-digit years are read near today's date.
  rtl::SetClock([] { return rtl::EncodeDate(2024, 2, 20); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const rtl::IntfRef<bank::IObjectReaderWriter> service(
      bank::TJmInterfacedComponent::CreateRefCounted<bank::TObjReaderWriter>(nullptr));
  samples::TKindsSample restored;
  service->SetStoredValue(rtl::Variant::FromString(text));
  try {
    if (!service->WriteToObject(&restored)) std::abort();
  } catch (const bank::EObjectReaderWriterError& e) {
    if (e.Message() != bank::SObjectWriteError()) std::abort();
    if (service->GetStoredValue().ToString() != text) std::abort();
    return 0;
  }
  const std::string first = Saved(*service.get(), restored);
  samples::TKindsSample again;
  if (!service->WriteToObject(&again)) std::abort();
  if (Saved(*service.get(), again) != first) std::abort();
  return 0;
}
