#pragma once
// Local record files through the wrapper's plain functions: playback of files (made by local
// recording or downloads) in a window, and pictures of a file at chosen times. These sessions
// belong to no device; their handles are looked up like every session's. Results as in
// bv_sdk_wrapper.h; -8 file not found, -9 not readable, -10 password needed, -15/-16 foreign
// MP4, -2 any other open failure.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_playback.h"

// Playback of local record files. Request {"file name"} (one file) or {"file list": [{"path",
// "begin time", "end time"}]} (one time line, µs times), with "password", "sync play" (a
// synchronised group starts it), "cached decoded frame", "disable hardware decode". Status
// texts {"status"} come on library threads until the stop (bv_stop_playback). Seeks take a
// "yyyy-M-d h:m:s" text (bv_seek_by_time), play modes the remote playback's texts without the
// reverse ones.
typedef struct _local_playback_param_
{
    const char* json;
    void* window;
    bv_status_callback status_callback;
    void* user;
    bv_draw_callback draw_callback;
    bv_zoom_callback zoom_callback;
    BvVideoDecodeCallback video_decode_callback;
    BvBeforeDisplayCallback before_display_callback;
    void* audio_decode_callback;
    void* audio_pcm_callback;
    void* spare;
    char reserved[64];
} _local_playback_param_;

void* bv_start_local_playback(const _local_playback_param_* param);
// Moves a local playback to the index-th key frame of its file; 0 or -1.
int bv_seek_by_key_frame_index(void* session, int index);

// Pictures of a local record file. Request {"file name", "password", "picture type" ("png",
// anything else JPEG)}. Each time given (seconds of the file's device time) yields one picture
// (data, length, null text); play-library messages come as (null, 0, {"status": text}).
typedef void (*bv_local_thumbnail_callback)(unsigned char* data, unsigned int length, const char* text, void* user);
void* bv_start_local_playback_thumbnails(const char* json, bv_local_thumbnail_callback callback, void* user);
// 0 queued; -1 not running or refused; -5 unknown session.
int bv_input_local_playback_time(void* session, unsigned long long seconds);
int bv_stop_local_playback_thumbnails(void* session);

// Conversion of a local record file into another record format, chosen by the target's
// extension. Request {"source file", "target file"}; {"progress": n} texts (n in tens, 100 when
// the source is read) come on a play-library thread until the stop. Null when the request does
// not parse or a file cannot be opened. The stop answers -5 for an unknown session.
void* bv_start_convert_file(const char* json, bv_status_callback callback, void* user);
int bv_stop_convert_file(void* session);
