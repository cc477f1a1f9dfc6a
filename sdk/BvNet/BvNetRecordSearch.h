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

// Asynchronous private-protocol searches: the request id, or 0 when nothing was sent. The
// month search walks the 12-byte days to dayCallback (finally null) when it is given, else
// hands them to outlineCallback as one counted array; with neither it answers 0. The day
// search's result kind chooses the form: 1 per 28-byte record, 2 per 48-byte record (each
// finally null), 3 and 4 one counted array of those. A refusal calls statusCallback first
// (then the end marker, or the empty array). The callbacks run on the connection's thread.
uint32_t BvNetAsyncQueryRecordFileByMonth(void* connection, const BvNetQueryRecordFileByMonthParam* param);
uint32_t BvNetAsyncQueryRecordFileByDay(void* connection, const BvNetQueryRecordFileByDayParam* param);
// Takes the search out: no callback of it runs after the return.
void BvNetAsyncQueryRecordFileStop(void* connection, uint32_t id);

// Record and picture searches by their 136-byte conditions (messages 111 and 112; the layout
// is the one the day and month searches send). The kind is the request's sub type.
enum BvNetQueryRecordKind {
    BvNetQueryRecordList = 101,     // recordings: itemCallback, 28-byte items (48 for the newer search)
    BvNetQueryRecordDays = 102,     // days of a month: dayCallback, 12-byte items
    BvNetQueryPictureList = 104,    // pictures: itemCallback, 28-byte items
    BvNetQueryPictureDelete = 105,  // deletion: resultCallback with the result code and reply body
};
enum { kBvNetQueryConditionsSize = 136 };

typedef struct BvNetQueryRecordParam
{
    uint32_t kind;
    uint8_t conditions[136];
    BvNetParamItemCallback itemCallback;  // every item adapted to its size, finally null
    union {
        BvNetParamItemCallback dayCallback;        // kind 102
        BvNetReplyResultCallback resultCallback;   // kind 105
    };
    void* userData;
} BvNetQueryRecordParam;

// The same with two values written into the conditions and a no-right callback for the
// asynchronous form.
typedef struct BvNetQueryRecordParamEx
{
    uint32_t kind;
    uint8_t conditions[136];
    BvNetParamItemCallback itemCallback;
    union {
        BvNetParamItemCallback dayCallback;
        BvNetReplyResultCallback resultCallback;
    };
    void* userData;
    uint32_t firstValue;                  // bytes 56..59 of the conditions
    BvNetNoRightCallback noRightCallback; // a refusal, before the end marker
    uint32_t secondValue;                 // bytes 60..63 of the conditions
} BvNetQueryRecordParamEx;

// Synchronous record searches (kinds 101 and 102, 20 s): 1 walked (the kind's callback got
// every item and then null), 2 refused for lack of rights, 0 failed (another kind, no
// callback of the kind, not answered). The newer search asks message 112 for 48-byte records.
int BvNetQueryRecord(void* connection, const BvNetQueryRecordParam* param);
int BvNetQueryRecordEx(void* connection, const BvNetQueryRecordParamEx* param);
int BvNetNewQueryRecordEx(void* connection, const BvNetQueryRecordParamEx* param);
// The same asynchronously: the request id, or 0. The callbacks run on the connection's thread.
uint32_t BvNetAsyncQueryRecord(void* connection, const BvNetQueryRecordParam* param);
uint32_t BvNetAsyncQueryRecordEx(void* connection, const BvNetQueryRecordParamEx* param);
void BvNetAsyncQueryRecordStop(void* connection, uint32_t id);
// Picture list (104) or deletion (105), asynchronous: the request id, or 0.
uint32_t BvNetQueryOrDelPicture(void* connection, const BvNetQueryRecordParam* param);
void BvNetQueryOrDelPictureStop(void* connection, uint32_t id);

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
static_assert(offsetof(BvNetQueryRecordParam, itemCallback) == 144, "record query callback offset");
#endif
