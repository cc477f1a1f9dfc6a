#pragma once
// The vendor dispatch of record downloads and talk: the family's devices go to the wrapper, the
// empty adapters answer downloads with nothing; no other vendor downloads or talks.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_transfer.h"

void* qt_start_download_by_file(int vendor, void* dev, const char* json, bv_status_callback cb, void* user);
void* qt_start_download_by_time(int vendor, void* dev, const char* json, bv_status_callback cb, void* user);
int qt_stop_download(int vendor, void* ses);
void* qt_start_talk_to_device(int vendor, void* dev, const char* json, bv_status_callback cb, void* user);
void* qt_start_talk_to_channel(int vendor, void* dev, const char* json, bv_status_callback cb, void* user);
int qt_stop_talk(int vendor, void* ses);
