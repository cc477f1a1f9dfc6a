#pragma once
// The vendor dispatch of local record files: playback, key-frame seeks, file spans and
// pictures at chosen times. Only the family's wrapper plays them; the empty adapters answer
// their stubs.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_local.h"

void* qt_start_local_playback(int vendor, const _local_playback_param_* p);
int qt_seek_by_key_frame_index(int vendor, void* ses, int index);
int qt_get_file_time(int vendor, const char* path, char* buffer, int length);
int qt_localplay_nextfile(int vendor, void* ses);
void* qt_start_local_playback_thumbnails(int vendor, const char* json, bv_local_thumbnail_callback cb, void* user);
int qt_input_local_playback_time(int vendor, void* ses, unsigned long long seconds);
int qt_stop_local_playback_thumbnails(int vendor, void* ses);
// Conversion of a local record file into another format (the family's wrapper only).
void* qt_start_convert_file(int vendor, const char* json, bv_status_callback cb, void* user);
int qt_stop_convert_file(int vendor, void* ses);
