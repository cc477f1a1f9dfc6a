#pragma once
// Record downloads and two-way talk through the wrapper's plain functions. Device and session
// handles are looked up, never trusted. Results as in bv_sdk_wrapper.h; -20: the play library
// refused to start the talk capture.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

enum : int { BV_ERR_TALK_CAPTURE = -20 };

// A download of one recording of the channel's last day search into a local file (".avi" AVI,
// ".mp4" MP4, anything else the private format). Request {"channel", "index", "file name",
// "max single file size" (MiB, 0 none)}; by time also {"begin time", "end time"
// ("yyyy-M-d h:m:s"), "streamtype", "type"}. Texts {"status", "percent"} ("download percent",
// "download ok", "download close", "no file", "storage record file err", ...) come on the
// network SDK's thread until the stop; completion does not end the session. By file, "download
// received" says that every byte of the file is in while it is still being finished: its
// "download ok" (or a failure) follows.
typedef struct download_by_file_param
{
    void* device;
    const char* json;
    bv_status_callback status_callback;
    // Sees every received frame before it is stored; 0 keeps it out of the file. May be null.
    bv_frame_callback data_callback;
    void* user;
} download_by_file_param;
typedef download_by_file_param download_by_time_param;

void* bv_start_download_by_file(void* device, const char* json, bv_status_callback callback, void* user);
void* bv_start_download_by_time(void* device, const char* json, bv_status_callback callback, void* user);
void* bv_start_download_by_file_v1(const download_by_file_param* param);
void* bv_start_download_by_time_v1(const download_by_time_param* param);
int bv_stop_download(void* session);

// Talk with the device or one of its channels. Request {"channel", "talk mode" ("half duplex",
// "full duplex", "old mode", "analogue audio"), "audio format" ("g711a" default, "g726 asf",
// "aac lc"), "sample rate" (8000 default), "enable aec", "disable record" (no microphone: the
// caller's PCM through bv_talk_send_record_data), "enable db" (level texts)}. Texts:
// {"status": "talk close"} when the device ends the talk, {"record db", "play db"}.
typedef struct talk_to_device_param
{
    void* device;
    const char* json;
    bv_status_callback status_callback;
    // Sees every audio frame of the device; only 1 lets it be played. May be null.
    bv_frame_callback data_callback;
    void* user;
} talk_to_device_param;
typedef talk_to_device_param talk_to_channel_param;

typedef struct talk_send_record_data_param
{
    void* session;
    const void* data;  // 16-bit PCM at the talk's sample rate
    int32_t length;
} talk_send_record_data_param;

void* bv_start_talk_to_device(void* device, const char* json, bv_status_callback callback, void* user);
void* bv_start_talk_to_channel(void* device, const char* json, bv_status_callback callback, void* user);
void* bv_start_talk_to_device_v1(const talk_to_device_param* param);
void* bv_start_talk_to_channel_v1(const talk_to_channel_param* param);
int bv_talk_send_record_data(const talk_send_record_data_param* param);
int bv_stop_talk(void* session);
