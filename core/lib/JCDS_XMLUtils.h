// Moving a client data set's XML data packet in and out through an in-memory
// stream. Packet texts are 1250 bytes exactly as the data set reads and
// writes them; converting them to and from wide strings is the caller's job.
#pragma once

#include <string>
#include <string_view>

#include "platform/ClientDataSet.h"
#include "platform/MemoryStream.h"
#include "platform/WideString.h"

namespace bank {

// Loads the packet that starts at the stream's position; the data set takes
// its fields and records and is open afterwards.
void LoadDataSetStream(rtl::TClientDataSet& dataSet, rtl::TMemoryStream& stream);
// Writes the data set's packet at the stream's position.
void SaveDataSetStream(rtl::TClientDataSet& dataSet, rtl::TMemoryStream& stream);

// Loads the data set from the packet; an empty text changes nothing.
void SetDataSetXML(rtl::TClientDataSet& dataSet, std::string_view xml);
// The same as SetDataSetXML: an empty text changes nothing.
void ApplyDataSetXML(rtl::TClientDataSet& dataSet, std::string_view xml);
// The data set's packet; a closed data set raises the closed-data-set error.
std::string GetDataSetXML(rtl::TClientDataSet& dataSet);
// GetDataSetXML turned into a wide string in the system code page, made
// without the 8-bit packet: an import's packet can be as large as its file.
// memory: a string whose memory the packet may be made in (what it holds is
// lost).
rtl::WideString GetDataSetXMLWide(rtl::TClientDataSet& dataSet, rtl::WideString memory = {});

}  // namespace bank
