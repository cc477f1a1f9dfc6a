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
// call, with the reply's sub type as the fourth value (handed on as the device set it). 1
// exported, 2 refused for lack of rights (no data), 0.
typedef void (*BvNetExportDataCallback)(const void* data, uint32_t length, void* user, uint32_t replySubType);
typedef struct BvNetExportParam
{
    BvNetExportDataCallback callback;
    void* userData;
} BvNetExportParam;
int BvNetExportBackupNew(BvNetHandle connection, const BvNetExportParam* param);
// The older import and export: not offered (they do nothing and answer 0).
int BvNetRemoteParamImport(BvNetHandle connection, const void* param);
int BvNetExportBackup(BvNetHandle connection, const void* param);

// Firmware upgrade over a connection of its own. Status codes to the callback (param 0 unless
// said): 390 closed or failed, 391 accepted, 392 file not readable or a block not sent, 393
// invalid file, 394 percent (param), 395 version error, 396 already upgrading, 397 same
// version, 398 language error, 399 someone in the device's menu, 402 a camera's progress record
// (param: its address), 764 the device writes its flash.
enum BvNetUpgradeStatus {
    BvNetMsgRemoteUpgradeClosed = 390,
    BvNetMsgRemoteUpgradeOK = 391,
    BvNetMsgRemoteUpgradeReadFileFail = 392,
    BvNetMsgRemoteUpgradeInvalidFile = 393,
    BvNetMsgRemoteUpgradePercent = 394,
    BvNetMsgRemoteUpgradeVerError = 395,
    BvNetMsgRemoteUpgrading = 396,
    BvNetMsgRemoteUpgradeVerSame = 397,
    BvNetMsgRemoteUpgradeLanguageError = 398,
    BvNetMsgRemoteInUserInterface = 399,
    BvNetMsgRemoteUpgradeIPCPercent = 402,
    MsgRemoteUpgradeWriteFlashInProgress = 764,
};
typedef void (*BvNetUpgradeCallback)(uint32_t status, void* param, void* user);

// The request of BvNetStartRemoteUpgradeEx (104 bytes). File types: 3 and 6 sectioned device
// firmware, 4 and 5 camera firmware for the channels of the mask, 7 raw stream.
typedef struct BvNetRemoteUpgradeParam
{
    const char* path;
    BvNetUpgradeCallback callback;
    void* userData;
    uint32_t fileType;
    uint32_t channelMask;        // channels 0 to 31
    int32_t blockPauseMs;        // pause after each 4096-byte block
    uint32_t zero0;
    uint32_t channelMaskEx[8];   // channel c from 32: bit c % 32 of word c / 32 - 1
    uint8_t zero1[32];
} BvNetRemoteUpgradeParam;

// The older request of BvNetStartRemoteUpgrade: the leading fields of the newer one (the file
// type the one further value); no channel mask and no pause between blocks.
typedef struct BvNetRemoteUpgradeLegacyParam
{
    const char* path;
    BvNetUpgradeCallback callback;
    void* userData;
    uint32_t fileType;
} BvNetRemoteUpgradeLegacyParam;

// The file is checked before anything is sent; the transfer runs as a task of the pool. Null
// without a connection, a request or its path, for an unknown file type, or when the task
// cannot start. A handle is an integer of a handle table. The stop returns once no callback
// runs any more; the release stops an upgrade left running.
BvNetHandle BvNetStartRemoteUpgradeEx(BvNetHandle connection, const BvNetRemoteUpgradeParam* param);
BvNetHandle BvNetStartRemoteUpgrade(BvNetHandle connection, const BvNetRemoteUpgradeLegacyParam* param);
void BvNetStopRemoteUpgrade(BvNetHandle* upgrade);

#ifdef __cplusplus
}  // extern "C"
static_assert(sizeof(BvNetCaptureParam) == 288, "capture request size");
static_assert(offsetof(BvNetCaptureParam, path) == 16, "capture path offset");
static_assert(offsetof(BvNetCaptureParam, extra) == 276, "capture extra offset");
static_assert(sizeof(BvNetRemoteUpgradeParam) == 104, "upgrade request size");
static_assert(offsetof(BvNetRemoteUpgradeParam, channelMask) == 28, "upgrade mask offset");
static_assert(offsetof(BvNetRemoteUpgradeParam, channelMaskEx) == 40, "upgrade mask words offset");
static_assert(offsetof(BvNetRemoteUpgradeLegacyParam, fileType) == offsetof(BvNetRemoteUpgradeParam, fileType),
              "older upgrade request: the leading fields of the newer one");
#endif
