#pragma once
// One device connection of the private protocol: the loop that connects, logs
// in (with SRP-6a when the device asks for it), keeps the link alive with
// heartbeats, dispatches what the device sends and reconnects; and the live
// streams of the connection.
#include "AsyncRequests.h"
#include "BvNet.h"
#include "BvSyncSocketWrapper.h"
#include "DevPreview.h"
#include "HttpAPI/HttpApiSession.h"
#include "P2PAgentClient.h"
#include "RetryBackoff.h"
#include "Common/SdkEvent.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace bvnet {

class DevPreview;

// What the sessions of an HTTP-API connection read back from its login.
struct HttpSessionInfo
{
    std::string cookie;
    std::string token;
    std::string ip;
    uint16_t port = 0;
    bool https = false;
    bool encryption = true;  // the streams' generation: "v0" when set, "v1" when clear
    uint32_t loginType = 0;
    std::string logName;
};

class DevConnection : public ISocketOwner
{
public:
    static constexpr uint32_t kDevInfoCap = 2048;
    static constexpr uint32_t kDevInfoInitial = 1232;

    DevConnection();
    ~DevConnection() override;

    // Applies the record and schedules the loop; false when the start is refused.
    bool Start(const BvNetConnectionParam& param, bool first);
    // A one-shot connection that delivers `payload` as message 335 (mode 1) or 416 (mode 2)
    // instead of a login, reports the outcome and ends. Without a payload it never runs.
    bool StartPush(const BvNetPushParam& param, int mode);
    // Stops the loop and returns once it has ended; `notice` reports status 4.
    void StopStep(bool notice);
    void Restart();
    void StopAllPreviews();

    // ISocketOwner
    std::string SrpUser() const override;
    std::string SrpPassword() const override;
    int ConnectionProtectionMode() const override { return mMediaMode.load(); }

    bool IsLoggedIn() const { return mLoggedIn.load(); }
    bool IsPrivateMode() const;
    std::string Ip() const;
    uint16_t Port() const;
    std::string LogName() const;
    uint8_t ProtBits() const { return mProtBits.load(); }
    // Through the maker's P2P service (login type 24) the first message of every socket carries
    // the "BVP2PMSG" preamble naming the session. Set once at the first start, before any session.
    bool BvP2PService() const { return mParam.p2pType == 24; }
    // The connection mode a P2P path's protocol flags select (0x08 HTTPS, 0x02 HTTP, 0x40
    // private); 0 when none is set and the mode stays.
    static int ModeForP2PProtocol(uint32_t flags);
    // The user identifier of the current login; stream-open requests repeat it.
    uint32_t ClientValue() const;
    void SetAutoReconnect(bool on) { mAutoReconnect = on; }
    // Whether later logins ask for alarm reports.
    void SetSubscribeAlarm(bool on) { mSubscribeAlarm = on; }
    uint8_t RequestProtBits() const { return mProtBits.load(); }

    // The table of asynchronous requests; its callbacks run on the loop's thread.
    AsyncTable& Reports() { return mReportMap; }
    // Dispatches every registered request once without a reply and forgets them.
    void ClearReports();
    // The address and port of the next connect.
    void SetAddress(const std::string& address, uint16_t port);

    // A session without a status callback of its own reports through the connection.
    void ReportSessionStatus(int code, void* data, void* user);
    bool SendIfLoggedIn(const MsgHeadWrap& head, const void* body);
    // Sends and waits up to timeoutMs for the reply of the same main type, sub
    // type and sequence (0: does not wait). With `stop`, the wait also ends (within
    // kStopCheckMs) once that event of the asking session is set.
    static constexpr unsigned kStopCheckMs = 50;
    bool SendAndWait(const MsgHeadWrap& head, const void* body, MsgBuf* reply, unsigned timeoutMs,
                     CSdkEvent* stop = nullptr);

    int GetDevInfo(void* buffer, uint32_t length);
    int GetDevInfoEx(void* buffer, uint32_t length);
    // BvNetHttpDevInfo of the HTTP-API session; 0 for a private-protocol connection.
    int GetHttpDevInfo(void* buffer, uint32_t length);
    HttpSessionInfo GetHttpSessionInfo() const;
    // The identifier by which the device's HTTP API names a 0-based channel; false for a
    // channel above 255 or without one.
    bool ChannelApiId(uint32_t channel, std::string& id) const;
    int GetMode() const;

    // A download socket connected and keyed during one download by file, for the next to take
    // (a list of records downloads one after another: its request then goes at once). One at a
    // time: BeginDownloadSpare says whether one is to be made (and under which login),
    // OfferDownloadSpare stores what came of it, TakeDownloadSpare hands it over once if it
    // belongs to the current login and is younger than kDownloadSpareMs; an older one is
    // closed at the next heartbeat, or at the end of the login. WatchDownloadSpare registers
    // the socket being prepared, so that a stop can break its exchange; the stop waits until
    // OfferDownloadSpare has been called.
    static constexpr int64_t kDownloadSpareMs = 3000;
    bool BeginDownloadSpare(uint64_t* login);
    bool WatchDownloadSpare(BvSyncSocketWrapper* preparing);
    void OfferDownloadSpare(std::unique_ptr<BvSyncSocketWrapper> socket, uint64_t login);
    std::unique_ptr<BvSyncSocketWrapper> TakeDownloadSpare();

    // Capture sockets kept between snapshots of one login: each opened and keyed once, then
    // reused, so that a snapshot costs no new handshake while the login holds. A few are kept
    // (snapshots of several channels at once); they are closed at the end of the login.
    // TakeCaptureSocket hands one over (null when none is kept) with the login it belongs to.
    static constexpr size_t kKeptCaptureSockets = 4;
    std::unique_ptr<BvSyncSocketWrapper> TakeCaptureSocket(uint64_t* login);
    void KeepCaptureSocket(std::unique_ptr<BvSyncSocketWrapper> socket, uint64_t login);
    uint64_t LoginCount() const { return mLoginCount.load(); }

    // Live streams (under mPreviewMutex). `handle` is the caller's name for the subscriber.
    bool StartPreview(const BvNetPreviewParam& param, const void* handle);
    bool StopPreview(const void* handle);
    uint64_t PreviewBitRate(const void* handle);

private:
    // "[id or address:port]"; the caller holds mMutex.
    void WriteLogNameLocked();
    struct Waiter
    {
        MsgHeadWrap head;
        CSdkEvent event;
        bool done = false;
        MsgBuf* reply = nullptr;
    };

    static long ConnectionFun(void* self);
    void Loop();
    int NormalConnectDevice(int& failures, bool& resolve);
    // The HTTP-API login and its session: 1 not an HTTP-API device, 13 stop, 14 retry,
    // 15 a logged-in session ended, 0 nothing decided.
    int HttpAPIConnectDevice(int mode, int& failures, bool& resolve);
    int StopHttpRound(int result, const std::shared_ptr<bv::text_http_client>& client);
    void StoreHttpLogin(const HttpApiSessionData& d);
    void ClearHttpLogin();
    void SendRangeReport(const HttpApiSessionData& d);
    void DeviceMessage(uint16_t type, const std::string& text);
    bool ConnectDevice();
    bool LoginDevice();
    void SendPushMessage();
    void KeepAlive();
    void Disconnect();
    void Dispatch(MsgBuf& msg);
    bool DeliverReply(MsgBuf& msg);
    void WakeAllWaiters();
    void Report(int code, void* data = nullptr);
    // The P2P login types reach the device through a path of the local P2P agent
    // (DevConnection_p2p.cpp): the socket address is 127.0.0.1 and the port the agent's. Types
    // 1, 10, 11 and 23 ask a directory or DDNS server (DevConnection_directory.cpp).
    static bool IsP2PLoginType(uint32_t type);
    bool ResolveAddress();
    bool ResolveP2P(uint32_t type);
    // Login types 1, 10, 11 and 23: the address (and for 1 and 11 the port and a second
    // address) from a directory or DDNS server (DevConnection_directory.cpp).
    bool ResolveDirectory(uint32_t type);
    // Swaps the address with the second one a directory gave; false when there is none.
    bool SwapBackupIp();
    // A connection without a user name only opens the path: it hands its port on and ends.
    void TunnelOnlyMessage();
    void EndP2PRequest();
    static void P2PTunnelCallbackFunc(uint16_t port, const bvnet::P2PResult* result);

    // Start parameters.
    BvNetConnectionParam mParam{};
    std::string mIpText, mUser, mPassword, mUserHash, mPasswordHash, mTerminalInfo, mP2PServer;
    std::string mBackupIp;  // under mMutex
    uint16_t mPort = 0;
    std::atomic<bool> mAutoReconnect{false};
    std::atomic<bool> mSubscribeAlarm{false};
    int mPushMode = 0;  // 1 push parameters, 2 save password
    std::vector<uint8_t> mPushPayload;
    uint8_t mClientKind = 0;
    int mOemType = 0;
    uint8_t mProtocolMask = 1;
    int mMode = 0;

    // Run state.
    mutable std::mutex mMutex;  // mode, address, log name
    std::atomic<bool> mRunning{false};
    std::atomic<bool> mStopping{false};
    std::atomic<bool> mLoggedIn{false};
    // The download spare (see BeginDownloadSpare) and the login it was made under.
    void DropDownloadSpare(bool staleOnly);
    // Of the current login and younger than kDownloadSpareMs; under mSpareMutex.
    bool SpareFreshLocked() const;
    std::mutex mSpareMutex;
    std::unique_ptr<BvSyncSocketWrapper> mSpare;
    std::vector<std::unique_ptr<BvSyncSocketWrapper>> mKeptCaptures;  // under mSpareMutex
    uint64_t mKeptCaptureLogin = 0;
    void DropCaptureSockets();
    int64_t mSpareAtMs = 0;
    uint64_t mSpareLogin = 0;
    bool mSparePreparing = false;
    BvSyncSocketWrapper* mSpareWatched = nullptr;
    std::condition_variable mSpareOffered;
    std::atomic<uint64_t> mLoginCount{0};
    std::atomic<uint8_t> mProtBits{2};
    std::atomic<int> mMediaMode{0};
    bool mSrpFlag = true;
    bool mWaitBeforeRetry = true;
    // The loop's pacing: how long this round's session lasted (-1: none), and the pause
    // that grows while rounds end without a lasting session (loop thread only).
    int64_t mSessionMs = -1;
    RetryBackoff mBackoff;
    void PauseAfterRound(int64_t roundStartMs);
    std::string mLogName = "[unknown]";
    CSdkEvent mLoginEvent, mStopEvent, mConnectionDownEvent;

    // P2P path (under mP2PMutex; the agent client calls back under its own mutex, which the
    // stop of a request also takes, so no callback names this object after EndP2PRequest).
    std::string mDeviceId;
    uint16_t mConfigPort = 0;
    std::mutex mP2PMutex;
    std::condition_variable mP2PCv;
    uint64_t mP2PHandle = 0;
    bool mP2PAnswered = false;
    uint16_t mP2PPort = 0;
    uint8_t mNetType = 0;
    uint16_t mP2PWords[3] = {};

    // HTTP-API session (under mMutex); the client is made at every start.
    std::shared_ptr<bv::text_http_client> mHttpClient;
    std::string mCookie, mCsrfToken, mDefaultUsername;
    bool mEncryption = true;
    int mPasswordEnc = 0;
    bool mSupportRecoverPassword = false, mUseRecoverPassword = false;
    std::vector<std::string> mChannelNames;

    // Device data.
    mutable std::mutex mDevInfoMutex;
    uint8_t mDevInfo[kDevInfoCap];
    uint32_t mDevInfoLen = kDevInfoInitial;

    // Transport.
    BvSyncSocketWrapper mSocket;
    std::mutex mSockMutex;  // orders create and close against kill
    std::mutex mSendMutex;
    std::mutex mWaitersMutex;
    std::list<Waiter*> mWaiters;
    AsyncTable mReportMap;
    std::unique_ptr<MsgBuf> mRecvBuf;

    // Streams are shared: a stop holds its stream while it waits outside the list's lock.
    bvcommon::RankedMutex mPreviewMutex{kRankPreviewList, "connection streams"};
    std::list<std::shared_ptr<DevPreview>> mStreams;
    // Streams told to end from their own callback; freed once their loop has ended.
    std::list<std::shared_ptr<DevPreview>> mRetired;
    int mPreviewCount = 0;
    void ReapRetired(bool wait);
};

}  // namespace bvnet
