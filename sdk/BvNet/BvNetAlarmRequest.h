#pragma once
// The AI-alarm report session of a device: face and snapped-object reports pushed by the
// device on a stream of its own. Runs on a thread of the SDK until stopped; the stop returns
// once no callback of it runs any more, and must not be called from one of its callbacks.
#include "BvNet.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The report head handed with each report: byte 0 the report kind (0 binary alarm block,
// 1 face information, 2 snapped-object information), byte 1 its version; the 8 bytes are the
// device's own.
typedef struct BvReportHeadOut
{
    uint8_t bytes[8];
} BvReportHeadOut;

// One report, valid during the call only.
typedef void (*BvNetAlarmRequestDataCallback)(const char* data, int length, const BvReportHeadOut* head, void* user);
// 1 when the report stream is open, 2 when it went down.
typedef void (*BvNetAlarmRequestStatusCallback)(int32_t state, void* user);

typedef struct BvNetAlarmRequestParam
{
    BvNetAlarmRequestDataCallback dataCallback;      // required
    BvNetAlarmRequestStatusCallback statusCallback;  // optional
    void* userData;
    uint8_t reserved[256];
} BvNetAlarmRequestParam;

// Null for a missing connection, request or data callback.
BvNetHandle BvNetStartAlarmRequestInfo(BvNetHandle connection, const BvNetAlarmRequestParam* param);
void BvNetStopAlarmRequestInfo(BvNetHandle* session);

#ifdef __cplusplus
}  // extern "C"
#endif
