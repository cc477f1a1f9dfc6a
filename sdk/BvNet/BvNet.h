#pragma once
// Exported interface of the device network SDK: connection handles, live-stream
// subscribers and the binary records the SDK adapter fills and reads. The records
// are laid out for the 64-bit ABI; their sizes and offsets are checked below.
#include <cstddef>
#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* BvNetHandle;

// Status codes given to the connection and preview status callbacks.
enum BvNetStatusMsg {
    BvNetMsgConnectStart = 0,
    BvNetMsgConnectSuccess = 1,
    BvNetMsgConnectFail = 2,
    BvNetMsgConnectClosed = 3,
    BvNetMsgConnectionReset = 4,
    BvNetMsgLoginRequest = 100,
    BvNetMsgLoginSuccess = 101,
    BvNetMsgLoginUserLogined = 102,
    BvNetMsgLoginNoUserName = 103,
    BvNetMsgLoginPasswordError = 104,
    BvNetMsgLoginFail = 105,
    BvNetMsgLoginNoRight = 106,
    BvNetMsgIpFilter = 107,
    BvNetMsgOverMaxUser = 108,
    BvNetMsgLoginUserDisable = 110,
    BvNetMsgLoginForceChangePWD = 111,
    BvNetMsgLoginForceCloseBrowser = 112,
    BvNetMsgLoginAddressForbidden = 113,
    // A device that logged in with SRP-6a before answered as if it had none: the
    // password is not sent without SRP (see BvNetSetSrpMemoryFile).
    BvNetMsgLoginSrpDowngrade = 114,
    BvNetTypeP2P = 121,
    BvNetTypeP2PRelay = 122,
    BvNetMsgPushParamSuccess = 123,
    BvNetMsgPushParamFail = 124,
    BvNetMsgSavePasswordSuccess = 125,
    BvNetMsgSavePasswordFail = 126,
    BvNetTypeP2PLAN = 127,
    BvNetMsgAdminIsLogin = 150,
    BvNetTypeNone = 156,
    BvNetTypeUnknown = 157,
    BvNetMsgPreviewWaitLogin = 200,
    BvNetMsgPreviewOpenStream = 201,
    BvNetMsgPreviewOpenStreamSuccess = 202,
    BvNetMsgPreviewOpenStreamFail = 203,
    BvNetMsgPreviewStreamClosed = 204,
    BvNetMsgPreviewMaxPrevNumErr = 208,
    BvNetMsgPreviewNetworkFrameArrive = 209,
    BvNetMsgRecordPlayDevicePlayback = 306,
    BvNetMsgNoBandWidth = 308,
    BvNetMsgNoPreviewAuth = 309,
    BvMetMsgPreviewActivateFaile = 323,
    BvNetMsgPreview4KFrame = 326,
};

typedef void (*BvNetStatusCallback)(int status, void* user);
typedef void (*BvNetStatusCallbackEx)(int status, void* data, void* user);
typedef void (*BvNetMessageCallback)(uint16_t type, void* data, uint32_t length, void* user);
typedef void (*BvNetHttpLoginCallback)(int status, const char* devInfo, const char* chnInfo, void* user);
typedef void (*BvNetDataCallback)(unsigned char* data, uint32_t length, void* user);
typedef void (*BvNetPreviewStatusCallback)(int status, void* user);
typedef void (*BvNetHttpStatusCallback)(const char* json, void* user);

// The connection record of BvNetConnectionStartV1 (376 bytes).
typedef struct BvNetConnectionParam
{
    const char* address;            // IP address or host name; not null
    uint32_t port;                  // at most 65535
    const char* user;               // null counts as empty
    const char* password;           // null counts as empty
    void* reserved;                 // kept, never called
    uint32_t reservedValue;         // kept, never read
    void* userData;                 // handed back with every callback
    uint8_t autoReconnect;
    BvNetMessageCallback messageCallback;
    uint8_t subscribeAlarm;
    BvNetStatusCallback statusCallback;     // short form
    uint32_t p2pType;               // 0 direct
    const char* p2pServer;
    uint8_t loginValue;             // top byte of the login flag word
    uint8_t legacyHttp;
    uint8_t editionType;
    uint8_t protocolBits;           // 1 private, 2 HTTP, 4 HTTPS
    BvNetHttpLoginCallback httpLoginCallback;
    BvNetStatusCallbackEx statusCallbackEx; // preferred when set
    const char* terminalInfo;
    uint8_t zero[240];
} BvNetConnectionParam;

// The request of BvNetStartPreviewV1 (320 bytes). The handle that comes back
// is the address of the SDK's copy of this record.
typedef struct BvNetPreviewParam
{
    uint32_t channel;        // 0-based
    uint8_t streamType;      // 0 main, 1 sub, 2 mobile, 4 zero channel
    uint8_t content;
    uint8_t timePosition;
    uint8_t pad0;
    uint32_t protocol;       // 0 TCP stream, 1 UDP stream
    uint8_t autoReconnect;
    BvNetDataCallback dataCallback;
    void* userData;
    void* window;            // a subscriber with a window gets no status codes
    BvNetPreviewStatusCallback statusCallback;
    BvNetHttpStatusCallback httpStatusCallback;
    uint8_t zero[264];
} BvNetPreviewParam;

// The device-information block of an accepted private login (1232 bytes as
// the device sends it; the SDK keeps up to 2048).
typedef struct BvNetLoginReplyInfo
{
    uint8_t deviceType[6];   // byte 5 low nibble: device type (7 = PoE switch)
    uint16_t makerTag;       // 0x4276
    uint8_t pad0[72];
    char mac[36];
    uint8_t pad1[44];
    uint32_t userId;         // carried by session requests
    uint8_t pad2[2];
    uint8_t channelCount;
    uint8_t pad3[15];
    uint16_t extensionLength; // trailing part left out by BvNetGetDevInfo
    uint8_t pad4[61];
    uint8_t analogChannelCount;
    uint8_t pad5[36];
    uint8_t playbackCapability;
    uint8_t pad6[217];
    uint8_t capabilityBits;  // bit 1: backward playback
    uint8_t pad7[731];
} BvNetLoginReplyInfo;

// The record of BvNetInitLog: the log file path and the 15 log switches
// (net errors, LAN search, connection, login, messages, preview, frame data,
// record play, talk, download, upgrade, parameter import, P2P, HTTP, HTTP-stream heartbeat).
typedef struct BvNetLogParam
{
    char logPath[256];
    uint8_t switches[15];
    uint8_t reserved[1];
    const char* logFolder;
} BvNetLogParam;

int BvNetInit(void);
void BvNetInitLog(const BvNetLogParam* param);
void BvNetRelease(void);
int BvNetGetLastError(void);
// The process-wide legacy scramble switch (on by default).
void BvNetSetEncription(int on);
// The file that remembers which devices log in with SRP-6a (created with mode 0600);
// null or empty keeps the list in memory only. Set once at start-up.
void BvNetSetSrpMemoryFile(const char* path);

BvNetHandle BvNetConnectionStartV1(const BvNetConnectionParam* param);
void BvNetConnectionStop(BvNetHandle* handle);
void BvNetResetConnection(BvNetHandle handle);
int BvNetSetAutoReconect(BvNetHandle handle, int on);
int BvNetGetDevInfo(BvNetHandle handle, void* buffer, uint32_t length);
int BvNetGetDevInfoEx(BvNetHandle handle, void* buffer, uint32_t length);

BvNetHandle BvNetStartPreviewV1(BvNetHandle connection, const BvNetPreviewParam* param);
void BvNetStopPreview(BvNetHandle connection, BvNetHandle* preview);
uint64_t BvNetGetPreviewBitRate(BvNetHandle connection, BvNetHandle preview);

// The enumerator name of a status code ("" when it has none).
const char* BvNetStatusName(int status);

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(void*) == 8, "the records are laid out for 64-bit pointers");
static_assert(sizeof(BvNetConnectionParam) == 376, "connection record size");
static_assert(offsetof(BvNetConnectionParam, port) == 8, "port offset");
static_assert(offsetof(BvNetConnectionParam, userData) == 48, "user data offset");
static_assert(offsetof(BvNetConnectionParam, autoReconnect) == 56, "auto reconnect offset");
static_assert(offsetof(BvNetConnectionParam, statusCallback) == 80, "status callback offset");
static_assert(offsetof(BvNetConnectionParam, p2pType) == 88, "p2p type offset");
static_assert(offsetof(BvNetConnectionParam, loginValue) == 104, "login value offset");
static_assert(offsetof(BvNetConnectionParam, protocolBits) == 107, "protocol bits offset");
static_assert(offsetof(BvNetConnectionParam, statusCallbackEx) == 120, "status callback ex offset");
static_assert(offsetof(BvNetConnectionParam, zero) == 136, "zero tail offset");
static_assert(sizeof(BvNetPreviewParam) == 320, "preview record size");
static_assert(offsetof(BvNetPreviewParam, protocol) == 8, "preview protocol offset");
static_assert(offsetof(BvNetPreviewParam, autoReconnect) == 12, "preview reconnect offset");
static_assert(offsetof(BvNetPreviewParam, dataCallback) == 16, "preview data callback offset");
static_assert(offsetof(BvNetPreviewParam, statusCallback) == 40, "preview status callback offset");
static_assert(sizeof(BvNetLogParam) == 280, "log record size");
static_assert(offsetof(BvNetLogParam, logFolder) == 272, "log folder offset");
static_assert(sizeof(BvNetLoginReplyInfo) == 1232, "login reply record size");
static_assert(offsetof(BvNetLoginReplyInfo, makerTag) == 6, "maker tag offset");
static_assert(offsetof(BvNetLoginReplyInfo, mac) == 80, "mac offset");
static_assert(offsetof(BvNetLoginReplyInfo, userId) == 160, "user id offset");
static_assert(offsetof(BvNetLoginReplyInfo, channelCount) == 166, "channel count offset");
static_assert(offsetof(BvNetLoginReplyInfo, extensionLength) == 182, "extension length offset");
static_assert(offsetof(BvNetLoginReplyInfo, analogChannelCount) == 245, "analog count offset");
static_assert(offsetof(BvNetLoginReplyInfo, playbackCapability) == 282, "playback capability offset");
static_assert(offsetof(BvNetLoginReplyInfo, capabilityBits) == 500, "capability bits offset");
#endif
