// Fuzz target for the XML data packet reader: any input either loads or is
// refused with the run-time's exception; a packet that loads must write out
// again, read back, and write out the same once more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ClientDataSet.h"
#include "platform/DataPacket.h"
#include "platform/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view packet(reinterpret_cast<const char*>(data), size);
  rtl::TClientDataSet dataSet;
  try {
    rtl::ReadDataPacket(dataSet, packet);
  } catch (const rtl::Exception&) {
    return 0;
  }
  const std::string written = rtl::WriteDataPacket(dataSet);
  rtl::TClientDataSet again;
  rtl::ReadDataPacket(again, written);  // anything it raises is a fault of the writer
  if (rtl::WriteDataPacket(again) != written) std::abort();
  return 0;
}
