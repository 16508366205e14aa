#include "lib/JCDS_XMLUtils.h"

#include "platform/DataPacket.h"

namespace bank {

void LoadDataSetStream(rtl::TClientDataSet& dataSet, rtl::TMemoryStream& stream) {
  const int64_t start = stream.Position();
  // Only the bytes from the current position onwards are the packet; an exhausted stream gives an
  // empty view.
  const int64_t size = stream.Size() - start;
  rtl::ReadDataPacket(
      dataSet, size > 0 ? std::string_view(stream.Memory() + start, static_cast<size_t>(size)) : std::string_view());
  // The stream is left at its end, as if the packet had been read through it.
  stream.SetPosition(stream.Size());
}

void SaveDataSetStream(rtl::TClientDataSet& dataSet, rtl::TMemoryStream& stream) {
  const std::string packet = rtl::WriteDataPacket(dataSet);
  stream.Write(packet.data(), static_cast<int64_t>(packet.size()));
}

void SetDataSetXML(rtl::TClientDataSet& dataSet, std::string_view xml) {
  // An empty text returns before any stream is made, so the data set is not touched.
  if (xml.empty()) return;
  rtl::TMemoryStream stream;
  stream.Write(xml.data(), static_cast<int64_t>(xml.size()));
  // Rewound so that the load starts at the packet's first byte.
  stream.SetPosition(0);
  LoadDataSetStream(dataSet, stream);
}

void ApplyDataSetXML(rtl::TClientDataSet& dataSet, std::string_view xml) {
  if (!xml.empty()) SetDataSetXML(dataSet, xml);
}

std::string GetDataSetXML(rtl::TClientDataSet& dataSet) {
  // What SaveDataSetStream writes, without the two copies through a stream:
  // a packet can be as large as the statement it was read from.
  return rtl::WriteDataPacket(dataSet);
}

rtl::WideString GetDataSetXMLWide(rtl::TClientDataSet& dataSet, rtl::WideString memory) {
  // The given string is moved into the writer, which may build the packet in its memory.
  return rtl::WriteDataPacketWide(dataSet, std::move(memory));
}

}  // namespace bank
