#pragma once
// The vendor dispatch of record searches, remote playback and synchronised playback: the
// family's devices go to the wrapper; the other vendors have none (null, or -1).
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_playback.h"

void* qt_search_record_by_month(int vendor, void* dev, const char* json, bv_status_callback cb, void* user);
void* qt_search_record_by_day(int vendor, void* dev, const char* json, bv_status_callback cb, void* user);
int qt_stop_search_record(int vendor, void* ses);
void* qt_start_remote_playback(int vendor, const remote_playback_param* p);
void* qt_start_sync_playback(int vendor, const sync_playback_param* p);
int qt_stop_playback(int vendor, void* ses);
int qt_seek_by_time(int vendor, void* ses, const char* json);
int qt_set_play_mode(int vendor, void* ses, const char* json);
int qt_get_current_time(int vendor, void* ses, char* buffer, int length);
// The play time in ms; 0 when there is none, and for every vendor but the family's.
unsigned long long qt_get_current_time_millisecond(int vendor, void* ses);
int qt_request_more_frame(int vendor, void* ses);
// Local recording and snapshots of a running live or playback session.
int qt_start_record(int vendor, void* ses, const char* json);
int qt_stop_record(int vendor, void* ses);
int qt_stop_record_ex(int vendor, void* ses, uint64_t* start, uint64_t* end);
// The running recording goes on in another file from the next key frame ({"file name"}).
int qt_manual_switch_record(int vendor, void* ses, const char* json);
int qt_capture_picture(int vendor, void* ses, const char* json);
int qt_capture_picture_to_buf(int vendor, void* ses, const capture_picture_buf_param* p);
// The key frames of a record file (the family's files only).
int qt_get_file_key_frame_count(int vendor, const char* path);
// How a running session's picture fills its window.
int qt_set_video_proportion(int vendor, void* ses, const char* json);
int qt_set_fishsye_mode(int vendor, void* ses, int mode);
int qt_fisheye_mouse_control(int vendor, void* ses, const char* json);
int qt_fisheye_ptz_control(int vendor, void* ses, const char* json);
