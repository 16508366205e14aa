// The client data set's XML data packet, in the published form the host
// exchanges: field list with names, types and sizes, then the rows. The
// packet is 1250 bytes both ways; strings inside are 1250 texts.
#pragma once

#include <string>
#include <string_view>

#include "platform/ClientDataSet.h"
#include "platform/WideString.h"

namespace rtl {

// The data set's packet. A record being edited or inserted is posted (or
// cancelled when untouched) first, as before any move. Records appended or
// inserted since the table was made are written as pending inserts
// (RowState="4" and a change-log triple each). Raises "Cannot perform this
// operation on a closed dataset".
std::string WriteDataPacket(TClientDataSet& dataSet);
// The same packet as the boundary passes it: each byte as its UTF-16 unit,
// in a system string made once at its size. memory: a string whose memory
// the packet may be made in (what it holds is lost).
WideString WriteDataPacketWide(TClientDataSet& dataSet, WideString memory = {});

// Loads a packet: the data set takes all its fields, in packet order, and its
// rows (deleted rows left out, modified rows merged), and is open on the
// first record afterwards. A packet that cannot be read raises EPacketError
// naming what is wrong, and the data set stays as it was.
void ReadDataPacket(TClientDataSet& dataSet, std::string_view packet);

}  // namespace rtl
