#pragma once
// Record searches: which days of a month hold recordings, and which recordings a channel
// holds in a span. Private-protocol devices answer messages 111/112; HTTP-API devices the
// paths "/API/Playback/SearchMonth/Get" and "/API/Playback/SearchRecord/Search".
// Times are device times (the device's wall clock written as UTC, docs/net.md).
// Included by BvNet.h.
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Result records; each begins with its own length and receivers step through arrays by it.
typedef struct RecordDayOutlineRsp
{
    uint32_t length;  // 12
    uint16_t year;
    uint8_t month;
    uint8_t day;      // 1-based day holding recordings
    uint8_t hour, minute, second;
    uint8_t recordType;  // low 8 bits of the device's value
} RecordDayOutlineRsp;

typedef struct RecordDetailRsp
{
    uint32_t length;  // 28
    BvNetDateTime start;
    BvNetDateTime end;
    uint32_t recordType;
    uint32_t fileSize;
} RecordDetailRsp;

typedef struct NewRecordDetailRsp
{
    uint32_t length;  // 48
    BvNetDateTime start;
    BvNetDateTime end;
    uint32_t recordType;
    uint32_t fileSize;
    uint32_t recordId;
    uint32_t diskEventId;
    uint8_t reserved[12];
} NewRecordDetailRsp;

// Byte 0 is 1 ("no permission") when the device refused the search for lack of rights.
typedef struct QueryStatusCallbackInfo
{
    uint8_t noPermission;
    uint8_t reserved[255];
} QueryStatusCallbackInfo;

typedef void (*BvNetDayOutlineCallback)(const RecordDayOutlineRsp* day, void* user);
typedef void (*BvNetDayOutlineArrayCallback)(const RecordDayOutlineRsp* days, int count, void* user);
typedef void (*BvNetQueryStatusCallback)(const QueryStatusCallbackInfo* info, void* user);
// Day-search callbacks by result kind: 1 (const RecordDetailRsp*, user), 2 (const
// NewRecordDetailRsp*, user), 3 (const RecordDetailRsp* array, int count, user), 4 (const
// NewRecordDetailRsp* array, int count, user).
typedef void (*BvNetRecordCallback)(void);

typedef struct BvNetQueryRecordFileByMonthParam
{
    uint32_t channelMask[8];  // bit b of word w: channel 32w+b; all set: every channel
    uint32_t recordType;
    uint8_t streamType;       // 0 main, 1 sub
    uint8_t reserved[3];
    BvNetDateTime startTime;  // year and month searched
    BvNetDateTime endTime;
    BvNetDayOutlineCallback dayCallback;          // once per day, then null
    void* userData;
    BvNetDayOutlineArrayCallback outlineCallback; // used when dayCallback is null
    BvNetQueryStatusCallback statusCallback;      // refusal for lack of rights
    uint32_t extra;           // sent in bytes 60..63 of a private-protocol request
    uint32_t reserved2;
} BvNetQueryRecordFileByMonthParam;

typedef struct BvNetQueryRecordFileByDayParam
{
    int32_t channel;          // 0-based
    uint32_t recordType;
    uint8_t streamType;       // 0 main, 1 sub
    uint8_t reserved[6];
    uint8_t smartSearch;      // non-zero: smartRegion is sent
    uint32_t smartRegion[18];
    BvNetDateTime startTime;
    BvNetDateTime endTime;
    uint32_t resultKind;      // 1..4, see BvNetRecordCallback
    uint32_t reserved2;
    BvNetRecordCallback callback;
    void* userData;
    BvNetQueryStatusCallback statusCallback;
    uint32_t extra;           // sent in bytes 60..63 of a private-protocol request
    uint16_t extra16;         // non-zero: private-protocol sub type 106 instead of 101
    uint16_t reserved3;
} BvNetQueryRecordFileByDayParam;

// Synchronous private-protocol searches (20 s): 1 done (callbacks called, ending with null),
// 2 refused for lack of rights, 0 failed. The day search takes result kinds 1 and 2 only.
int BvNetSyncQueryRecordFileByMonth(void* connection, const BvNetQueryRecordFileByMonthParam* param);
int BvNetSyncQueryRecordFileByDay(void* connection, const BvNetQueryRecordFileByDayParam* param);

// Asynchronous searches of either protocol: a search handle, or null. The record is copied;
// the callbacks run on a thread of the library and end with exactly one ending call (the end
// marker, the single array call, or the status callback of a refusal).
void* BvNetAsyncQueryRecordFileByMonthV1(void* connection, const BvNetQueryRecordFileByMonthParam* param);
void* BvNetAsyncQueryRecordFileByDayV1(void* connection, const BvNetQueryRecordFileByDayParam* param);
// Ends the search and nulls *search; no callback of it runs after the return.
void BvNetAsyncQueryRecordFileStopV1(void* connection, void** search);

#ifdef __cplusplus
}
static_assert(sizeof(RecordDayOutlineRsp) == 12, "day outline size");
static_assert(sizeof(RecordDetailRsp) == 28, "record detail size");
static_assert(sizeof(NewRecordDetailRsp) == 48, "new record detail size");
static_assert(sizeof(QueryStatusCallbackInfo) == 256, "status block size");
static_assert(offsetof(BvNetQueryRecordFileByMonthParam, startTime) == 40, "month start offset");
static_assert(offsetof(BvNetQueryRecordFileByDayParam, smartRegion) == 16, "smart region offset");
static_assert(offsetof(BvNetQueryRecordFileByDayParam, startTime) == 88, "day start offset");
#endif
