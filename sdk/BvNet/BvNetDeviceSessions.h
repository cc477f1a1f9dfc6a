#pragma once
// Exported one-shot sessions on a socket of their own: a clock (timing) request whose reply
// goes to a callback, an asynchronous snapshot written to a file, and the device's stored
// pictures handed over frame by frame. Each runs on a thread of the SDK; its stop returns once
// no callback of it runs any more, and must not be called from one of its callbacks.
#include "BvNet.h"
#include "BvNetOperations.h"
#include "BvNetRecordPlay.h"

#ifdef __cplusplus
extern "C" {
#endif

// The timing reply's body (its first 32-bit word is its length, never more than the bytes
// there are), or null when no reply came.
typedef void (*BvNetTimingCallback)(const void* reply, void* user);

typedef struct BvNetTimingParam
{
    BvNetTimingCallback callback;  // required
    void* userData;
    const void* request;           // its first 32-bit word is its length (4 to 65536); copied
} BvNetTimingParam;

// Null for a missing connection, callback or request, or a request of a length outside 4 to
// 65536 bytes.
BvNetHandle BvNetStartTiming(BvNetHandle connection, const BvNetTimingParam* param);
void BvNetStopTiming(BvNetHandle* session);

// The snapshot of an asynchronous capture, once per session: the picture (valid during the call
// only), or null and 0 when none came (a refusal, an empty or broken transfer, a stop before it
// came) or the file the request names could not be written.
typedef void (*BvNetAsyncCaptureCallback)(const void* picture, uint32_t length, void* user);

typedef struct BvNetAsyncCaptureParam
{
    BvNetCaptureParam capture;           // channel and extra; a path, when given, gets the picture
    BvNetAsyncCaptureCallback callback;  // optional when a path is given
    void* userData;
} BvNetAsyncCaptureParam;

// Asks for a snapshot of the channel; a named file is written first (to a temporary file beside
// it, renamed once the picture is whole, so a failed transfer leaves none), then the callback
// gets the picture. Null for a missing connection or request, or one with neither path nor
// callback.
BvNetHandle BvNetAsyncCapture(BvNetHandle connection, const BvNetAsyncCaptureParam* param);
void BvNetStopCapture(BvNetHandle* session);

// One stored picture, valid during the call only (64 bytes).
typedef struct BvNetPictureInfo
{
    const uint8_t* data;  // the picture
    uint32_t length;
    int32_t format;       // 5 when the frame's codec byte is 5, else 1
    uint64_t time;        // the frame's time, microseconds since 1970-01-01
    uint8_t zero[40];
} BvNetPictureInfo;

typedef void (*BvNetPictureDataCallback)(const BvNetPictureInfo* info, void* user, int32_t reserved, int32_t format);
// Codes: BvNetMsgRecordPlayClosed (300, always last), BvNetMsgRecordPlayNoData (301),
// BvNetMsgRecordPlayIFrameEnd (309, all pictures sent) and the refusals 306, 307, 308, 310,
// 311, 323 of BvNetStatusMsg.
typedef void (*BvNetPictureStatusCallback)(int32_t code, void* user);

typedef struct BvNetGetPictureParam
{
    const void* request;  // the device request: first 32-bit word its size (36 to 64 bytes)
    BvNetPictureDataCallback dataCallback;  // required
    void* userData;
    BvNetPictureStatusCallback statusCallback;
} BvNetGetPictureParam;

BvNetHandle BvNetStartGetPicture(BvNetHandle connection, const BvNetGetPictureParam* param);
void BvNetStopGetPicture(BvNetHandle* session);

#ifdef __cplusplus
}  // extern "C"
static_assert(sizeof(BvNetPictureInfo) == 64, "picture info size");
#endif
