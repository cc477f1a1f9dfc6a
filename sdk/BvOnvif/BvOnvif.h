#pragma once
// The ONVIF client library as the rest of the system reaches it: plain functions on handles,
// the network SDK's records, callbacks with a user pointer, small integer results (0 refused or
// unknown handle, non-zero done). Handles are integers from a table: a stopped one never
// matches again.
//
// Threads: BvOnvifInit starts the one I/O thread on which every status code, channel message,
// search result, live frame and stream status is delivered. Each connection runs its login loop,
// each search its per-address probes, each live stream its RTSP reader and each camera snapshot
// its download on threads the library owns; the stop functions end and join them, and no
// callback of a connection, search or stream runs once its stop has returned. A callback must
// not call back into the library.
#include "BvNet/BvNet.h"
#include "BvNet/BvNetSearch.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)
// Page flags of a logged-in camera.
typedef struct ONVIF_PAGE_S
{
    uint8_t subStream;
    uint8_t mobileStream;
    uint8_t subStreamPage;
    uint8_t mobileStreamPage;
    uint8_t livePage;
    uint8_t adminLogin;
} ONVIF_PAGE_S;

// Service flags from GetServices.
typedef struct Onvif_ser_s
{
    uint8_t firmwareUpgrade;
    uint8_t osd;
} Onvif_ser_s;

typedef struct PTZControlReq
{
    uint32_t channel;
    uint32_t value;
    uint32_t speed;
} PTZControlReq;

// A snapshot taken by the camera itself, written to the picture path.
typedef struct BvNetDevCaptureParam
{
    uint32_t channel;
    char picturePath[260];  // NUL-terminated
    uint32_t kind;          // 8: a picture file
    uint8_t zero[64];
} BvNetDevCaptureParam;

typedef struct NVC_PTZ_Preset_s
{
    char token[64];
    char name[64];
} NVC_PTZ_Preset_s;
#pragma pack(pop)

// Connection status codes on the status callback.
enum {
    BvOnvifStatusConnecting = 0,
    BvOnvifStatusClosed = 2,
    BvOnvifStatusLoggedIn = 101,
    BvOnvifStatusRefused = 104,
    BvOnvifStatusChannels = 190,     // {"data":[{"channelstatus":2|-1},...]} on the message callback
    BvOnvifStatusChannelsEx = 611,   // the same with "ChnStatus"
    BvOnvifStatusMultiChannel = 890,
};

enum { BvOnvifDevInfoSize = 1232, BvOnvifDevInfoChannelByte = 166 };
// Date and time (524): the record's zone text holds 15 characters, so the camera's whole zone
// text (daylight-saving rules included) travels as one item of this size, NUL-terminated: a
// query fills it when given room for one item, a write sends it in place of the record's.
enum { BvOnvifZoneTextSize = 64 };

int BvOnvifInit(void);
void BvOnvifRelease(void);

// Results one per endpoint as they arrive, then one null record at the end; a null handle when
// no search was started. A new search stops the one before it.
void* BvOnvifSearchDevStart(const BvNetSearchDevParam* param);
void BvOnvifSearchDevStop(void** handle);
// Connect, send and receive seconds of later searches (all non-zero to apply).
int BvOnvifSetSeachTimeout(int connectSeconds, int sendSeconds, int receiveSeconds);

void* BvOnvifConnectionStart(const BvNetConnectionParam* param);
void BvOnvifConnectionStop(void** handle);

int BvOnvifStartPreview(void* handle, const BvNetPreviewParam* param);
void BvOnvifStopPreview(void* handle, int index);
int BvOnvifReconnect(void);
// Why the connection's last login pass failed: 1 with the reason in `out` (the camera's clock,
// a refused login, a service missing, an answer that could not be read, a time-out), 0 when
// none. The same text comes as {"reason": ...} on the message callback, with the code 2 or 104
// that it explains, just before that status.
int BvOnvifGetLastError(void* handle, char* out, int size);
int BvOnvifGetPresets(void* handle, NVC_PTZ_Preset_s* presets, int count);
int BvOnvifPTZControl(void* handle, unsigned command, const PTZControlReq* request);
int BvOnvifQueryParam(void* handle, const BvNetQueryParamParam* param);
int BvOnvifQueryParamEx(void* handle, BvNetQueryParamParamEx* param);
int BvOnvifSetParam(void* handle, const BvNetSetParamParam* param);
int BvOnvifRemoteTest(void* handle, const BvNetRemoteTestParam* param);
int BvOnvifAlarmSubscribe(void* handle, int enable);
// Starts the download of the camera's snapshot of the channel: non-zero when started. The file
// appears only when the whole picture arrived; nothing reports the end.
int BvOnvifAsyncCapture(void* handle, const BvNetDevCaptureParam* param);
// The same download, waited for: 1 once the picture was written, 0 when it could not start or
// failed (refused, a "Login error" answer, cut, timed out, or the connection stopped). Not for
// the library's own callbacks.
int BvOnvifCapture(void* handle, const BvNetDevCaptureParam* param);
// The computer's offset from UTC as "+08:00"; `out` holds at least 7 characters.
int BvOnvifGetLocalTimeZone(char* out);
int BvOnvifGetDevPages(void* handle, ONVIF_PAGE_S* pages);
int BvOnvifGetServices(void* handle, Onvif_ser_s* services);
// Copies up to `length` bytes of the connection's 1232-byte information block (zero-filled
// first): 1 done, 0 for a null or unknown handle or a zero length.
int BvOnvifGetDevInfo(void* handle, void* destination, int length);

#ifdef __cplusplus
}

// Test seam: the wait between login passes (22 s by default).
void BvOnvifSetPassIntervalMs(int ms);
#endif
