// The HTTP-API side of a connection: the login round of the loop, its keep-alive and
// event reports, and the session data the streams and the adapter read back.
#include "DevConnection.h"

#include "NetTesting.h"

#include "Common/DebugLocks.h"

#include <json/json.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace bvnet {

namespace {
std::atomic<int> g_httpKeepAliveMs{11000};

std::string OptText(const char* p) { return p ? std::string(p) : std::string(); }

void CopyText(char* dst, size_t size, const std::string& src)
{
    const size_t n = std::min(src.size(), size - 1);
    std::memcpy(dst, src.data(), n);
    dst[n] = 0;
}
}  // namespace

namespace testing {
void SetHttpKeepAliveIntervalMs(int ms) { g_httpKeepAliveMs = ms > 0 ? ms : 11000; }
}  // namespace testing

int DevConnection::GetMode() const
{
    std::lock_guard<std::mutex> lk(mMutex);
    return mMode;
}

HttpSessionInfo DevConnection::GetHttpSessionInfo() const
{
    std::lock_guard<std::mutex> lk(mMutex);
    HttpSessionInfo s;
    s.cookie = mCookie;
    s.token = mCsrfToken;
    s.ip = mIpText;
    s.port = mPort;
    s.https = mMode == 4;
    s.encryption = mEncryption;
    s.loginType = mParam.p2pType;
    s.logName = mLogName;
    return s;
}

bool DevConnection::ChannelApiId(uint32_t channel, std::string& id) const
{
    std::lock_guard<std::mutex> lk(mMutex);
    if (channel > 255 || channel >= mChannelNames.size() || mChannelNames[channel].empty())
        return false;
    id = mChannelNames[channel];
    return true;
}

int DevConnection::GetHttpDevInfo(void* buffer, uint32_t length)
{
    if (!buffer || length == 0)
        return 0;
    std::memset(buffer, 0, length);
    BvNetHttpDevInfo r;
    std::memset(&r, 0, sizeof r);
    {
        std::lock_guard<std::mutex> lk(mMutex);
        if ((mMode != 2 && mMode != 4) || mPort == 0 || mIpText.empty())
            return 0;
        CopyText(r.realIpOrId, sizeof r.realIpOrId, OptText(mParam.address));
        CopyText(r.ip, sizeof r.ip, mIpText);
        r.port = r.port2 = mPort;
        r.isHttps = mMode == 4 ? 1 : 0;
        r.passwordEnc = uint8_t(mPasswordEnc);
        r.supportRecoverPassword = mSupportRecoverPassword ? 1 : 0;
        r.useRecoverPassword = mUseRecoverPassword ? 1 : 0;
        CopyText(r.token, sizeof r.token, mCsrfToken);
        CopyText(r.cookie, sizeof r.cookie, mCookie);
        CopyText(r.userName, sizeof r.userName, mDefaultUsername);
        CopyText(r.protocol, sizeof r.protocol, mMode == 4 ? "https" : "http");
    }
    std::memcpy(buffer, &r, std::min<size_t>(length, sizeof r));
    OPENSSL_cleanse(&r, sizeof r);  // token and cookie
    return 1;
}

void DevConnection::StoreHttpLogin(const HttpApiSessionData& d)
{
    {
        std::lock_guard<std::mutex> lk(mMutex);
        mMode = d.mode;
        mCookie = d.cookie;
        mCsrfToken = d.token;
        mEncryption = d.encryption;
        mChannelNames = d.channelNames;
    }
    // The device information fills the fields of the login block the sessions and the
    // adapter read, at the private login's offsets.
    std::lock_guard<std::mutex> lk(mDevInfoMutex);
    std::memset(mDevInfo, 0, sizeof mDevInfo);
    mDevInfoLen = kDevInfoInitial;
    std::memcpy(mDevInfo, &d.devType, 8);
    std::memcpy(mDevInfo + 80, d.mac.data(), std::min<size_t>(d.mac.size(), 36));
    mDevInfo[166] = uint8_t(d.channelNum);
    mDevInfo[245] = uint8_t(d.analogChannelNum);
    mDevInfo[282] = uint8_t(d.playbackCap);
    if (d.backwardPlay)
        mDevInfo[500] |= 2;
}

void DevConnection::ClearHttpLogin()
{
    if (auto client = std::atomic_load(&mHttpClient)) {
        client->cookie_.clear();
        client->csrf_token_.clear();
    }
    std::lock_guard<std::mutex> lk(mMutex);
    mCookie.clear();
    mCsrfToken.clear();
    mEncryption = true;
    mChannelNames.clear();
}

void DevConnection::DeviceMessage(uint16_t type, const std::string& text)
{
    if (!mParam.messageCallback || mStopping || mStopEvent.Wait(0))
        return;
    bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
    // The callback gets a terminated text of its own it may keep for the call.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back(0);
    mParam.messageCallback(type, copy.data(), uint32_t(text.size()), mParam.userData);
}

void DevConnection::SendRangeReport(const HttpApiSessionData& d)
{
    Json::Value info;
    const std::string ip = Ip();
    const std::string id = OptText(mParam.address);
    info["real_ip_or_id"] = id.empty() ? ip : id;
    info["real_port"] = int(Port());
    info["protocol"] = d.rangeHttps ? "https" : "http";
    info["ip"] = ip;
    info["port"] = int(Port());
    info["is_https"] = d.rangeHttps;
    info["login_range_info"] = d.rangeText;
    Json::Value report;
    report["info"] = info;
    DeviceMessage(0xFFE0, Json::writeString(Json::StreamWriterBuilder(), report));
}

int DevConnection::HttpAPIConnectDevice(int mode, int& failures, bool& resolve)
{
    {
        std::lock_guard<std::mutex> lk(mMutex);
        mPasswordEnc = 0;
    }
    Report(BvNetMsgConnectStart);
    auto client = std::atomic_load(&mHttpClient);
    if (!client)
        return 13;
    HttpApiSession session(client);
    HttpApiLoginParam p;
    p.host = Ip();
    p.port = Port();
    p.user = mUser;
    p.password = mPassword;
    p.logName = LogName();
    p.tunnel = mParam.p2pType == 24;
    p.protocolMask = mProtocolMask;
    p.mode = mode;
    p.oemType = mOemType;
    p.terminalInfo = mTerminalInfo;
    HttpApiSessionData d;
    const int login = session.Login(p, d, [this] { return mStopEvent.Wait(0); });
    {
        std::lock_guard<std::mutex> lk(mMutex);
        mPasswordEnc = d.passwordEnc;
        mDefaultUsername = d.defaultUsername;
        mSupportRecoverPassword = d.supportRecoverPassword;
        mUseRecoverPassword = d.useRecoverPassword;
        // A device not yet initialised keeps to the scheme that said so.
        if ((login == lr_https_first_login || login == lr_http_first_login) && d.mode != 0)
            mMode = d.mode;
    }
    if (!d.rangeText.empty())
        SendRangeReport(d);

    int result = login;
    int pauseMs = testing::RetryPauseMs();
    bool counted = true;
    bool lastRow = false;
    switch (login) {
    case lr_https_success:
    case lr_http_success: {
        StoreHttpLogin(d);
        mLoggedIn = true;
        mLoginEvent.Set();
        if (mParam.httpLoginCallback && !mStopping && !mStopEvent.Wait(0)) {
            bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
            mParam.httpLoginCallback(login == lr_https_success ? BvNetMsgHttpsLoginSuccess : BvNetMsgHttpLoginSuccess,
                                     d.deviceInfo.c_str(), d.channelInfo.c_str(), mParam.userData);
        }
        const auto began = std::chrono::steady_clock::now();
        session.KeepAlive(
            d.devType, [this](int ms) { return mStopEvent.Wait(uint32_t(ms)); },
            [this](int type, const std::string& text) { DeviceMessage(uint16_t(type), text); },
            g_httpKeepAliveMs.load());
        mSessionMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
        ClearHttpLogin();
        mLoggedIn = false;
        Disconnect();
        result = 15;
        break;
    }
    case lr_unknown:
        // Nothing answered at the address (refused, timed out, not resolved): that is a failed
        // connection, not a refused login.
        Report(BvNetMsgConnectFail);
        result = 14;
        break;
    case lr_https_failed:
    case lr_http_failed:
        // The user must learn that the device's certificate is no longer the pinned one, not
        // read it as a wrong password.
        Report(d.certChanged          ? BvNetMsgLoginCertChanged
               : d.infoUnreadable     ? BvNetMsgLoginDeviceInfoUnreadable
               : d.plainBasicRefused  ? BvNetMsgLoginPlainBasicRefused
                                      : BvNetMsgLoginFail);
        result = 14;
        break;
    case lr_https_block:
    case lr_http_block:
        Report(BvNetMsgLoginFailOrBlock);
        result = 14;
        counted = false;
        break;
    case lr_https_first_login:
    case lr_http_first_login:
        Report(BvNetMsgFirstLogin);
        result = 14;
        counted = false;
        pauseMs = testing::RetryPauseMs() * 6;  // 30 s: the device wants setting up first
        break;
    case lr_https_illegal_param:
    case lr_http_illegal_param:
        Report(BvNetMsgIllegalParam);
        return StopHttpRound(13, client);
    default:
        lastRow = true;
        break;
    }
    StopHttpRound(result, client);
    if (mode == 0 && lastRow)
        return result;
    {
        // The directory's second address is tried next, at once: it is the same attempt.
        std::lock_guard<std::mutex> lk(mMutex);
        if (!mBackupIp.empty())
            return result;
    }
    if (mAutoReconnect && mWaitBeforeRetry)
        mStopEvent.Wait(uint32_t(pauseMs));
    if (counted && ++failures >= 5) {
        resolve = true;
        failures = 0;
    }
    return result;
}

int DevConnection::StopHttpRound(int result, const std::shared_ptr<bv::text_http_client>& client)
{
    client->stop();
    if (result > 1)
        Report(BvNetMsgConnectClosed);
    return result;
}

}  // namespace bvnet
