#pragma once
// Records that cross the play library's interface.
#include "Common/BvFrame.h"

#include <cstdint>
#include <vector>

// One on-screen text entry.
typedef struct __osd_info_t
{
    char fontName[24];
    int32_t fontSize;
    int32_t reserved0;
    uint8_t red, green, blue;
    uint8_t reserved1;
    int32_t left, top, right, bottom;
    char text[128];
} __osd_info_t;

// Window-relative coordinates 0..1, origin top left, y down.
typedef struct bv_rect { float x0, y0, x1, y1; } bv_rect;
typedef struct bv_color { float red, green, blue; } bv_color;

typedef struct tagRECT { int32_t left, top, right, bottom; } RECT;

// Picture handed to the picture callback: a whole BMP file in memory.
typedef struct BvPlayPictureRecord
{
    const uint8_t* bmp;
    int32_t length;
    uint64_t time;
    // The library's own reference to the bytes, for BvPlayKeepPicture; null when they cannot be kept.
    const void* keepable;
} BvPlayPictureRecord;

typedef void (*BvPlayPictureCallback)(const BvPlayPictureRecord* picture, void* user);

typedef struct PictureCallbackParam
{
    BvPlayPictureCallback callback;
    void* user;
    const uint8_t* placeholderBmp;
    int32_t placeholderSize;
} PictureCallbackParam;

typedef struct BvPlayZoomCallbackParam
{
    void (*callback)(void* user);
    void* user;
} BvPlayZoomCallbackParam;

typedef struct PlayWndExParam
{
    int32_t reserved;
    uint8_t disableHardwareDecode;
    uint8_t rest[255];
} PlayWndExParam;

struct _CAPTURE_PICTURE_INFO_;

// BvPlayCapturePictureEx: the file to write; its extension chooses the format.
typedef struct _CapturePictureParamEx_
{
    const char* path;  // shorter than 256 characters
} _CapturePictureParamEx_;

// BvPlayInitLog: the log file to append to, and the folder of the play library's logs.
typedef struct BvPlayLogParam
{
    char path[256];
    const char* directory;
} BvPlayLogParam;

typedef int (*BvVideoDecodeCallback)(__BV_FRAME_S__* frame, __BV_PICTURE_S__* picture, void* user);
typedef int (*BvBeforeDisplayCallback)(__BV_PICTURE_S__* picture, void* user,
                                       std::vector<_CAPTURE_PICTURE_INFO_*>* captures);

// 2024 bytes, copied whole at registration.
typedef struct ManyCallbacksParam
{
    void* user;
    BvVideoDecodeCallback videoDecode;
    BvBeforeDisplayCallback beforeDisplay;
    void* audioDecode;
    void* audioPcm;
    uint8_t reserved[2024 - 5 * sizeof(void*)];
} ManyCallbacksParam;
static_assert(sizeof(ManyCallbacksParam) == 2024, "callbacks block is 2024 bytes");

// The audio callbacks of the block. Records: a frame's 40-byte head, then for the decode
// callback's input the block's coded bytes; for its output and for the PCM callback 4 zero
// bytes, the PCM length (signed 32-bit) at offset 44 and the 16-bit PCM from offset 48.
// Decode: 0 = the output record was filled. PCM: 0 = taken (not played), 1 = play it as well,
// anything else = failure.
typedef int (*BvAudioDecodeCallback)(const void* input, void* output, void* user);
typedef int (*BvAudioPcmCallback)(const void* record, void* user);
// Microphone level 0..93 while talking.
typedef void (*BvAudioLevelCallback)(int level, int reserved, void* user);
// Talk: one encoded frame record to send to the device.
typedef int (*BvDualTalkSendCallback)(int length, const char* frame, void* user);

// Talk configuration (BvPlayStartDualTalk_V1); BvPlayStartDualTalk passes the first 16 bytes.
typedef struct AudioTalkConfig_Ex
{
    int32_t sampleRate;
    int32_t bitsPerSample;
    int32_t codec;           // 36..39 G.726, 10 AAC (refused), anything else G.711 A-law
    int32_t talkMode;
    int32_t reserved;
    int32_t externalSource;  // non-zero: PCM comes from BvPlaySendDualTalkData, no microphone
    uint8_t rest[280 - 6 * 4];
} AudioTalkConfig_Ex;
static_assert(sizeof(AudioTalkConfig_Ex) == 280, "talk configuration is 280 bytes");

typedef struct BvPlayFrameInfo
{
    int32_t frameRate;
    int32_t bitRate;
    int32_t width;
    int32_t height;
    int32_t codec;
    uint8_t vFrame;
} BvPlayFrameInfo;

// Capture output: mode 1 PNG bytes to a callback with the format, mode 2 PNG bytes
// to a callback with the time, mode 3 a file at a path.
typedef struct _CAPTURE_CALLBACK_PARAM_
{
    int32_t mode;
    void* target;
    void* user;
    int32_t format;
    uint64_t time;
} _CAPTURE_CALLBACK_PARAM_;

typedef void (*BvCaptureBufCallback)(unsigned char* data, unsigned length, int format, void* user);
typedef void (*BvCaptureTimeCallback)(void* data, int length, unsigned long long time, void* user);

// Capture formats chosen by the caller; a capture to a file takes it from the path's extension.
enum BvCaptureFormat {
    BV_CAPTURE_BMP = 0,
    BV_CAPTURE_PNG = 1,
    BV_CAPTURE_JPEG = 2,
    BV_CAPTURE_RGB24 = 3,
    BV_CAPTURE_I420 = 4
};

typedef void (*BvPlayMessageCallback)(unsigned message, void* user);
typedef void (*BvPlayDrawFun)(void* context, unsigned width, unsigned height, void* user, unsigned left,
                              unsigned top);
typedef void (*BvPlayWrapperDrawCallback)(void* context, void* user);
typedef int (*BvPlayBeforeRenderCallback)(void*, void*);

// Local recording of a stream instance (BvPlayStartlocalrecordFile). The record path's
// extension chooses the file format; the picture, when given, is made from each file's first
// key frame.
typedef struct BVFILE_INFO
{
    uint64_t reserved1;
    const char* recordPath;
    const char* picturePath;
    int32_t reserved4;
    uint64_t reserved5;
    int32_t recordFromDecode;  // non-zero: frames are written as they leave the input queue
} BVFILE_INFO;

// BvPlayStartlocalrecordFileEx: splitting by size and the record file's 512-byte private block.
typedef struct BVFILE_INFO_EX
{
    const char* recordPath;
    const char* picturePath;
    int32_t maxFileSizeMiB;     // 0: one file
    const void* privateData;    // 512 bytes, or null
} BVFILE_INFO_EX;

// The request behind BvPlayFishControl: kind, then one code and three values whose meaning the
// kind gives (the PTZ and mouse layouts share their places).
struct _FISH_CONTROL_REQ_S_
{
    int32_t channel;
    int32_t kind;  // 0 PTZ, 1 mouse, 2 other
    int32_t winWidth, winHeight;
    union
    {
        struct
        {
            int32_t op;   // 0..10: left, right, up, down, up left, up right, down left, down right, zoom in, zoom out, auto scan
            float speed;  // degrees a frame × 10
            float zoom;   // +1 zoom in, -1 zoom out, else 0
            bool start;
        } ptz;
        struct
        {
            int32_t event;  // 0 move, 1 wheel, 2 left down, 3 left up, 4 left double-click, 5 right double-click
            float x, y;     // fractions of the window, 0 at the left and top
            float delta;
        } mouse;
        struct
        {
            int32_t event;  // 0 snapshot, 1 preview toggle, 2 query the current view
            bool flag;
            int32_t shotType;
            char path[256];
            uint8_t result;
        } other;
    };
};
