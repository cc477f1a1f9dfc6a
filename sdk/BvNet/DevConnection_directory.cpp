// Devices given by directory ID (login types 1, 10, 11) or DDNS name (23): one short text
// exchange with the server on the connection's main socket (so a stop's kill ends it) gives
// the address, and for the directory queries the port and a second address.
#include "DevConnection.h"
#include "Common/DebugLog.h"

#include "DirectoryReply.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace bvnet {

bool DevConnection::ResolveDirectory(uint32_t type)
{
    const bool query = type == 1 || type == 11;
    // Type 23 names the DDNS host itself; the others ask the server of the start record.
    const std::string server = type == 23 ? mDeviceId : mP2PServer;
    if (query)
        BV_DEBUGF(type == 1 ? "LOGIN_TYPE_ID, start get ID:%s\n" : "LOGIN_TYPE_DOVIX_ID_V2, start get ID:%s\n",
                    mDeviceId.c_str());
    bool ok = false;
    DirectoryAnswer answer;
    const std::string request =
        (type == 10 && !IsKnownDdnsServer(server)) ? std::string() : DirectoryRequest(type, mDeviceId, server);
    if (!request.empty()) {
        const uint16_t port = type == 10 ? kDirectorySvrInfoPort : kDirectoryHttpPort;
        bool opened = false;
        {
            std::lock_guard<std::mutex> lk(mSockMutex);
            opened = !mStopEvent.Wait(0) && mSocket.Socket(server, port, "[normal " + mDeviceId + "]", true)
                     && mSocket.SetTimeouts(5000, 15000);
        }
        std::vector<char> reply(kDirectoryReplyCap);
        long got = -1;
        if (opened && mSocket.Connect(5000) && mSocket.Send(request.data(), request.size())) {
            got = query ? mSocket.RecvUntil(reply.data(), reply.size(), "</response>")
                        : mSocket.RecvAtLeast(reply.data(), reply.size(), type == 10 ? 8 : 128);
        }
        if (got > 0) {
            const size_t n = size_t(got);
            if (query) {
                ok = ReadDirectoryReply(reply.data(), n, answer);
            } else if (type == 10) {
                ok = ReadSvrInfoReply(reply.data(), n, answer);
            } else {
                ok = ReadDdnsLocation(reply.data(), n, answer.ip);
                answer.port = mConfigPort;  // the DDNS name gives the address only
            }
        }
        std::lock_guard<std::mutex> lk(mSockMutex);
        mSocket.Close();
    }
    if (query) {
        BV_DEBUGF("LOGIN_TYPE_ID, stop get ID:%s, result:%d\n", mDeviceId.c_str(), ok ? 1 : 0);
        std::fflush(stdout);
    }
    if (!ok)
        return false;
    std::lock_guard<std::mutex> lk(mMutex);
    mIpText = answer.ip;
    mPort = answer.port;
    // The second address is this answer's or none: one left from an earlier answer (or the
    // first address swapped out by a failed round) would no longer be the device's.
    mBackupIp = answer.backupIp;
    return true;
}

bool DevConnection::SwapBackupIp()
{
    std::lock_guard<std::mutex> lk(mMutex);
    if (mBackupIp.empty())
        return false;
    std::swap(mIpText, mBackupIp);
    return true;
}

void DevConnection::TunnelOnlyMessage()
{
    uint8_t block[136] = {};
    const uint32_t head[2] = {136, Port()};
    std::memcpy(block, head, sizeof head);
    if (!mParam.messageCallback || mStopping || mStopEvent.Wait(0))
        return;
    bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
    mParam.messageCallback(60000, block, sizeof block, mParam.userData);
}

}  // namespace bvnet
