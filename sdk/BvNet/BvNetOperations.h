#pragma once
// Exported device operations on side connections of a logged-in connection: the device's own
// snapshot of a channel (private protocol message 306, or "/API/screenshots/Get" of the HTTP API).
#include "BvNet.h"

#ifdef __cplusplus
extern "C" {
#endif

// The request of BvNetCapture (288 bytes).
typedef struct BvNetCaptureParam
{
    uint32_t channel;        // 0-based
    uint8_t zero0[12];
    char path[260];          // the picture file; byte 259 is treated as the end
    uint8_t extra[8];        // carried to the device (the adapter puts 8 in the first word)
    uint8_t zero1[4];
} BvNetCaptureParam;

// Writes the device's picture of the channel to `path`: first to a temporary file beside it,
// renamed once the whole picture is there, so a failed transfer leaves no file. 1 written, 0
// not (not logged in: nothing is sent).
int BvNetCapture(BvNetHandle connection, const BvNetCaptureParam* param);

// Data of a side request's reply: (body, length, user).
typedef void (*BvNetSideDataCallback)(const void* data, uint32_t length, void* user);

// The device's log (message 328): the 24 bytes of search conditions go with the request; the
// reply body goes to the callback once. 1 answered, 0 failed or refused (no callback then).
typedef struct BvNetQueryLogParam
{
    uint8_t conditions[24];
    BvNetSideDataCallback callback;
    void* userData;
} BvNetQueryLogParam;
int BvNetQueryLog(BvNetHandle connection, const BvNetQueryLogParam* param);

// Parameter import (message 414): the block's first word is its size, the second the data
// length (at most 393216), the data from byte 40. 1 imported, 2 refused for lack of rights, 0.
enum { kBvNetImportHead = 40, kBvNetImportMaxData = 393216 };
int BvNetRemoteParamImportNew(BvNetHandle connection, const void* block);

// Parameter export (message 415): the device's backup goes to the callback once, during the
// call. 1 exported, 2 refused for lack of rights (no data), 0.
typedef struct BvNetExportParam
{
    BvNetSideDataCallback callback;
    void* userData;
} BvNetExportParam;
int BvNetExportBackupNew(BvNetHandle connection, const BvNetExportParam* param);

#ifdef __cplusplus
}  // extern "C"
static_assert(sizeof(BvNetCaptureParam) == 288, "capture request size");
static_assert(offsetof(BvNetCaptureParam, path) == 16, "capture path offset");
static_assert(offsetof(BvNetCaptureParam, extra) == 276, "capture extra offset");
#endif
