#pragma once
// The alarm-parameter channel of a device: JSON requests and answers of its face libraries,
// recognition settings and picture playback, both ways over a connection of its own, kept
// alive by a heartbeat every 5 s and reopened after every failure until stopped. Callbacks run
// on the channel's receive worker; the stop returns once none runs any more and must not be
// called from one of them.
#include "BvNet.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One message of the device, valid during the call only (no terminator).
typedef void (*BvNetAlarmParamDataCallback)(const char* json, int length, void* user);
// 1 when the channel is open, 2 when it went down.
typedef void (*BvNetAlarmParamStatusCallback)(int32_t state, void* user);

typedef struct BvNetAlarmParamRequest
{
    BvNetAlarmParamDataCallback dataCallback;      // required
    BvNetAlarmParamStatusCallback statusCallback;  // optional
    void* userData;
} BvNetAlarmParamRequest;

typedef struct BvNetAlarmParamJson
{
    const char* json;
    uint32_t length;
} BvNetAlarmParamJson;

// Null for a missing connection, request or data callback.
BvNetHandle BvNetStartAlarmParamInfo(BvNetHandle connection, const BvNetAlarmParamRequest* request);
// 0 when the text was queued; -1 for an unknown channel or a null or empty text; 1 when the
// channel is down and the text was dropped.
int BvNetSendAlarmParamJson(BvNetHandle channel, const BvNetAlarmParamJson* request);
void BvNetStopAlarmParamInfo(BvNetHandle* channel);

#ifdef __cplusplus
}  // extern "C"
#endif
