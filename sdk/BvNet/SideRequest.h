#pragma once
// One request of a logged-in connection over a side connection of its own (snapshot, query
// log, import, export): the socket is opened to the connection's device, the request sent (with
// the SRP-6a handshake when the device asks for it) and its reply read.
#include "BvSyncSocketWrapper.h"
#include "DevConnection.h"

namespace bvnet {

// Opens `socket` (send time-out 5 s, receive 15 s, 1 MiB receive buffer, 5 s to connect),
// sends `mainType` with `body` (through the maker's P2P service after the preamble naming the
// socket) and reads the reply; true when it has the request's main type
// and sequence number (its result is the caller's to read).
bool SideExchange(DevConnection& c, BvSyncSocketWrapper& socket, uint16_t mainType, const void* body,
                  uint32_t length, MsgBuf& reply);

}  // namespace bvnet
