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

#ifdef __cplusplus
}  // extern "C"
static_assert(sizeof(BvNetCaptureParam) == 288, "capture request size");
static_assert(offsetof(BvNetCaptureParam, path) == 16, "capture path offset");
static_assert(offsetof(BvNetCaptureParam, extra) == 276, "capture extra offset");
#endif
