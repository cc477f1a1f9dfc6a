/*
 * Declares the same list of entry points under two prefixes, so that code written against one set
 * finds matching names and parameter types in the other. The functions are free-standing and share
 * no object; a device or session is passed as a plain void pointer, so the compiler cannot tell
 * one kind of handle from another. Success has to be judged by the return value, since no entry
 * reports an error in any other way.
 */
#pragma once
// The two empty vendor adapters: they read no argument; creators give null, the two
// next-file and the second adapter's millisecond time give 0, everything else -1.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

// This list and the one in EmptyAdapters.cpp must change together. A name declared here without a
// body there fails at link time once something calls it. A parameter type changed on one side only
// makes a C++ overload, which leaves the declared function without a body, while a different
// return type alone is already a compile error.
#define BV_EMPTY_ADAPTER_DECLARE(p)                                                  \
    int p##search_device_start(const char*, bv_status_callback, void*);              \
    int p##search_device_stop();                                                     \
    void* p##create_device();                                                        \
    int p##destroy_device(void*);                                                    \
    int p##device_login(const device_login_param*);                                  \
    int p##device_logout(void*);                                                     \
    int p##get_login_rsp(void*, char*, int);                                         \
    int p##get_device_type(void*);                                                   \
    int p##get_channel_number(void*);                                                \
    int p##get_analogy_channel_number(void*);                                        \
    void* p##start_preview(const _preview_param_*);                                  \
    int p##stop_preview(void*);                                                      \
    void* p##search_record_by_month(void*, const char*, bv_status_callback, void*);  \
    void* p##search_record_by_day(void*, const char*, bv_status_callback, void*);    \
    int p##stop_search_record(void*);                                                \
    void* p##start_download_by_file(void*, const char*, bv_status_callback, void*);  \
    void* p##start_download_by_time(void*, const char*, bv_status_callback, void*);  \
    int p##stop_download(void*);                                                     \
    void* p##start_local_playback(const void*);                                      \
    void* p##start_remote_playback(const void*);                                     \
    int p##stop_playback(void*);                                                     \
    int p##open_sound(void*);                                                        \
    int p##close_sound(void*);                                                       \
    int p##set_volume(void*, int);                                                   \
    int p##get_volume(void*);                                                        \
    int p##start_record(void*, const char*);                                         \
    int p##stop_record(void*);                                                       \
    int p##capture_picture(void*, const char*);                                      \
    int p##get_file_time(const char*, char*, int);                                   \
    int p##get_current_time(void*, char*, int);                                      \
    int p##seek_by_time(void*, const char*);                                         \
    int p##switch_stream_type(void*, const char*);                                   \
    int p##set_play_mode(void*, const char*);                                        \
    int p##ptz_control(void*, const char*);                                          \
    int p##localplay_nextfile(void*);

// The argument is the whole prefix with its underscore: hik_ gives hik_create_device, dh_ gives
// dh_create_device. The semicolon after each declaration comes from the macro, so these lines need
// none.
BV_EMPTY_ADAPTER_DECLARE(hik_)
BV_EMPTY_ADAPTER_DECLARE(dh_)
int hik_send_simple_command(void*, const simple_command_param*);
// Declared apart from the macro because only this prefix has it, and the only entry here with an
// unsigned result, so a test for a negative value can never be true.
unsigned long long dh_get_current_time_millisecond(void*);
