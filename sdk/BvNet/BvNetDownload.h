#pragma once
// Exported interface of record downloads: a list of record files the record search found, or
// a time span of one channel, copied from the device into local record files (".avi", ".mp4",
// anything else the private format) with progress, splitting by size and resumption after a
// broken connection.
#include "BvNet.h"

#ifdef __cplusplus
extern "C" {
#endif

// The record descriptor of the record search (28 bytes), carried unchanged in downloads.
typedef struct BvNetRecordRsp
{
    uint32_t size;            // 28, or 48 for BvNetRecordRspNew
    BvNetDateTime begin;      // device wall clock
    BvNetDateTime end;
    uint32_t recordType;
    uint32_t fileSize;        // bytes
} BvNetRecordRsp;

typedef struct BvNetRecordRspNew
{
    BvNetRecordRsp base;
    uint32_t recordId;
    uint32_t diskEventId;
    uint8_t reserved[12];
} BvNetRecordRspNew;

// (code, param, file index, user): 290 done, 291 one file done, 293 failed, 294 the local file
// could not be chosen, created or written, 295 percent (1 when a file is created), 296 (by file,
// private protocol) every byte of the last file received while it is still written, before its
// 291 or 294, 306-311 the device refused.
typedef void (*BvNetDownloadStatusCallback)(uint32_t code, uint32_t param, uint32_t index, void* user);
// Sees every frame record before it is written; 0 keeps it out of the file.
typedef int (*BvNetDownloadDataCallback)(void* frame, uint32_t length, void* user);

typedef struct BvNetDownloadByFileParam
{
    int32_t channel;
    uint8_t streamType;              // 0 main, 1 sub, 2 mobile
    int32_t kind;                    // 1: BvNetRecordRsp, 2: BvNetRecordRspNew
    const void* records;
    const char (*paths)[512];        // one destination each
    int32_t count;
    BvNetDownloadStatusCallback statusCallback;
    void* userData;
    int32_t maxFileMiB;              // 0: no limit
    const void* backup;              // 512-byte backupspecialinfo_t or null
    uint32_t extra;
    BvNetHttpStatusCallback httpStatusCallback;
    BvNetDownloadDataCallback dataCallback;
} BvNetDownloadByFileParam;

typedef struct BvNetDownloadByTimeParam
{
    int32_t channel;
    uint32_t recordType;
    uint8_t streamType;
    BvNetDateTime begin;
    BvNetDateTime end;
    char path[256];
    int32_t segments;                // end marks after which the span is complete (1)
    uint64_t expectedSize;           // bytes; 0 unknown
    BvNetDownloadStatusCallback statusCallback;
    void* userData;
    int32_t maxFileMiB;
    const void* backup;
    uint32_t extra;
    BvNetHttpStatusCallback httpStatusCallback;
    BvNetDownloadDataCallback dataCallback;
} BvNetDownloadByTimeParam;

// A download session, or null for a request it refuses. The status callback is required.
BvNetHandle BvNetStartDownloadByFile(BvNetHandle connection, const BvNetDownloadByFileParam* param);
BvNetHandle BvNetStartDownloadByTime(BvNetHandle connection, const BvNetDownloadByTimeParam* param);
// Ends the session (its open file is closed) and nulls the handle; no callback of it runs
// after it returns. Not from inside one of its callbacks.
void BvNetStopDownloadFile(BvNetHandle* session);

// The older private-protocol download session: a list of recordings as the record search (kind
// 101) delivers them, each into its destination entry (record kind: message 131, the format by
// the path's extension; picture kind: message 406, every destination a bare stream of frame
// records). Files are made when their recording begins and are never split; statuses: 295
// percents (recordings with a file size only), 291 a recording with bytes, 292 one without,
// 294 a file failed, 306-311 the device refused, then 293 when not every recording came; 290 last.
// A stopped session reports nothing more.
// The session keeps its copies of the request, the items and the destinations.
// (code, param, user): the short status callback, preferred when set.
typedef void (*BvNetDownloadShortStatusCallback)(uint32_t code, uint32_t param, void* user);

// A destination of BvNetStartDownloadRecordEx and BvNetStartDownloadPictureEx.
typedef struct BvNetDownloadDest
{
    char path[260];                  // the local file; for recordings its extension chooses the format
    uint32_t value;                  // kept with the destination
} BvNetDownloadDest;

// A destination of BvNetStartNewDownloadRecordEx: the shorter entry widened by a text that is
// handed to the file's Open.
typedef struct BvNetDownloadDestEx
{
    char path[260];
    uint32_t value;
    char text[320];                  // NUL-terminated
} BvNetDownloadDestEx;

// The request of BvNetStartNewDownloadRecordEx. Without either status callback the statuses go
// to the connection's status callbacks (the code, with the user pointer).
typedef struct BvNetDownloadRecordParam
{
    int32_t channel;
    uint8_t headFlag;                // non-zero: the 24-byte request head, carrying this byte and `extra`
    uint8_t reconnect;               // non-zero: a broken download is resumed (up to 3 times)
    uint8_t timeMode;                // non-zero: one span from the current item's begin to the last one's end
    uint32_t extra;
    BvNetDownloadShortStatusCallback shortStatusCallback;
    BvNetDownloadStatusCallback statusCallback;
    void* userData;
    BvNetDownloadDataCallback dataCallback;      // optional
    const BvNetRecordRsp* records;
    const BvNetDownloadDestEx* destinations;     // one per record
    uint32_t count;
} BvNetDownloadRecordParam;

// The request of BvNetStartDownloadRecordEx and BvNetStartDownloadPictureEx: the shorter
// destination entries (no text).
typedef struct BvNetDownloadRecordExParam
{
    int32_t channel;
    uint8_t headFlag;
    uint8_t reconnect;
    uint8_t timeMode;
    uint32_t extra;
    BvNetDownloadShortStatusCallback shortStatusCallback;
    BvNetDownloadStatusCallback statusCallback;
    void* userData;
    BvNetDownloadDataCallback dataCallback;
    const BvNetRecordRsp* records;
    const BvNetDownloadDest* destinations;
    uint32_t count;
} BvNetDownloadRecordExParam;

// The request of BvNetStartDownloadRecord: a single recording and its destination.
typedef struct BvNetDownloadRecordSingleParam
{
    int32_t channel;
    uint8_t headFlag;
    uint8_t reconnect;
    uint8_t timeMode;
    uint32_t extra;
    BvNetDownloadShortStatusCallback shortStatusCallback;
    BvNetDownloadStatusCallback statusCallback;
    void* userData;
    BvNetDownloadDataCallback dataCallback;
    BvNetRecordRsp record;
    BvNetDownloadDest destination;
} BvNetDownloadRecordSingleParam;

// A download session, or null: no connection or request, no items or no destinations, a count
// of 0. A connection of the HTTP API gets none of these downloads (293, then 290).
BvNetHandle BvNetStartNewDownloadRecordEx(BvNetHandle connection, const BvNetDownloadRecordParam* param);
BvNetHandle BvNetStartDownloadRecordEx(BvNetHandle connection, const BvNetDownloadRecordExParam* param);
BvNetHandle BvNetStartDownloadRecord(BvNetHandle connection, const BvNetDownloadRecordSingleParam* param);
// The picture kind: the stored pictures of each item's span (the picture search's items, kind
// 104, or record items) into its destination as a bare frame stream (the pictures' frame records
// one after another, each padded to a multiple of 8 bytes), whatever the path's extension.
BvNetHandle BvNetStartDownloadPictureEx(BvNetHandle connection, const BvNetDownloadRecordExParam* param);
// As BvNetStopDownloadFile.
void BvNetStopDownloadRecord(BvNetHandle* session);
void BvNetStopDownloadPicture(BvNetHandle* session);

#ifdef __cplusplus
}  // extern "C"
static_assert(sizeof(BvNetDownloadDest) == 264, "download destination size");
static_assert(sizeof(BvNetDownloadDestEx) == 584, "wide download destination size");
static_assert(offsetof(BvNetDownloadDestEx, text) == 264, "wide download destination text offset");
static_assert(sizeof(BvNetRecordRsp) == 28, "record descriptor size");
static_assert(sizeof(BvNetRecordRspNew) == 48, "new record descriptor size");
static_assert(offsetof(BvNetRecordRsp, fileSize) == 24, "descriptor file size offset");
#endif
