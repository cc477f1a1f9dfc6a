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
    // An HTTPS login refused because the device's certificate differs from the pinned one;
    // the pin is dropped by deleting the device's line of the pin file.
    BvNetMsgLoginCertChanged = 115,
    // An HTTP-API login whose device or channel information cannot be read (values of the
    // wrong kind or out of range): the device is not taken as online.
    BvNetMsgLoginDeviceInfoUnreadable = 116,
    // An HTTP-API login over plain HTTP where the device asks for Basic authentication alone:
    // the password would travel readable, so it is not sent and the device stays offline.
    BvNetMsgLoginPlainBasicRefused = 117,
    BvNetTypeP2P = 121,
    BvNetTypeP2PRelay = 122,
    BvNetMsgPushParamSuccess = 123,
    BvNetMsgPushParamFail = 124,
    BvNetMsgSavePasswordSuccess = 125,
    BvNetMsgSavePasswordFail = 126,
    BvNetTypeP2PLAN = 127,
    BvNetMsgAdminIsLogin = 150,
    // HTTP-API logins: 151 and 152 come through the HTTP login callback only.
    BvNetMsgHttpLoginSuccess = 151,
    BvNetMsgHttpsLoginSuccess = 152,
    BvNetMsgLoginFailOrBlock = 153,
    BvNetMsgFirstLogin = 154,
    BvNetMsgIllegalParam = 155,
    BvNetTypeNone = 156,
    BvNetTypeUnknown = 157,
    BvNetMsgPreviewWaitLogin = 200,
    BvNetMsgPreviewOpenStream = 201,
    BvNetMsgPreviewOpenStreamSuccess = 202,
    BvNetMsgPreviewOpenStreamFail = 203,
    BvNetMsgPreviewStreamClosed = 204,
    BvNetMsgPreviewMaxPrevNumErr = 208,
    BvNetMsgPreviewNetworkFrameArrive = 209,
    // Downloads (param and file index as BvNetStartDownloadByFile reports them).
    BvNetMsgDownloadRecordClosed = 290,
    BvNetMsgDownloadRecordOK = 291,
    BvNetMsgDownloadRecordNoFile = 292,
    BvNetMsgDownloadRecordFail = 293,
    BvNetMsgDownloadRecordStoreFail = 294,
    BvNetMsgDownloadRecordPercent = 295,
    // A download by file of the private protocol has received every byte of its last file; the
    // file is still being finished (291 or 294 follow). Once, before them.
    BvNetMsgDownloadRecordReceived = 296,
    BvNetMsgRecordPlayDevicePlayback = 306,
    BvNetMsgRecordPlayHDDFormat = 307,
    BvNetMsgNoBandWidth = 308,
    BvNetMsgNoPreviewAuth = 309,
    BvNetMsgNoPlaybackAuth = 310,
    BvNetMsgIsModifyHdd = 311,
    BvMetMsgPreviewActivateFaile = 323,
    BvNetMsgPreview4KFrame = 326,
    BvNetMsgDualtalkClosed = 350,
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

// The request of BvNetStartPreviewV1 (320 bytes). The handle that comes back stands for
// the SDK's copy of this record; it is an entry of a handle table, never an address.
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

// What BvNetGetHttpDevInfo fills: the HTTP-API session of a connection.
typedef struct BvNetHttpDevInfo
{
    char realIpOrId[64];
    char ip[32];
    int32_t port;
    uint8_t isHttps;
    uint8_t passwordEnc;
    uint8_t supportRecoverPassword;
    uint8_t useRecoverPassword;
    char token[128];
    char cookie[256];
    char userName[32];
    int32_t port2;
    char protocol[16];  // "https" or "http"
} BvNetHttpDevInfo;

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

// The 8-byte date and time of the SDK's report records.
typedef struct BvNetDateTime
{
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t spare;
} BvNetDateTime;

// Alarm and status report of a device that sets GetAlarmChns (616 bytes). Channel n
// below 32 is bit n of channelMask/status; channels 32 to 287 are bit (n-32)%32 of
// word (n-32)/32 of the arrays. Senders of shorter blocks (552 bytes) are read into a
// zeroed record.
typedef struct BvNetAlarmRpt
{
    uint32_t channelMask;       // "Channel"
    int32_t status;             // "Status"
    BvNetDateTime alarmTime;    // "AlarmTime"
    int8_t recState;
    int8_t curRecType;
    int8_t schedule;
    int8_t recEnable;
    uint32_t protocolType;
    uint32_t abilities;
    uint32_t channelMaskEx[8];  // channels 32 to 287
    uint32_t statusEx[8];
    uint32_t ipcDevTypeFlag;
    uint8_t msgValidFlagIpcWeb;
    uint8_t inputNum;
    uint8_t outputNum;
    uint8_t boxFlags;           // bit 0 bBoxEnable, bit 1 bBoxDisplay
    uint32_t alarmType;
    uint8_t powerStat[448];     // per channel
    uint8_t chnMode;
    uint8_t pad0[3];
    uint32_t autoLogoutTime;    // kind 275
    uint32_t abilitiesEx;
    uint8_t wirelessIpcType;
    uint8_t reserved[51];
} BvNetAlarmRpt;

// Record of BvNetConnectionStart: the leading fields of BvNetConnectionParam.
typedef struct BvNetConnectionStartParam
{
    const char* address;
    uint32_t port;
    const char* user;
    const char* password;
    void* reserved;
    uint32_t reservedValue;
    void* userData;
    uint8_t autoReconnect;
    BvNetMessageCallback messageCallback;
    uint8_t subscribeAlarm;
    BvNetStatusCallback statusCallback;
} BvNetConnectionStartParam;

// Record of BvNetConnectionStartEx: the older record, then P2P type and server, login value
// and edition.
typedef struct BvNetConnectionStartExParam
{
    BvNetConnectionStartParam base;
    uint32_t p2pType;
    const char* p2pServer;
    uint8_t loginValue;
    uint8_t editionType;
} BvNetConnectionStartExParam;

// Record of BvNetStartPreview: the fields of BvNetPreviewParam from the channel
// through the status callback.
typedef struct BvNetPreviewStartParam
{
    uint32_t channel;
    uint8_t streamType;
    uint8_t content;
    uint8_t timePosition;
    uint8_t pad0;
    uint32_t protocol;
    uint8_t autoReconnect;
    BvNetDataCallback dataCallback;
    void* userData;
    void* window;
    BvNetPreviewStatusCallback statusCallback;
} BvNetPreviewStartParam;

// Parameter records begin with their own size (uint32, the field included).
typedef void (*BvNetParamHeadCallback)(void* record, void* user, uint32_t size);
typedef void (*BvNetParamItemCallback)(void* record, void* user);
// Reply of an asynchronous request: (main type, reply body, its length, user).
typedef void (*BvNetMsgReplyCallback)(uint16_t mainType, void* data, uint32_t length, void* user);
// Reply text of a JSON parameter request.
typedef void (*BvNetJsonReplyCallback)(const char* text, int length, void* user);
// Called with a 256-byte block (byte 0 is 1) when the device refuses for lack of rights.
typedef void (*BvNetNoRightCallback)(void* block, void* user);
// Asynchronous record and picture searches: the items one by one, each adapted to the item
// size of its kind (BvNetParamItemCallback, finally null), or all at once as a counted array
// of items of that size (null, 0 for none).
typedef void (*BvNetItemArrayCallback)(void* items, uint32_t count, void* user);
// Picture deletion (sub type 105): the reply's result code and body.
typedef void (*BvNetReplyResultCallback)(int result, void* body, uint32_t length, void* user);

struct BvNetQueryParamParamEx;
// The Ex query's callbacks get the record adapted to their size and the Ex record itself
// (which a caller may embed in its own context, as the record carries no user data).
typedef void (*BvNetParamExHeadCallback)(void* record, const struct BvNetQueryParamParamEx* param, uint32_t size);
typedef void (*BvNetParamExItemCallback)(void* item, const struct BvNetQueryParamParamEx* param);

typedef struct BvNetQueryParamParam
{
    uint32_t code;                   // sub type of the request
    const void* request;             // length-prefixed block or null
    uint32_t headSize;               // client size of the head record, 0 for none
    BvNetParamHeadCallback headCallback;
    uint32_t itemSize;               // client size of a list item, 0 for none
    BvNetParamItemCallback itemCallback;
    void* userData;
    uint32_t timeoutMs;              // 0 for 25000
} BvNetQueryParamParam;

// The Ex query has two forms. The callback form (headCallback, itemCallback) hands the head
// and every item, however many, to the callbacks with this record; a callback whose size is
// 0 is not called. The buffer form, which the parameter pages and the ONVIF layer use for
// their fixed records, copies the head into headBuffer and the items into itemBuffer up to
// itemCapacity elements; a buffer cannot hold more, so further items are not copied (a
// caller that must see them all uses the callback form). A callback set wins over its buffer.
typedef struct BvNetQueryParamParamEx
{
    uint32_t code;
    const void* request;             // length-prefixed block or null
    void* headBuffer;
    uint32_t headSize;               // client size of the head record, 0 for none
    void* itemBuffer;
    uint32_t itemSize;               // client size of a list item, 0 for none
    uint32_t itemCapacity;
    uint32_t timeoutMs;              // 0 for 25000
    BvNetParamExHeadCallback headCallback;
    BvNetParamExItemCallback itemCallback;
} BvNetQueryParamParamEx;

typedef struct BvNetSetParamParam
{
    uint32_t code;
    const void* head;                // head record or null
    const void* items;               // item array or null; every item as long as the first
    uint32_t itemCount;
    uint32_t timeoutMs;              // 0 for 25000
} BvNetSetParamParam;

typedef struct BvNetSetParamParamEx
{
    uint32_t mainType;
    uint32_t subType;
    const void* body;                // head record, or the raw body when build is 0
    uint32_t bodyLength;
    const void* items;
    uint32_t itemCount;
    uint8_t build;                   // non-zero: parameter set body from head and items
} BvNetSetParamParamEx;

typedef struct BvNetTemporaryParam
{
    uint32_t mainType;
    uint32_t subType;
    const void* body;
    void* buffer;                    // destination, or null for the callbacks
    uint32_t bodyLength;
    uint32_t recordSize;
    BvNetParamItemCallback headCallback;
    uint32_t itemSize;
    BvNetParamItemCallback itemCallback;
    void* userData;
} BvNetTemporaryParam;

typedef struct BvNetReqControlParam
{
    uint32_t mainType;
    uint32_t subType;
    const void* body;
    uint32_t bodyLength;
    void* reply;
    uint32_t replySize;
    uint32_t timeoutMs;              // 0 for 25000
} BvNetReqControlParam;

// Fire-and-forget command; the low 16 bits of the types are sent.
typedef struct BvNetSimpleCmdParam
{
    uint32_t mainType;
    uint32_t subType;
    const void* request;             // length-prefixed block or null
    uint32_t length;                 // not read
} BvNetSimpleCmdParam;

typedef struct BvNetRemoteTestParam
{
    uint16_t mainType;               // 723 travels as 211/723 with a length-prefixed block
    const void* body;
    uint32_t bodyLength;
    void* userData;
    BvNetMsgReplyCallback callback;
    uint32_t timeoutMs;              // not read
} BvNetRemoteTestParam;

typedef struct BvNetParamJson
{
    uint32_t mainType;               // 429
    const char* text;
    uint32_t length;
    // Queries call the text form; asynchronous sets the reply form with main type 429.
    union {
        BvNetJsonReplyCallback callback;
        BvNetMsgReplyCallback replyCallback;
    };
    void* userData;
    uint8_t keep;                    // non-zero keeps a 429 request registered after a reply
} BvNetParamJson;

// Record of BvNetStartSendPushParam and BvNetStartSavePasword.
typedef struct BvNetPushParam
{
    const char* address;
    uint32_t port;
    uint32_t p2pType;
    const char* p2pServer;
    void* userData;
    BvNetStatusCallback statusCallback;
    const void* payload;
    uint32_t payloadLength;
} BvNetPushParam;

// P2P server information from the start-up settings. The library reads only the OEM kind
// (9: live streams wait up to 30 s for data instead of 15 s) and keeps its own copy of the
// callback message; the rest travels unchanged.
typedef struct BvNetP2PServerInfo
{
    char mainServer[128];
    int32_t mainPort;
    char subServer[128];
    int32_t subPort;
    uint8_t oemKind;
    uint8_t usRegion;
    uint8_t tutkDisabled;
    const char* callbackMsg;  // may be null
    void* value1;
    void* value2;
    uint8_t reserved[64];
} BvNetP2PServerInfo;

int BvNetInit(void);
void BvNetInitLog(const BvNetLogParam* param);
// Copies the record for the whole process; null does nothing.
void BvNetInitP2PServerInfo(const BvNetP2PServerInfo* info);
void BvNetRelease(void);
int BvNetGetLastError(void);
// The process-wide legacy scramble switch (on by default).
void BvNetSetEncription(int on);
// The file that remembers which devices log in with SRP-6a (created with mode 0600);
// null or empty keeps the list in memory only. Set once at start-up.
void BvNetSetSrpMemoryFile(const char* path);
// The file that remembers which devices answered their HTTP API over TLS (mode 0600):
// their logins never fall back to plain HTTP. Null or empty: in memory only.
void BvNetSetHttpsMemoryFile(const char* path);
// The file that keeps the pinned device certificates of the HTTP-API sessions, stream keys
// and captures across runs (mode 0600); null or empty: in memory only. Set once at start-up.
void BvNetSetCertPinFile(const char* path);

BvNetHandle BvNetConnectionStartV1(const BvNetConnectionParam* param);
void BvNetConnectionStop(BvNetHandle* handle);
void BvNetResetConnection(BvNetHandle handle);
int BvNetSetAutoReconect(BvNetHandle handle, int on);
int BvNetGetDevInfo(BvNetHandle handle, void* buffer, uint32_t length);
int BvNetGetDevInfoEx(BvNetHandle handle, void* buffer, uint32_t length);
// The session of an HTTP-API connection (BvNetHttpDevInfo, zero-filled first, at most
// `length` bytes): 1 when the connection uses the HTTP API and has an address and port.
int BvNetGetHttpDevInfo(BvNetHandle handle, void* buffer, uint32_t length);

BvNetHandle BvNetStartPreviewV1(BvNetHandle connection, const BvNetPreviewParam* param);
void BvNetStopPreview(BvNetHandle connection, BvNetHandle* preview);
uint64_t BvNetGetPreviewBitRate(BvNetHandle connection, BvNetHandle preview);

// Switches and entries kept in the interface; they do nothing here.
long BvNetEnableTutkManyConnection(int on);
void BvNetInitKQ2PPath(const char* path);
int BvNetInitP2P(int32_t p2pType, void* param);
int BvNetRegisterP2PProcessCallback(void* callback, void* user);
int BvNetCheckP2POnlineStatus(void* param);
int BvNetPausePreview(BvNetHandle connection, BvNetHandle preview);
int BvNetResumePreview(BvNetHandle connection, BvNetHandle preview);
BvNetHandle BvNetStartP2PTunnel(const void* param);
void BvNetStopP2PTunnel(BvNetHandle* tunnel);
int BvNetSetDevInfo(BvNetHandle connection, const void* info, uint32_t length);
int BvNetHttpReqDevStart(BvNetHandle connection, const void* param);
void BvNetP2PEnterBackgroundDestroy(void);
void BvNetHttpReqDev(BvNetHandle request, const void* param);
void BvNetHttpReqDevStop(BvNetHandle* request);

BvNetHandle BvNetConnectionStart(const BvNetConnectionStartParam* param);
BvNetHandle BvNetConnectionStartEx(const BvNetConnectionStartExParam* param);
// Replaces the address and port used at the next connect: 1, or 0 for a null argument.
int BvNetSetIPAndPort(BvNetHandle* handle, const char* address, uint16_t port);

// Parameter and command requests of a logged-in private-protocol connection:
// 1 success, 2 the user lacks the right (result code 50), 0 any other failure.
int BvNetQueryParam(BvNetHandle connection, const BvNetQueryParamParam* param);
int BvNetQueryParamEx(BvNetHandle connection, const BvNetQueryParamParamEx* param);
int BvNetQueryDefaultParam(BvNetHandle connection, const BvNetQueryParamParam* param, uint32_t mainType);
int BvNetQueryDefaultParamEx(BvNetHandle connection, const BvNetQueryParamParamEx* param, uint32_t mainType);
int BvNetQueryTemporaryParam(BvNetHandle connection, const BvNetTemporaryParam* param);
int BvNetSetParam(BvNetHandle connection, const BvNetSetParamParam* param);
int BvNetSetParamEx(BvNetHandle connection, const BvNetSetParamParamEx* param);
int BvNetPTZControl(BvNetHandle connection, int command, void* block44);
int BvNetForceIFrame(BvNetHandle connection, int channel, int stream);
int BvNetReqControl(BvNetHandle connection, const BvNetReqControlParam* param);
void BvNetSimpleCmd(BvNetHandle connection, const BvNetSimpleCmdParam* param);
void BvNetAlarmSubscribe(BvNetHandle connection, int on);
int BvNetRemoteTest(BvNetHandle connection, const BvNetRemoteTestParam* param);
// Asynchronous requests answer a request id (never 0) or 0; stopping an id drops its
// later replies. No reply callback runs after the stop returns.
uint32_t BvNetRemoteTestEx(BvNetHandle connection, const BvNetRemoteTestParam* param);
void BvNetRemoteTestStopEx(BvNetHandle connection, const BvNetRemoteTestParam* param, uint32_t id);
int BvNetQueryParamJson(BvNetHandle connection, const BvNetParamJson* param);
int BvNetSetParamJson(BvNetHandle connection, const BvNetParamJson* param);
uint32_t BvNetAsyncStartQueryParamJson(BvNetHandle connection, const BvNetParamJson* param);
uint32_t BvNetAsyncStartSetParamJson(BvNetHandle connection, const BvNetParamJson* param);
void BvNetAsyncStopQueryParamJson(BvNetHandle connection, uint32_t id);
void BvNetAsyncStopSetParamJson(BvNetHandle connection, uint32_t id);

BvNetHandle BvNetStartPreview(BvNetHandle connection, const BvNetPreviewStartParam* param);

// One-shot connections that deliver a payload (push parameters: status 123/124;
// save password: 125/126) and end. A zero payload gives a handle that never runs.
BvNetHandle BvNetStartSendPushParam(const BvNetPushParam* param);
BvNetHandle BvNetStartSavePasword(const BvNetPushParam* param);
void BvNetStopSendPushParam(BvNetHandle* handle);
void BvNetStopSavePasword(BvNetHandle* handle);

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
static_assert(sizeof(BvNetDateTime) == 8, "date-time size");
static_assert(sizeof(BvNetAlarmRpt) == 616, "alarm report size");
static_assert(offsetof(BvNetAlarmRpt, alarmTime) == 8, "alarm time offset");
static_assert(offsetof(BvNetAlarmRpt, recState) == 16, "record state offset");
static_assert(offsetof(BvNetAlarmRpt, protocolType) == 20, "protocol type offset");
static_assert(offsetof(BvNetAlarmRpt, channelMaskEx) == 28, "channel mask words offset");
static_assert(offsetof(BvNetAlarmRpt, statusEx) == 60, "channel state words offset");
static_assert(offsetof(BvNetAlarmRpt, ipcDevTypeFlag) == 92, "IPC type flag offset");
static_assert(offsetof(BvNetAlarmRpt, msgValidFlagIpcWeb) == 96, "web flag offset");
static_assert(offsetof(BvNetAlarmRpt, boxFlags) == 99, "box flags offset");
static_assert(offsetof(BvNetAlarmRpt, alarmType) == 100, "alarm type offset");
static_assert(offsetof(BvNetAlarmRpt, powerStat) == 104, "power state offset");
static_assert(offsetof(BvNetAlarmRpt, chnMode) == 552, "channel mode offset");
static_assert(offsetof(BvNetAlarmRpt, autoLogoutTime) == 556, "auto logout offset");
static_assert(offsetof(BvNetAlarmRpt, abilitiesEx) == 560, "abilities ex offset");
static_assert(offsetof(BvNetAlarmRpt, wirelessIpcType) == 564, "wireless type offset");
static_assert(sizeof(BvNetConnectionStartParam) == 88, "older connection record size");
static_assert(offsetof(BvNetConnectionStartExParam, p2pType) == 88, "Ex record p2p type offset");
static_assert(offsetof(BvNetConnectionStartExParam, loginValue) == 104, "Ex record login value offset");
static_assert(offsetof(BvNetPreviewStartParam, statusCallback) == 40, "older preview record status offset");
static_assert(sizeof(BvNetQueryParamParam) == 64, "query record size");
static_assert(offsetof(BvNetQueryParamParam, timeoutMs) == 56, "query time-out offset");
static_assert(sizeof(BvNetQueryParamParamEx) == 72, "query Ex record size");
static_assert(offsetof(BvNetQueryParamParamEx, headCallback) == 56, "query Ex callbacks offset");
static_assert(offsetof(BvNetQueryParamParamEx, itemCapacity) == 44, "query Ex capacity offset");
static_assert(offsetof(BvNetParamJson, keep) == 40, "JSON record flag offset");
static_assert(offsetof(BvNetRemoteTestParam, callback) == 32, "remote test callback offset");
static_assert(offsetof(BvNetPushParam, payloadLength) == 48, "push record payload length offset");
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

// Record searches (month and day, both protocols).
#include "BvNetRecordSearch.h"
