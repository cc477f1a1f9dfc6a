#pragma once
// Exported interface of remote playback: one channel's recordings over a time span, played
// from the device as frame records handed to the caller, with flow control, reposition,
// speed and direction commands.
#include "BvNet.h"

#ifdef __cplusplus
extern "C" {
#endif

// Status codes of a playback session (the refusals 306-311 and 323 are BvNetStatusMsg's).
enum BvNetRecordPlayStatusMsg {
    BvNetMsgRecordPlayClosed = 300,
    BvNetMsgRecordPlayNoData = 301,
    BvNetMsgRecordPlayWaitLogin = 302,
    BvNetMsgRecordPlayOpenStream = 303,
    BvNetMsgRecordPlayOpenStreamSuccess = 304,
    BvNetMsgRecordPlayOpenStreamFail = 305,
    BvNetMsgRecordPlayIFrameEnd = 309,
    BvNetMsgRecordPlayNetworkFrameArrive = 324,
    BvNetMsgOverMaxPlaybackNum = 325,
};

// Speed and direction commands: 0 normal, 1 key frames only, 2-9 key frames skipping 1 to 8,
// 20 key frames backwards, 21-26 backwards skipping 1 to 6.
enum { BvNetPlayCtrlNormal = 0, BvNetPlayCtrlReverse = 20, BvNetPlayCtrlReverseLast = 26 };

// Takes one frame record (40-byte head and payload); 0 tells the session the caller's buffer is
// full and the device is held back. A (null, 0) call marks the end of the data; a record with
// length 0 and frame number 0 or 1 is a first-frame marker, `word` then holding its head's
// word at offset 6.
typedef int (*BvNetRecordPlayDataCallback)(void* frame, uint32_t length, void* user, uint32_t word);
typedef void (*BvNetRecordPlayStatusCallback)(uint32_t code, void* user);

// The request of BvNetStartRecordPlayEx (80 bytes).
typedef struct BvNetRecordPlayParam
{
    uint32_t channel;
    uint32_t recordType;            // the device's record type mask
    BvNetDateTime begin;            // device wall clock
    BvNetDateTime end;
    BvNetRecordPlayDataCallback dataCallback;
    BvNetRecordPlayStatusCallback statusCallback;
    void* userData;
    void* reserved;                 // non-null: no status is reported while the session runs
    uint32_t reservedValue;
    uint8_t streamType;             // 0 main, 1 sub, 2 mobile
    uint8_t control;                // the command the stream opens with
    uint8_t firstFrameMarkerA;      // one-shot marker record numbered 0 before the first frame
    uint8_t firstFrameMarkerB;      // one-shot marker record numbered 1 before the first frame
    uint32_t extra;                 // carried at offset 64 of the request
    BvNetHttpStatusCallback httpStatusCallback;
} BvNetRecordPlayParam;

// The older request of BvNetStartRecordPlay: the fields up to the second marker (64 bytes).
typedef struct BvNetRecordPlayLegacyParam
{
    uint32_t channel;
    uint32_t recordType;
    BvNetDateTime begin;
    BvNetDateTime end;
    BvNetRecordPlayDataCallback dataCallback;
    BvNetRecordPlayStatusCallback statusCallback;
    void* userData;
    void* reserved;
    uint32_t reservedValue;
    uint8_t streamType;
    uint8_t control;
    uint8_t firstFrameMarkerA;
    uint8_t firstFrameMarkerB;
} BvNetRecordPlayLegacyParam;

// A new span for BvNetReposRecordData and BvNetReverseRecordData.
typedef struct BvNetRecordPlayPos
{
    BvNetDateTime begin;
    BvNetDateTime end;
} BvNetRecordPlayPos;

// The session (it retries until stopped), or null: no such connection, no data callback.
BvNetHandle BvNetStartRecordPlay(BvNetHandle connection, const BvNetRecordPlayLegacyParam* param);
BvNetHandle BvNetStartRecordPlayEx(BvNetHandle connection, const BvNetRecordPlayParam* param);
// Ends the session and nulls the handle; no callback of it runs after it returns. Not from
// inside one of its callbacks.
void BvNetStopRecordPlay(BvNetHandle* session);
// Asks the device for more after the data callback answered 0. 0, or -1 for an unknown session.
int BvNetReqRecordData(BvNetHandle session);
// Plays a new span (private-protocol devices). Waits until the device confirmed it; the
// session then holds its frames until BvNetReplayRecordData. A null position does nothing.
int BvNetReposRecordData(BvNetHandle session, const BvNetRecordPlayPos* pos);
// As BvNetReposRecordData with a backwards command 20-26; other commands do nothing.
int BvNetReverseRecordData(BvNetHandle session, const BvNetRecordPlayPos* pos, int command);
// A speed or direction command without a new span.
int BvNetReqRecordPlayCtrol(BvNetHandle session, uint16_t command);
int BvNetReplayRecordData(BvNetHandle session);
// Key-frame capture: a playback session started by request in its key-frame mode (the device
// chooses what it sends for the span); the same handle operations serve it.
BvNetHandle BvNetStartCaptureIFrame(BvNetHandle connection, const BvNetRecordPlayLegacyParam* param);
void BvNetStopCaptureIFrame(BvNetHandle* session);
int BvNetReposIFrameData(BvNetHandle session, const BvNetRecordPlayPos* pos);
int BvNetReplayIFrameData(BvNetHandle session);
// -1, for every session: a player pauses in its own play instance, and the session holds the
// device back by its flow control (the data callback answering 0 once the player's buffer is
// full, BvNetReqRecordData when it has room again), which pauses either protocol's stream where
// it is; the playback wrapper pauses that way, so a second road to the same state is not kept.
int BvNetPauseRecordPlay(BvNetHandle session);
int BvNetResumeRecordPlay(BvNetHandle session);

// The log text of a command ("normal", "I skip 3", "reverse I continuous", "err msg", ...).
const char* BvNetPlaybackControlText(int command);
// The speed control value an HTTP-API stream gets for a command: 1-9 as they are, 20-26 as -1
// to -7, 0 otherwise.
int BvNetPlaybackSpeedControl(int command);

#ifdef __cplusplus
}  // extern "C"
static_assert(sizeof(BvNetRecordPlayParam) == 80, "playback request size");
static_assert(offsetof(BvNetRecordPlayParam, streamType) == 60, "playback stream type offset");
static_assert(offsetof(BvNetRecordPlayParam, extra) == 64, "playback extra offset");
static_assert(sizeof(BvNetRecordPlayLegacyParam) == 64, "legacy playback request size");
#endif
