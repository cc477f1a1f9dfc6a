#pragma once
// Exported interface of thumbnail fetches: still pictures of recordings (playback thumbnails,
// message 811) or the current picture of channels (channel thumbnails, 812), each written as
// a picture file into a local folder and reported to a callback.
#include "BvNet.h"

#ifdef __cplusplus
extern "C" {
#endif

// Result codes of a thumbnail.
enum BvNetThumbnailStatus {
    BvNetThumbnailUnknownFormat = 1,  // the device sent a picture kind other than JPEG or PNG
    BvNetThumbnailWriteFailed = 2,    // the file could not be written
    BvNetThumbnailNoPicture = 3,      // the device has no picture for this request
    BvNetThumbnailJpegWritten = 5,
    BvNetThumbnailPngWritten = 6,
};

// One result. Pointers are valid during the call only.
typedef struct ThumbnailsDecode
{
    // The device's response record: playback 112 bytes (size, picture size, format; the
    // recording it answers, 48 bytes, from byte 64), channel 40 bytes; zero-padded.
    const void* response;
    const void* frame;     // the picture's frame record (playback with a picture), else null
    int32_t status;        // BvNetThumbnailStatus
    const char* fileName;  // the written file (5 and 6), else null
} ThumbnailsDecode;

// A null result ends the batch.
typedef void (*BvNetThumbnailsCallback)(const ThumbnailsDecode* result, void* user);

typedef struct BvNetPlaybackThumbnailsParam
{
    const void* records;   // request records, each beginning with its size (at most 48 bytes)
    int32_t count;
    BvNetThumbnailsCallback callback;  // required
    void* userData;
    const char* folder;    // created with its parents when missing (at most 255 bytes)
    int32_t pictureType;   // 5 JPEG, 6 PNG
} BvNetPlaybackThumbnailsParam;

// The same for channel thumbnails; records of at most 56 bytes.
typedef BvNetPlaybackThumbnailsParam BvNetChannelThumbnailsParam;

// A fetch handle, or null for a refused request (no connection, no records, a record over its
// size, no callback, a folder that cannot be made). Results come on a thread of the SDK.
BvNetHandle BvNetStartGetPlaybackThumbnails(BvNetHandle connection, const BvNetPlaybackThumbnailsParam* param);
BvNetHandle BvNetStartGetChannelThumbnails(BvNetHandle connection, const BvNetChannelThumbnailsParam* param);
// End the fetch and null the handle; no callback of it runs after the return. Pictures not
// reported yet are dropped. Not from inside the fetch's own callback.
void BvNetStopGetPlaybackThumbnails(BvNetHandle* session);
void BvNetStopGetChannelThumbnails(BvNetHandle* session);

#ifdef __cplusplus
}  // extern "C"
#endif
