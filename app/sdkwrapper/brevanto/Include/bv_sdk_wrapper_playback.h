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
