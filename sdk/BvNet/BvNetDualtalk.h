#pragma once
// Exported interface of two-way talk with a device or one channel of a recorder: the
// encoded audio frame records of the operator's microphone go to the device, the device's
// audio comes back to the data callback. Status 350 (BvNetMsgDualtalkClosed) ends every talk.
#include "BvNet.h"

#ifdef __cplusplus
extern "C" {
#endif

// The device refused the talk because another one is running (result 20); 350 follows.
static const int32_t BvNetEDualtalkBusy = (int32_t)0xE1010001u;

// One whole frame record (40-byte head and payload); valid only during the call.
typedef void (*BvNetDualtalkDataCallback)(void* frame, uint32_t length, void* user);

// The talk request (72 bytes). The modes: channel talk alone is half duplex (the device only
// listens and sends keep-alives); with full duplex it sends its audio back; none of the three
// is the older device-wide talk; analogue audio uses the device's analogue path.
typedef struct BvNetDualtalkParam
{
    BvNetDualtalkDataCallback dataCallback;
    void* userData;
    void* reserved;                  // null: statuses without a callback go to the connection's
    uint32_t reservedValue;
    uint8_t channelTalk;
    uint8_t fullDuplex;
    uint8_t analogAudio;
    uint32_t channel;
    BvNetStatusCallback statusCallback;
    BvNetHttpStatusCallback httpStatusCallback;
    uint8_t zero[16];
} BvNetDualtalkParam;

// A talk session on a connection, or null. The session opens its channel by itself once the
// connection is logged in and makes one attempt: when the talk ends it reports 350 and stays
// ended until stopped.
BvNetHandle BvNetStartDualtalk(BvNetHandle connection, const BvNetDualtalkParam* param);
// Queues one audio frame record for the device: 0, or -1 when the talk is not open (the
// frame is dropped) or the record is malformed.
int BvNetSendDualtalkData(BvNetHandle talk, const void* frame, uint32_t length);
// Closes the talk channel and nulls the handle; no callback of the talk runs after it returns.
void BvNetStopDualtalk(BvNetHandle* talk);

#ifdef __cplusplus
}  // extern "C"
static_assert(sizeof(BvNetDualtalkParam) == 72, "talk record size");
static_assert(offsetof(BvNetDualtalkParam, channelTalk) == 28, "talk mode offset");
static_assert(offsetof(BvNetDualtalkParam, channel) == 32, "talk channel offset");
static_assert(offsetof(BvNetDualtalkParam, statusCallback) == 40, "talk status callback offset");
#endif
