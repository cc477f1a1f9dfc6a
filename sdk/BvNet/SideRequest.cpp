/*
 * Sends one request over a socket of its own and accepts just the reply that echoes the request's
 * main type and sequence number.
 */
#include "SideRequest.h"

#include <sys/socket.h>

namespace bvnet {

bool SideExchange(DevConnection& c, BvSyncSocketWrapper& socket, uint16_t mainType, const void* body,
                  uint32_t length, MsgBuf& reply)
{
    if (!c.IsLoggedIn() || !socket.Socket(c.Ip(), c.Port(), c.LogName(), true))
        return false;
    socket.SetTimeouts(5000, 15000);
    socket.SetSockOpt(SOL_SOCKET, SO_RCVBUF, 0x100000);
    const MsgHeadWrap head = MakeHead(mainType, 0, length, NextSequence(), c.ProtBits());
    // The login is checked again because connecting can take up to 5 s, in which the connection
    // may log out.
    return socket.Connect(5000) && c.IsLoggedIn()
           && socket.SendAndRecvMsg(head, body, reply, true, c.BvP2PService(), "[normal]" + socket.Name())
           && reply.head.mainType == head.mainType && reply.head.seq == head.seq;
}

}  // namespace bvnet
