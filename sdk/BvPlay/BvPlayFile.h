#pragma once
// Local record files in the play library: playback of files and file lists (kind 0),
// thumbnails of files (kind 7), file information, conversion, a picture of a file's first
// frame, and record-file writers for callers that record frames themselves.
#include "BvPlay/BvPlay.h"
#include "Common/BvFrame.h"

#include <cstdint>

#pragma pack(push, 1)
// One file of a play list (the V1 list form and the instance's own list).
typedef struct PlayFileListItem
{
    char path[1024];
    uint64_t startTime;  // microseconds
    uint64_t endTime;
    uint64_t reserved[2];
    char password[320];
} PlayFileListItem;

typedef struct BvPlayNewOpenPlayFileListExParamV1
{
    PlayFileListItem* items;
    int32_t count;
} BvPlayNewOpenPlayFileListExParamV1;

typedef struct BvPlayNewOpenPlayFileListEntry
{
    char path[264];
    uint64_t startTime;
    uint64_t endTime;
    uint64_t reserved[2];
    char password[320];
} BvPlayNewOpenPlayFileListEntry;

typedef struct BvPlayNewOpenPlayFileListExParam
{
    BvPlayNewOpenPlayFileListEntry* items;
    int32_t count;
} BvPlayNewOpenPlayFileListExParam;

// Entry of the text form of a list: a 32-bit count, then the entries.
typedef struct BvPlayTextListEntry
{
    char path[280];
    uint64_t startTime;
    uint64_t endTime;
} BvPlayTextListEntry;

typedef struct BvPlayGetFileInfoParam
{
    char path[256];
    uint64_t startTime;  // output, microseconds
    uint64_t endTime;    // output
    uint32_t reserved;
    uint32_t channel;    // output: channel of the file's backup block
    uint8_t info[96];    // output: bytes 16 to 111 of the backup block
} BvPlayGetFileInfoParam;
#pragma pack(pop)

typedef struct BVFILE_INFOEx
{
    const char* recordPath;
    const char* picturePath;
} BVFILE_INFOEx;

typedef struct IMAGE_INFO_BUFFER
{
    uint8_t* argb;
    void* handle;
} IMAGE_INFO_BUFFER;

typedef struct IMAGE_INFO
{
    IMAGE_INFO_BUFFER* (*allocate)(int width, int height, void* user);
    void (*done)(void* handle, int32_t value, int zero, void* user2);
    int32_t value;
    void* user2;
    void* user;
} IMAGE_INFO;


// Makes kinds 0 (local file playback) and 7 (local file thumbnails) known to
// BvPlayCreatePlayInstance. Idempotent; also done by every function below.
void BvPlayFileRegisterKinds();

int BvPlayGetFileInfo(BvPlayGetFileInfoParam* param);
int BvPlayOpenPlayFileListEx(BVPLAY_HANDLE h, const char* entries, unsigned long count);
int BvPlayNewOpenPlayFileListEx(BVPLAY_HANDLE h, const BvPlayNewOpenPlayFileListExParam* param);
int BvPlayNewOpenPlayFileListExV1(BVPLAY_HANDLE h, const BvPlayNewOpenPlayFileListExParamV1* param);
int BvPlayCreatePicbylocalFile(BVPLAY_HANDLE h, BVFILE_INFOEx* info);
// A picture of the open file at a time: a BMP file at path, or ARGB pixels through info.
int BvPlayLocalFileGetPosImage(BVPLAY_HANDLE h, unsigned long long time, const char* path, IMAGE_INFO* info);
int BvPlayConvertFileStart(BVPLAY_HANDLE h, const char* source, const char* target, void* user,
                           BvPlayConvertProgress progress);
int BvPlayConvertFileStop(BVPLAY_HANDLE h);

// Record-file writers chosen by the extension of path (no '.' gives null).
void* BvPlayCreateRecordFile(const char* path);
int BvPlayInputRecordFile(void* handle, const __BV_FRAME_S__* frame, int size);
int BvPlayDestroyRecordFile(void* handle);
