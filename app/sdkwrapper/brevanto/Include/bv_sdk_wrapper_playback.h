#pragma once
// Remote playback and synchronised playback through the wrapper's plain functions. A session
// handle is a session object, looked up before use. Results as in bv_sdk_wrapper.h; -19: the
// device cannot play backwards.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

enum : int { BV_ERR_NO_REVERSE = -19 };

// Playback of a device's recordings. Request {"channel", "record type", "begin time", "end time"
// ("yyyy-M-d h:m:s"), "stream type" ("main stream", "sub stream", "mobile stream"), "sync play"
// (true: a synchronised group starts its stream), "cached decoded frame", "disable hardware
// decode"}. Status texts {"channel", "status"} come on library threads until the stop.
typedef struct remote_playback_param
{
    void* device;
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
    // 1 plays the frame, 2 leaves it untaken (the device is held back), anything else drops it.
    bv_frame_callback frame_callback;
    char reserved[64];
} remote_playback_param;

// One time line for several playbacks started with "sync play": the group owns its members
// from then on, stops them with itself and destroys them.
typedef struct sync_playback_param
{
    void* const* sessions;
    int32_t count;
    bv_status_callback status_callback;
    void* user;
    char reserved[64];
} sync_playback_param;

void* bv_start_remote_playback(const remote_playback_param* param);
void* bv_start_sync_playback(const sync_playback_param* param);
int bv_sync_playback_add_session(void* group, void* member);
int bv_sync_playback_del_session(void* group, void* member);
// A playback with a device ends through its device; a group (or a session without device)
// ends here. -5 for an unknown session or a member of a group.
int bv_stop_playback(void* session);
// {"curDateTime": "yyyy-M-d h:m:s"}: plays from that second to the end of the end day.
int bv_seek_by_time(void* session, const char* json);
// {"operation type": "normal", "pause", "single frame", "2 times slower" ... "16 times faster",
// "1 times reverse" ... "16 times reverse", "isVintor"}.
int bv_set_play_mode(void* session, const char* json);
int bv_request_more_frame(void* session);

class base_instance;
// bv_stop_playback on a session object found already.
int bv_stop_playback_object(base_instance* session);

// Play control on a session's play instance (live view, remote playback). -5 unknown session,
// -1 no play instance (or the play library refused), -3 not JSON, 0 done.
// {"file name", "picture name", "max single file size" (MiB)}: local recording of what plays.
int bv_start_record(void* session, const char* json);
// {"file name"}: the running local recording goes on in that file.
int bv_manual_switch_record(void* session, const char* json);
// Ends the local recording; its first and last frame times (µs) into `times` when not null.
int bv_stop_record_ex(void* session, record_ex_param* times);
int bv_stop_record(void* session);
// {"picture name"}: the shown picture into that file (".png" PNG, else JPEG).
int bv_capture_picture(void* session, const char* json);
typedef struct capture_picture_buf_param
{
    BvCaptureBufCallback callback;
    void* user;
    int32_t format;
    char reserved[64];
} capture_picture_buf_param;
int bv_capture_picture_to_buf(void* session, const capture_picture_buf_param* param);
// The play time as "yyyy-MM-dd hh:mm:ss" (rounded to the second); -1 before the first frame,
// -6 when the text and its zero do not fit.
int bv_get_current_time(void* session, char* buffer, int length);
// The play time in ms (rounded); 0 without one.
unsigned long long bv_get_current_time_millisecond(void* session);
// {"begin time", "end time", "begin time millisecond", "end time millisecond"} of a local record
// file; -8 not found, -9 not readable, -10 password needed, -15/-16 foreign MP4, -2 other
// failures, -6 the text does not fit.
int bv_get_file_time(const char* path, char* buffer, int length);
// Key frames of a local record file (0 when it cannot be read).
int bv_get_file_key_frame_count(const char* path);
// {"proportion": "full window", "picture proportion", "4:3 proportion", "16:9 proportion"}.
int bv_set_video_proportion(void* session, const char* json);
// Fish-eye: the combination (0..40, 41 none; 0 whatever the play library answers), mouse
// control {"mouse flag", "mouse x", "mouse y", "mouse delta"} and PTZ control {"speed",
// "operation", "flag"}; -5 no session, -1 no play instance, -3 a request that does not parse
// or names no known flag or operation.
int bv_set_fishsye_mode(void* session, int mode);
int bv_fisheye_mouse_control(void* session, const char* json);
int bv_fisheye_ptz_control(void* session, const char* json);
// The play library's control record of a fish-eye request (kind 1 mouse, 0 PTZ); 0 or -3.
struct _FISH_CONTROL_REQ_S_;
int bv_fisheye_request_from_json(int kind, const char* json, _FISH_CONTROL_REQ_S_* out);
// {"frame rate": n, "bit rate": n} of the decoded (stream) or received (net stream) frames;
// -6 when the text and its zero do not fit.
int bv_get_stream_info(void* session, char* buffer, int length);
int bv_get_net_stream_info(void* session, char* buffer, int length);
