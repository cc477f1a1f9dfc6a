// Connections to a device given by P2P ID: the local agent opens a path and tells the local
// port that leads to the device; the connection then uses 127.0.0.1 and that port. Devices
// given by directory ID or DDNS name are resolved in DevConnection_directory.cpp.
#include "DevConnection.h"

#include "NetLog.h"

#include <chrono>
#include <cstring>

namespace bvnet {

bool DevConnection::IsP2PLoginType(uint32_t type)
{
    switch (type) {
    case 2: case 4: case 5: case 7: case 9: case 12: case 13: case 14: case 24:
        return true;
    default:
        return false;
    }
}

int DevConnection::ModeForP2PProtocol(uint32_t flags)
{
    // HTTPS wins over HTTP, which wins over the private protocol.
    return (flags & 0x08) ? 4 : (flags & 0x02) ? 2 : (flags & 0x40) ? 1 : 0;
}

// Gives nothing back: the agent client reads no value from its callback, so an answer that
// names no connection is simply dropped.
void DevConnection::P2PTunnelCallbackFunc(uint16_t port, const P2PResult* result)
{
    auto* self = result ? static_cast<DevConnection*>(result->user) : nullptr;
    if (!self)
        return;
    if (log::Enabled(log::P2PStatus)) {
        bool waiting;
        {
            std::lock_guard<std::mutex> lk(self->mP2PMutex);
            waiting = self->mP2PHandle != 0 && !self->mP2PAnswered;
        }
        log::Line("%s set_event_for_p2p_callback: port:%d, protocol:%d, wait:%d\n", self->LogName().c_str(),
                  int(self->Port()), int(result->protocol), waiting ? 1 : 0);
    }
    {
        std::lock_guard<std::mutex> lk(self->mP2PMutex);
        self->mP2PPort = port;
        self->mNetType = result->mode;
        self->mP2PWords[0] = result->vid;
        self->mP2PWords[1] = result->pid;
        self->mP2PWords[2] = result->gid;
        self->mP2PAnswered = true;
    }
    const int mode = ModeForP2PProtocol(result->protocol);
    if (mode) {
        std::lock_guard<std::mutex> lk(self->mMutex);
        self->mMode = mode;
    }
    self->mP2PCv.notify_all();
}

void DevConnection::EndP2PRequest()
{
    uint64_t handle = 0;
    {
        std::lock_guard<std::mutex> lk(mP2PMutex);
        handle = mP2PHandle;
        mP2PHandle = 0;
        mP2PCv.notify_all();
    }
    if (handle)
        CP2PServer::instance().StopGetIPAndPort(handle);
}

bool DevConnection::ResolveAddress()
{
    const uint32_t type = mParam.p2pType;
    if (type == 0)
        return true;
    if (IsP2PLoginType(type))
        return ResolveP2P(type);
    if (type == 1 || type == 10 || type == 11 || type == 23)
        return ResolveDirectory(type);
    return false;  // a type nobody can resolve: every round fails
}

bool DevConnection::ResolveP2P(uint32_t type)
{
    P2PRequest req;
    std::strncpy(req.ipOrId, mDeviceId.c_str(), sizeof req.ipOrId - 1);
    req.webPort = mConfigPort;
    req.p2pType = int8_t(type);
    req.user = this;
    req.callback = &DevConnection::P2PTunnelCallbackFunc;
    req.protocolFlags = ((mProtocolMask & 1) ? 0x40u : 0u) | ((mProtocolMask & 2) ? 0x02u : 0u) |
                        ((mProtocolMask & 4) ? 0x08u : 0u);
    EndP2PRequest();
    {
        std::lock_guard<std::mutex> lk(mP2PMutex);
        mP2PAnswered = false;
        mP2PPort = 0;
        std::memset(mP2PWords, 0, sizeof mP2PWords);
    }
    const uint64_t handle = CP2PServer::instance().StartGetIPAndPort(req);
    if (handle == 0)
        return false;  // no request was made: no answer can come
    // The answer is marked as such rather than told by a port that still equals the configured
    // one: an agent may well give that very port as its path's local end, and its answer is no
    // time-out. The port in use changes only once the path is there.
    std::unique_lock<std::mutex> lk(mP2PMutex);
    mP2PHandle = handle;
    if (log::Enabled(log::P2PStatus))
        log::Line("%s begin_wait_for_p2p_callback\n", LogName().c_str());
    const bool answered = mP2PCv.wait_for(lk, std::chrono::milliseconds(15000),
                                          [&] { return mP2PAnswered || mStopping.load(); }) && mP2PAnswered;
    const uint16_t port = answered ? mP2PPort : 0;
    if (log::Enabled(log::P2PStatus))
        log::Line("%s end_wait_for_p2p_callback: port:%d, timeout:%d\n", LogName().c_str(), int(port),
                  answered ? 0 : 1);
    if (port == 0) {
        lk.unlock();
        EndP2PRequest();
        return false;
    }
    lk.unlock();
    std::lock_guard<std::mutex> addr(mMutex);
    mPort = port;
    return true;
}

}  // namespace bvnet
