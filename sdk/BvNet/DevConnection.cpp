#include "DevConnection.h"
#include "Common/DebugLog.h"

#include "DevPreview.h"
#include "HexText.h"
#include "NetTesting.h"
#include "SrpMemory.h"
#include "StatusTables.h"

#include "Common/TaskPool.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace bvnet {

namespace {
std::atomic<int> g_keepAliveMs{5000};
std::atomic<int> g_retryMs{5000};

int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

uint16_t LoginMainType(int oem)
{
    static const uint16_t kTypes[] = {31, 617, 31, 619, 622, 31, 624, 627, 629, 31, 31, 637};
    return (oem >= 0 && oem < 12) ? kTypes[oem] : 31;
}

std::string Text(const char* p) { return p ? std::string(p) : std::string(); }
}  // namespace

namespace testing {
void SetKeepAliveIntervalMs(int ms) { g_keepAliveMs = ms; }
void SetRetryPauseMs(int ms) { g_retryMs = ms; }
int KeepAliveIntervalMs() { return g_keepAliveMs; }
int RetryPauseMs() { return g_retryMs; }
}  // namespace testing

// Process-wide legacy scramble switch, on by default.
std::atomic<bool> g_legacyScramble{true};

DevConnection::DevConnection() : mSocket(this, "main loop"), mRecvBuf(new MsgBuf)
{
    mLoginEvent.Init(true, false);
    mStopEvent.Init(true, false);
    mConnectionDownEvent.Init(true, false);
    std::memset(mDevInfo, 0, sizeof mDevInfo);
}

DevConnection::~DevConnection()
{
    StopAllPreviews();
    ClearReports();
    mLoginEvent.Destroy();
    mStopEvent.Destroy();
    mConnectionDownEvent.Destroy();
}

bool DevConnection::Start(const BvNetConnectionParam& p, bool first)
{
    if (p.port > 65535 || !p.address)
        return false;
    if (first) {
        mParam = p;
        mIpText = Text(p.address);
        mUser = Text(p.user);
        mPassword = Text(p.password);
        mP2PServer = Text(p.p2pServer);
        mTerminalInfo = Text(p.terminalInfo);
        // The record's text pointers are the caller's: from now on point at our copies.
        mParam.address = mIpText.c_str();
        mParam.user = mUser.c_str();
        mParam.password = mPassword.c_str();
        mParam.p2pServer = mP2PServer.c_str();
        mParam.terminalInfo = mTerminalInfo.c_str();
        // Through the P2P agent the address is the device's P2P ID; the socket goes to the
        // local end of the agent's path.
        if (mParam.p2pType != 0) {
            mDeviceId = mIpText;
            mParam.address = mDeviceId.c_str();
            mIpText = "127.0.0.1";
        }
    }
    bv::sha256(mUser, mUserHash);
    bv::sha256(mPassword, mPasswordHash);
    {
        std::lock_guard<std::mutex> lk(mMutex);
        mPort = uint16_t(mParam.port);
        mAutoReconnect = mParam.autoReconnect != 0;
        mSubscribeAlarm = mParam.subscribeAlarm != 0;
        mClientKind = mParam.loginValue;
        mOemType = mParam.editionType;
        mProtocolMask = mParam.protocolBits;
        if (mProtocolMask == 0)
            mProtocolMask = mParam.legacyHttp ? 7 : 1;
        if (mPort == 80) {
            mProtocolMask = 2;
            mMode = 2;
        } else if (mPort == 443) {
            mProtocolMask = 4;
            mMode = 4;
        } else if (mProtocolMask == 1) {
            mMode = 1;
        }
        mConfigPort = mPort;
        // Named at once (not "[unknown]" until the first round): a session started before the
        // loop's first resolution logs under the device's name too.
        WriteLogNameLocked();
    }
    mSrpFlag = true;
    mStopping = false;
    mRunning = true;
    if (auto old = std::atomic_load(&mHttpClient))
        old->stop();
    std::atomic_store(&mHttpClient, bv::text_http_client::create());
    {
        std::lock_guard<std::mutex> lk(mDevInfoMutex);
        std::memset(mDevInfo, 0, sizeof mDevInfo);
        mDevInfoLen = kDevInfoInitial;
    }
    if (sl_task_add_named(&DevConnection::ConnectionFun, this, "device connection") != 0) {
        mRunning = false;
        return false;
    }
    return true;
}

bool DevConnection::StartPush(const BvNetPushParam& push, int mode)
{
    BvNetConnectionParam p {};
    p.address = push.address;
    p.port = push.port;
    p.p2pType = push.p2pType;
    p.p2pServer = push.p2pServer;
    p.userData = push.userData;
    p.statusCallback = push.statusCallback;
    p.autoReconnect = 1;
    mPushMode = mode;
    if (!push.payload || push.payloadLength == 0 || push.payloadLength > kMaxBody) {
        // Nothing to deliver: the connection exists but its loop never runs, so a stop
        // finds it ended.
        mConnectionDownEvent.Set();
        return true;
    }
    mPushPayload.assign(static_cast<const uint8_t*>(push.payload),
                        static_cast<const uint8_t*>(push.payload) + push.payloadLength);
    return Start(p, true);
}

void DevConnection::ClearReports()
{
    bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
    mReportMap.Clear();
}

void DevConnection::StopStep(bool notice)
{
    mRunning = false;
    // Sessions that look at the login while the loop is still ending see it gone at once.
    mLoggedIn = false;
    mAutoReconnect = false;
    mStopping = true;
    mStopEvent.Set();
    // A pending agent request ends here: no tunnel callback names this connection afterwards.
    EndP2PRequest();
    // Shutting the socket down breaks a blocked connect, send or receive of the loop; a
    // socket is only made under mSockMutex after the stop event was checked, so one kill
    // normally ends it. The loop's end wakes us; the kill is repeated only as a fallback.
    for (;;) {
        {
            std::lock_guard<std::mutex> lk(mSockMutex);
            mSocket.KillSocket();
        }
        // A blocking HTTP-API request of the loop ends at once when its client stops.
        if (auto client = std::atomic_load(&mHttpClient))
            client->stop();
        if (mConnectionDownEvent.Wait(250))
            break;
    }
    // A download spare being prepared holds this connection and runs on a pool thread: its
    // exchange is broken and waited for, so nothing of the connection runs after the stop.
    {
        std::unique_lock<std::mutex> lk(mSpareMutex);
        if (mSpareWatched)
            mSpareWatched->KillSocket();
        mSpareOffered.wait(lk, [this] { return !mSparePreparing; });
    }
    if (notice) {
        // Called on the caller's thread (a reset): still a callback of this connection.
        bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
        if (mParam.statusCallbackEx)
            mParam.statusCallbackEx(BvNetMsgConnectionReset, nullptr, mParam.userData);
        else if (mParam.statusCallback)
            mParam.statusCallback(BvNetMsgConnectionReset, mParam.userData);
    }
}

void DevConnection::Restart()
{
    StopStep(true);
    mLoginEvent.Reset();
    mConnectionDownEvent.Reset();
    mStopEvent.Reset();
    Start(mParam, false);
}

void DevConnection::StopAllPreviews()
{
    std::list<std::shared_ptr<DevPreview>> streams;
    {
        std::lock_guard<bvcommon::RankedMutex> lk(mPreviewMutex);
        streams.swap(mStreams);
        mPreviewCount = 0;
    }
    for (auto& s : streams)
        s->StopAll();
    ReapRetired(true);
}

void DevConnection::ReapRetired(bool wait)
{
    std::list<std::shared_ptr<DevPreview>> done;
    {
        std::lock_guard<bvcommon::RankedMutex> lk(mPreviewMutex);
        for (auto it = mRetired.begin(); it != mRetired.end();) {
            if (wait || (*it)->Finished()) {
                done.push_back(std::move(*it));
                it = mRetired.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Destroyed outside the lock; each waits for its loop, which is ending or has ended.
    for (auto& s : done)
        s->StopAll();
}

std::string DevConnection::SrpUser() const { return mUser; }
std::string DevConnection::SrpPassword() const { return mPassword; }

bool DevConnection::IsPrivateMode() const
{
    std::lock_guard<std::mutex> lk(mMutex);
    return mMode != 2 && mMode != 4;
}

std::string DevConnection::Ip() const
{
    std::lock_guard<std::mutex> lk(mMutex);
    return mIpText;
}

void DevConnection::SetAddress(const std::string& address, uint16_t port)
{
    std::lock_guard<std::mutex> lk(mMutex);
    mIpText = address;
    mPort = port;
    // A reset starts again from the record: it must name the new address too.
    mParam.address = mIpText.c_str();
    mParam.port = port;
}

uint16_t DevConnection::Port() const
{
    std::lock_guard<std::mutex> lk(mMutex);
    return mPort;
}

void DevConnection::WriteLogNameLocked()
{
    char tag[64];
    std::snprintf(tag, sizeof tag, "[%s:%d]", (mDeviceId.empty() ? mIpText : mDeviceId).c_str(), int(mPort));
    mLogName = tag;
}

std::string DevConnection::LogName() const
{
    std::lock_guard<std::mutex> lk(mMutex);
    return mLogName;
}

uint32_t DevConnection::ClientValue() const
{
    std::lock_guard<std::mutex> lk(mDevInfoMutex);
    return ReadU32(mDevInfo + 160);
}

void DevConnection::Report(int code, void* data)
{
    if (mStopping || mStopEvent.Wait(0))
        return;
    bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
    if (mParam.statusCallbackEx)
        mParam.statusCallbackEx(code, data, mParam.userData);
    else if (mParam.statusCallback)
        mParam.statusCallback(code, mParam.userData);
}

void DevConnection::ReportSessionStatus(int code, void* data, void* user)
{
    if (mStopping || mStopEvent.Wait(0))
        return;
    bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
    if (mParam.statusCallbackEx)
        mParam.statusCallbackEx(code, data, user);
    else if (mParam.statusCallback)
        mParam.statusCallback(code, user);
}

long DevConnection::ConnectionFun(void* self)
{
    static_cast<DevConnection*>(self)->Loop();
    return 0;
}

void DevConnection::Loop()
{
    bool resolve = true;
    int failures = 0;
    int resolveFailures = 0;
    int round = 1;
    for (;;) {
        mWaitBeforeRetry = true;
        mSessionMs = -1;
        const int64_t roundStart = NowMs();
        if (resolve) {
            if (!ResolveAddress()) {
                Report(BvNetMsgConnectFail);
                // A push has a caller waiting for its outcome: after four rounds without an
                // address it is given up as failed, not retried for as long as the caller waits.
                if (resolveFailures >= 3 && mPushMode != 0) {
                    mAutoReconnect = false;
                    Report(mPushMode == 2 ? BvNetMsgSavePasswordFail : BvNetMsgPushParamFail);
                }
                ++resolveFailures;
                if (!mRunning || (round >= 2 && !mAutoReconnect))
                    break;
                if (mAutoReconnect)
                    mStopEvent.Wait(uint32_t(g_retryMs.load()));
                PauseAfterRound(roundStart);
                if (!mRunning)
                    break;
                ++round;
                continue;
            }
            {
                // Log lines name the address and port this round reaches.
                std::lock_guard<std::mutex> lk(mMutex);
                WriteLogNameLocked();
            }
            if (IsP2PLoginType(mParam.p2pType)) {
                // The path's kind, with its port and the agent's three words.
                uint8_t block[136] = {};
                uint32_t words[2] = {136, Port()};
                std::memcpy(block, words, 8);
                uint8_t netType = 0;
                {
                    std::lock_guard<std::mutex> lk(mP2PMutex);
                    std::memcpy(block + 8, mP2PWords, 6);
                    netType = mNetType;
                }
                Report(netType == 0 ? BvNetTypeP2P : netType == 1 ? BvNetTypeP2PRelay
                                                   : netType == 2 ? BvNetTypeP2PLAN : BvNetTypeUnknown,
                       netType <= 2 ? block : nullptr);
            } else {
                Report(BvNetTypeNone);
            }
            resolve = false;
            failures = 0;
        }
        if (mUser.empty() && mPushMode == 0) {
            TunnelOnlyMessage();
            break;
        }
        bool tried = false;
        int httpResult = 0;
        if ((mProtocolMask & 6) && GetMode() != 1) {
            tried = true;
            httpResult = HttpAPIConnectDevice(GetMode(), failures, resolve);
            if (httpResult == 13) {
                std::lock_guard<std::mutex> lk(mMutex);
                mBackupIp.clear();
                break;
            }
            if (httpResult == 1) {
                // Not an HTTP-API device: the private protocol follows in this round.
                std::lock_guard<std::mutex> lk(mMutex);
                mBackupIp.clear();
                mMode = 1;
            } else if (httpResult == 14) {
                SwapBackupIp();  // the next attempt tries the directory's second address
            }
        }
        if ((httpResult == 0 || httpResult == 1) && (mProtocolMask & 1) && IsPrivateMode()) {
            tried = true;
            if (NormalConnectDevice(failures, resolve) == 13)
                break;
        }
        if (!tried) {
            // No protocol the mask allows is left to try (an HTTP-only mask on a device
            // without the HTTP API): say so and pause instead of spinning.
            Report(BvNetMsgConnectFail);
            if (mAutoReconnect)
                mStopEvent.Wait(uint32_t(g_retryMs.load()));
        }
        PauseAfterRound(roundStart);
        if (!mRunning)
            break;
        if (round >= 2 && !mAutoReconnect)
            break;
        ++round;
    }
    mConnectionDownEvent.Set();
}

void DevConnection::PauseAfterRound(int64_t roundStartMs)
{
    // A login sent again at once (an older device that took the SRP probe for a login) is
    // the second step of the same attempt, not a new one.
    if (!mAutoReconnect || !mWaitBeforeRetry || !mRunning || mStopEvent.Wait(0))
        return;
    const uint32_t base = uint32_t(std::max(g_retryMs.load(), 1));
    const uint32_t pause =
        mBackoff.RemainingPause(mSessionMs, NowMs() - roundStartMs, std::min(1000u, base), 6 * base);
    if (pause > 0)
        mStopEvent.Wait(pause);
}

int DevConnection::NormalConnectDevice(int& failures, bool& resolve)
{
    if (ConnectDevice() && LoginDevice()) {
        ++mLoginCount;
        mLoggedIn = true;
        mLoginEvent.Set();
        Report(BvNetMsgLoginSuccess);
        const int64_t began = NowMs();
        KeepAlive();
        mSessionMs = NowMs() - began;
        mLoggedIn = false;
        Disconnect();
        Report(BvNetMsgConnectClosed);
        return 15;
    }
    if (mPushMode != 0) {
        // A push connection makes one attempt, whatever its outcome.
        mAutoReconnect = false;
        return 13;
    }
    if (mAutoReconnect && mWaitBeforeRetry)
        mStopEvent.Wait(uint32_t(g_retryMs.load()));
    if (++failures >= 5) {
        resolve = true;
        failures = 0;
    }
    return 14;
}

bool DevConnection::ConnectDevice()
{
    Report(BvNetMsgConnectStart);
    auto connect = [this] {
        {
            std::lock_guard<std::mutex> lk(mSockMutex);
            if (mStopEvent.Wait(0)
                || !(mSocket.Socket(Ip(), Port(), LogName(), true) && mSocket.SetTimeouts(5000, 15000)))
                return false;
        }
        return mSocket.Connect(5000);
    };
    bool ok = connect();
    // A directory's second address is tried once when the first cannot be reached.
    if (!ok && SwapBackupIp()) {
        {
            std::lock_guard<std::mutex> lk(mSockMutex);
            mSocket.Close();
        }
        ok = connect();
    }
    if (ok) {
        {
            std::lock_guard<std::mutex> lk(mMutex);
            mBackupIp.clear();
        }
        Report(BvNetMsgConnectSuccess);
        return true;
    }
    Report(BvNetMsgConnectFail);
    std::lock_guard<std::mutex> lk(mSockMutex);
    mSocket.Close();
    return false;
}

void DevConnection::SendPushMessage()
{
    const bool saving = mPushMode == 2;
    mSocket.SetMode(0);  // the push message travels plain
    const MsgHeadWrap head = MakeHead(saving ? 416 : 335, 0, uint32_t(mPushPayload.size()), NextSequence(), 0);
    MsgBuf& reply = *mRecvBuf;
    bool ok;
    {
        std::lock_guard<std::mutex> lk(mSendMutex);
        ok = mSocket.SendAndRecvMsg(head, mPushPayload.data(), reply, false);
    }
    ok = ok && reply.head.result == 0;
    if (saving)
        Report(ok ? BvNetMsgSavePasswordSuccess : BvNetMsgSavePasswordFail);
    else
        Report(ok ? BvNetMsgPushParamSuccess : BvNetMsgPushParamFail);
    std::lock_guard<std::mutex> lk(mSockMutex);
    mSocket.Close();
}

bool DevConnection::LoginDevice()
{
    if (mPushMode != 0) {
        SendPushMessage();
        return false;
    }
    mProtBits = g_legacyScramble ? 2 : 0;
    if (mOemType == 5)
        return false;  // this edition never logs in
    uint8_t body[80] = {};
    std::strncpy(reinterpret_cast<char*>(body), mUser.c_str(), 35);
    std::strncpy(reinterpret_cast<char*>(body + 36), mPassword.c_str(), 35);
    WriteU32(body + 72, ClientValue());
    const bool subscribedAtLogin = mSubscribeAlarm;
    uint32_t flags = (subscribedAtLogin ? 1u : 0u) | (mOemType == 2 ? 2u : 0u) | 4u | (uint32_t(mClientKind) << 24);
    WriteU32(body + 76, flags);
    MsgHeadWrap head = MakeHead(LoginMainType(mOemType), 0, sizeof body, NextSequence(), mProtBits);
    Report(BvNetMsgLoginRequest);
    MsgBuf& reply = *mRecvBuf;
    bool ok;
    {
        std::lock_guard<std::mutex> lk(mSendMutex);
        ok = mSocket.SendAndRecvMsg(head, body, reply, mSrpFlag, BvP2PService(), "[normal]/API/Web/Login");
    }
    auto closeSocket = [this] {
        std::lock_guard<std::mutex> lk(mSockMutex);
        mSocket.Close();
    };
    if (!ok) {
        Report(BvNetMsgLoginFail);
        closeSocket();
        return false;
    }
    // A device seen with SRP that now takes the probe as a plain login is not the device we know.
    const bool srpKnown = mSrpFlag && !mSocket.SrpDone() && SrpMemory::Instance().Known(Ip(), Port());
    if (reply.head.result == 0 && srpKnown) {
        Report(BvNetMsgLoginSrpDowngrade);
        closeSocket();
        return false;
    }
    if (reply.head.result == 0) {
        const uint32_t len = reply.head.bodyLen;
        if (len > kDevInfoCap) {
            std::printf("LoginRsp too long, net.dll should be rebuild\n");
        } else if (len < 8 || reply.Body()[6] != 0x76 || reply.Body()[7] != 0x42) {
            std::printf("LoginRsp not Bv dev\n");
        } else {
            mProtBits = reply.head.protBits();
            mMediaMode = mSocket.Mode();
            {
                std::lock_guard<std::mutex> lk(mDevInfoMutex);
                std::memset(mDevInfo, 0, sizeof mDevInfo);
                std::memcpy(mDevInfo, reply.Body(), len);
                mDevInfoLen = len;
            }
            BV_DEBUGF("==============%s, %d, %d\n", LogName().c_str(), reply.Body()[5] & 0x0F,
                        len > 282 ? reply.Body()[282] : 0);
            // The wish may have changed while the login was on its way: tell the device now.
            if (subscribedAtLogin != mSubscribeAlarm) {
                std::lock_guard<std::mutex> lk(mSendMutex);
                mSocket.SendMsg(MakeHead(896, mSubscribeAlarm ? 196 : 198, 0, NextSequence(), mProtBits), nullptr);
            }
            if (mSocket.SrpDone()) {
                const char* mac = reinterpret_cast<const char*>(reply.Body()) + 80;
                SrpMemory::Instance().Remember(Ip(), Port(), len >= 116 ? std::string(mac, strnlen(mac, 36)) : std::string());
            }
            if (mTerminalInfo.empty())
                return true;
            uint8_t term[324] = {};
            WriteU32(term, 324);
            std::strncpy(reinterpret_cast<char*>(term + 4), mTerminalInfo.c_str(), 63);
            std::lock_guard<std::mutex> lk(mSendMutex);
            return mSocket.SendMsg(MakeHead(439, 0, sizeof term, NextSequence(), mProtBits), term);
        }
        Report(BvNetMsgLoginFail);
        closeSocket();
        return false;
    }
    const LoginOutcome o = LoginResultOutcome(reply.head.result, mSrpFlag, srpKnown);
    if (reply.head.result == 18 && mParam.messageCallback)
        mParam.messageCallback(113, reply.Body(), reply.head.bodyLen, mParam.userData);
    if (o.clearSrp)
        mSrpFlag = false;
    if (o.setSrp)
        mSrpFlag = true;
    if (o.retryAtOnce)
        mWaitBeforeRetry = false;
    if (o.status != kNoStatus)
        Report(o.status);
    closeSocket();
    return false;
}

void DevConnection::KeepAlive()
{
    // Paced by the steady clock: a change of the system time neither sends heartbeats early
    // nor withholds them.
    int64_t beat = NowMs();
    int missed = 0;
    while (!mStopEvent.Wait(0)) {
        const int interval = g_keepAliveMs.load();
        if (NowMs() - beat >= interval) {
            std::lock_guard<std::mutex> lk(mSendMutex);
            if (++missed > 4)
                break;
            if (!mSocket.SendMsg(MakeHead(kMainHeartbeat, 0, 0, NextSequence(), mProtBits), nullptr))
                break;
            beat = NowMs();
        }
        const int r = mSocket.WaitReadable(interval);
        DropDownloadSpare(true);
        if (r == 0)
            continue;
        if (r < 0 || !mSocket.RecvMsg(*mRecvBuf))
            break;
        missed = 0;
        Dispatch(*mRecvBuf);
    }
}

void DevConnection::Dispatch(MsgBuf& msg)
{
    switch (msg.head.mainType) {
    case 32:
    case 83:
        return;
    case 890:
    case 891:
        if (mParam.messageCallback)
            mParam.messageCallback(msg.head.subType, msg.Body(), msg.head.bodyLen, mParam.userData);
        return;
    default:
        // A reply no synchronous waiter takes may belong to an asynchronous request.
        if (!DeliverReply(msg)) {
            bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
            mReportMap.Deliver(msg.head, msg.Body(), msg.head.bodyLen);
        }
        return;
    }
}

bool DevConnection::DeliverReply(MsgBuf& msg)
{
    std::lock_guard<std::mutex> lk(mWaitersMutex);
    for (Waiter* w : mWaiters) {
        if (w->head.mainType == msg.head.mainType && w->head.subType == msg.head.subType
            && w->head.seq == msg.head.seq && !w->done) {
            if (w->reply && w->reply->Prepare(msg.head.extLen(), msg.head.bodyLen)) {
                w->reply->head = msg.head;
                std::memcpy(w->reply->Ext(), msg.Ext(), msg.head.extLen());
                std::memcpy(w->reply->Body(), msg.Body(), msg.head.bodyLen);
                w->done = true;
            }
            w->event.Set();
            return true;
        }
    }
    return false;
}

void DevConnection::WakeAllWaiters()
{
    std::lock_guard<std::mutex> lk(mWaitersMutex);
    for (Waiter* w : mWaiters)
        w->event.Set();
    mWaiters.clear();
}

void DevConnection::Disconnect()
{
    mLoginEvent.Reset();
    mSocket.KillSocket();
    DropDownloadSpare(false);
    DropCaptureSockets();
    WakeAllWaiters();
    {
        std::lock_guard<bvcommon::RankedMutex> lk(mPreviewMutex);
        for (auto& s : mStreams)
            s->Close();
    }
    {
        std::lock_guard<std::mutex> lk(mSendMutex);
        std::lock_guard<std::mutex> lk2(mSockMutex);
        mSocket.Close();
    }
    // Requests that were waiting for replies of this link hear its end.
    ClearReports();
}

bool DevConnection::BeginDownloadSpare(uint64_t* login)
{
    DropDownloadSpare(true);
    std::lock_guard<std::mutex> lk(mSpareMutex);
    if (mSpare || mSparePreparing || !mLoggedIn || mStopping || !IsPrivateMode() || BvP2PService())
        return false;
    mSparePreparing = true;
    *login = mLoginCount.load();
    return true;
}

bool DevConnection::WatchDownloadSpare(BvSyncSocketWrapper* preparing)
{
    std::lock_guard<std::mutex> lk(mSpareMutex);
    if (mStopping)
        return false;
    mSpareWatched = preparing;
    return true;
}

void DevConnection::OfferDownloadSpare(std::unique_ptr<BvSyncSocketWrapper> socket, uint64_t login)
{
    std::lock_guard<std::mutex> lk(mSpareMutex);
    mSparePreparing = false;
    mSpareWatched = nullptr;
    mSpareOffered.notify_all();
    if (!socket || login != mLoginCount.load() || !mLoggedIn || mStopping)
        return;  // closed as it goes
    mSpare = std::move(socket);
    mSpareAtMs = NowMs();
    mSpareLogin = login;
}

std::unique_ptr<BvSyncSocketWrapper> DevConnection::TakeDownloadSpare()
{
    std::unique_ptr<BvSyncSocketWrapper> spare;
    bool fresh = false;
    {
        std::lock_guard<std::mutex> lk(mSpareMutex);
        fresh = SpareFreshLocked();
        spare = std::move(mSpare);
    }
    if (!fresh)
        spare.reset();  // closed outside the mutex
    return spare;
}

void DevConnection::DropDownloadSpare(bool staleOnly)
{
    std::unique_ptr<BvSyncSocketWrapper> gone;  // declared before the lock: closed after it
    std::lock_guard<std::mutex> lk(mSpareMutex);
    if (mSpare && (!staleOnly || !SpareFreshLocked()))
        gone = std::move(mSpare);
}

std::unique_ptr<BvSyncSocketWrapper> DevConnection::TakeCaptureSocket(uint64_t* login)
{
    std::unique_ptr<BvSyncSocketWrapper> kept;
    std::lock_guard<std::mutex> lk(mSpareMutex);
    *login = mLoginCount.load();
    if (!mLoggedIn || mStopping || mKeptCaptureLogin != *login || mKeptCaptures.empty())
        return kept;
    kept = std::move(mKeptCaptures.back());
    mKeptCaptures.pop_back();
    return kept;
}

void DevConnection::KeepCaptureSocket(std::unique_ptr<BvSyncSocketWrapper> socket, uint64_t login)
{
    std::unique_ptr<BvSyncSocketWrapper> gone;  // declared before the lock: closed after it
    std::vector<std::unique_ptr<BvSyncSocketWrapper>> old;
    std::lock_guard<std::mutex> lk(mSpareMutex);
    if (!socket || login != mLoginCount.load() || !mLoggedIn || mStopping || BvP2PService()) {
        gone = std::move(socket);
        return;
    }
    if (mKeptCaptureLogin != login) {
        old.swap(mKeptCaptures);
        mKeptCaptureLogin = login;
    }
    if (mKeptCaptures.size() >= kKeptCaptureSockets)
        gone = std::move(socket);
    else
        mKeptCaptures.push_back(std::move(socket));
}

void DevConnection::DropCaptureSockets()
{
    std::vector<std::unique_ptr<BvSyncSocketWrapper>> gone;
    std::lock_guard<std::mutex> lk(mSpareMutex);
    gone.swap(mKeptCaptures);
}

bool DevConnection::SpareFreshLocked() const
{
    return mLoggedIn && mSpareLogin == mLoginCount.load() && NowMs() - mSpareAtMs <= kDownloadSpareMs;
}

bool DevConnection::SendIfLoggedIn(const MsgHeadWrap& head, const void* body)
{
    std::lock_guard<std::mutex> lk(mSendMutex);
    if (!mLoginEvent.Wait(0))
        return false;
    return mSocket.SendMsg(head, body);
}

bool DevConnection::SendAndWait(const MsgHeadWrap& head, const void* body, MsgBuf* reply, unsigned timeoutMs,
                                CSdkEvent* stop)
{
    Waiter w;
    w.head = head;
    w.reply = reply;
    w.event.Init(false, false);
    {
        std::lock_guard<std::mutex> lk(mWaitersMutex);
        mWaiters.push_back(&w);
    }
    bool result = (!stop || !stop->Wait(0)) && SendIfLoggedIn(head, body);
    if (result && timeoutMs != 0) {
        if (!stop) {
            w.event.Wait(timeoutMs);
        } else {
            // The asker's stop waits for nothing: a stream's close ends its open's wait.
            const int64_t end = NowMs() + int64_t(timeoutMs);
            for (;;) {
                const int64_t left = end - NowMs();
                if (left <= 0 || stop->Wait(0)
                    || w.event.Wait(uint32_t(std::min<int64_t>(left, kStopCheckMs))))
                    break;
            }
        }
        std::lock_guard<std::mutex> lk(mWaitersMutex);
        result = w.done;
    }
    {
        std::lock_guard<std::mutex> lk(mWaitersMutex);
        mWaiters.remove(&w);
    }
    w.event.Destroy();
    return result;
}

int DevConnection::GetDevInfo(void* buffer, uint32_t length)
{
    if (!buffer || length == 0)
        return 0;
    std::lock_guard<std::mutex> lk(mDevInfoMutex);
    if (!mLoginEvent.Wait(0))
        return 0;
    std::memset(buffer, 0, length);
    uint16_t ext = 0;
    std::memcpy(&ext, mDevInfo + 182, 2);
    const uint32_t valid = mDevInfoLen > ext ? mDevInfoLen - ext : 0;
    std::memcpy(buffer, mDevInfo, std::min(length, valid));
    return 1;
}

int DevConnection::GetDevInfoEx(void* buffer, uint32_t length)
{
    if (!buffer || length == 0)
        return 0;
    std::lock_guard<std::mutex> lk(mDevInfoMutex);
    const uint32_t n = std::min(length, mDevInfoLen);
    std::memset(buffer, 0, n);
    uint16_t ext = 0;
    std::memcpy(&ext, mDevInfo + 182, 2);
    const uint32_t m = std::min<uint32_t>(std::min<uint32_t>(n, ext), mDevInfoLen);
    std::memcpy(buffer, mDevInfo + mDevInfoLen - m, m);
    return 1;
}

bool DevConnection::StartPreview(const BvNetPreviewParam& param, const void* handle)
{
    ReapRetired(false);
    std::lock_guard<bvcommon::RankedMutex> lk(mPreviewMutex);
    for (auto& s : mStreams) {
        if (!s->SameStream(param))
            continue;
        // A stream whose last viewer is leaving refuses; a new one is made below.
        if (!s->Start(param, handle))
            continue;
        // The new viewer needs a picture at once: ask the device for a key frame. The body
        // carries the channel and the stream type as two words: the request's own first 8
        // bytes whenever content and time position are 0, as every caller leaves them, and
        // never a stream-type word with other bytes in it for a device that reads it whole.
        uint8_t body[8];
        WriteU32(body, param.channel);
        WriteU32(body + 4, param.streamType);
        SendIfLoggedIn(MakeHead(kMainKeyFrameRequest, 0, sizeof body, NextSequence(), mProtBits), body);
        ++mPreviewCount;
        return true;
    }
    auto s = std::make_shared<DevPreview>(this);
    if (!s->Start(param, handle))
        return false;
    mStreams.push_back(std::move(s));
    ++mPreviewCount;
    return true;
}

bool DevConnection::StopPreview(const void* handle)
{
    std::shared_ptr<DevPreview> stream;
    {
        std::lock_guard<bvcommon::RankedMutex> lk(mPreviewMutex);
        for (auto& s : mStreams) {
            if (s->HasSubscriber(handle)) {
                stream = s;
                --mPreviewCount;
                break;
            }
        }
    }
    if (!stream)
        return false;
    // Outside the list's lock: the removal waits for the subscriber's callbacks, and those
    // callbacks may start or stop previews.
    const bool ended = stream->RemoveSubscriber(handle);
    if (ended) {
        std::lock_guard<bvcommon::RankedMutex> lk(mPreviewMutex);
        mStreams.remove(stream);
        if (!stream->Finished())
            mRetired.push_back(stream);  // still ending: collected once finished
    }
    ReapRetired(false);
    return true;
}

uint64_t DevConnection::PreviewBitRate(const void* handle)
{
    std::lock_guard<bvcommon::RankedMutex> lk(mPreviewMutex);
    for (auto& s : mStreams)
        if (s->HasSubscriber(handle))
            return s->BitRate();
    return 0;
}

}  // namespace bvnet
