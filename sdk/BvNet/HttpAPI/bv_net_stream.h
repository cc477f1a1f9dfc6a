#pragma once
// Entry points of the media streams of HTTP-API devices: live view, remote
// playback, download and talk over "MPTg" connections. Each start takes a JSON
// text (session members "ip", "media port", "id", "key", "channel", "version",
// "session_index", "login_type_bv_p2p", "log_dev", and the stream's own members)
// and returns an opaque handle, or null. Results: 0 success, -1 no running
// client, -3 a text that is not JSON, -5 a null handle.
//
// Callbacks run on the stream's I/O thread; they copy and post, and never stop
// their own stream (a stop waits for that thread).
#include <cstdint>

typedef void (*bv_net_status_callback)(const char* status, void* user);
// False: the consumer is full (remote playback and download hold back the next batch).
typedef bool (*bv_net_data_callback)(const char* frame, int length, void* user);

struct bv_net_stream_param  // live, talk and download
{
    const char* json;
    bv_net_status_callback status_cb;
    bv_net_data_callback data_cb;
    void* user;
};

struct bv_net_playback_param
{
    const char* json;
    bv_net_status_callback status_cb;
    bv_net_data_callback data_cb;
    void* user;
    uint8_t first_frame_marker_a;
    uint8_t first_frame_marker_b;
};

typedef void* bv_net_stream_handle;

int bv_net_init();
int bv_net_uninit();
int bv_net_search_device();

bv_net_stream_handle bv_net_start_preview(const bv_net_stream_param* p);
int bv_net_pause_preview(bv_net_stream_handle h);
int bv_net_resume_preview(bv_net_stream_handle h, const bv_net_stream_param* p);
int bv_net_stop_preview(bv_net_stream_handle h);

bv_net_stream_handle bv_net_start_remote_playback(const bv_net_playback_param* p);
int bv_net_remote_playback_request_more(bv_net_stream_handle h, int unused = 0);
int bv_net_pause_remote_playback(bv_net_stream_handle h);
int bv_net_resume_remote_playback(bv_net_stream_handle h, const bv_net_playback_param* p);
int bv_net_stop_playback(bv_net_stream_handle h);

// Download into the record file named by "file name" (".avi" AVI, ".mp4" MP4, else the private
// format), by file ("disk event id", "record id", "file size" not 0) or by time span; the
// status callback also gets {"status":"download percent", "percent":N} when "file size" is
// known. The data callback is optional; false keeps a frame out of the file.
bv_net_stream_handle bv_net_start_download_by_file(const bv_net_stream_param* p);
bv_net_stream_handle bv_net_start_download_by_time(const bv_net_stream_param* p);
int bv_net_stop_download(bv_net_stream_handle h);

bv_net_stream_handle bv_net_start_talk_to_device(const bv_net_stream_param* p);
bv_net_stream_handle bv_net_start_talk_to_channel(const bv_net_stream_param* p);
int bv_net_send_talk_data(bv_net_stream_handle h, const void* frame, int length);
int bv_net_stop_talk(bv_net_stream_handle h);

int bv_net_update_session_info(bv_net_stream_handle h, const char* json);
