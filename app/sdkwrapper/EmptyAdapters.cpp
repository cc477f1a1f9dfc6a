/*
 * Defines two sets of entry points that do no work: each body is a single return of a constant.
 * One macro holds the bodies and is expanded once per prefix, and one extra function for each
 * prefix follows by hand. No state is kept between calls, so their order makes no difference, and
 * a creator never hands out a handle that would need a matching stop or destroy call.
 */
#include "sdkwrapper/EmptyAdapters.h"

// The p## paste puts the prefix before each name, so hik_ and stop_preview give hik_stop_preview.
// Callbacks are never called: unlike the ONVIF search that ends at once with "{}", a search here
// reports only through its -1, and a caller that waits for a status would wait forever. Text
// buffers stay unwritten, so check the result before reading one, and test a channel number for -1
// before using it as a count. Inside the macro every line but the last needs its backslash, and a
// // comment would swallow the lines after it.
#define BV_EMPTY_ADAPTER_DEFINE(p)                                                                  \
    int p##search_device_start(const char*, bv_status_callback, void*) { return -1; }               \
    int p##search_device_stop() { return -1; }                                                      \
    void* p##create_device() { return nullptr; }                                                    \
    int p##destroy_device(void*) { return -1; }                                                     \
    int p##device_login(const device_login_param*) { return -1; }                                   \
    int p##device_logout(void*) { return -1; }                                                      \
    int p##get_login_rsp(void*, char*, int) { return -1; }                                          \
    int p##get_device_type(void*) { return -1; }                                                    \
    int p##get_channel_number(void*) { return -1; }                                                 \
    int p##get_analogy_channel_number(void*) { return -1; }                                         \
    void* p##start_preview(const _preview_param_*) { return nullptr; }                              \
    int p##stop_preview(void*) { return -1; }                                                       \
    void* p##search_record_by_month(void*, const char*, bv_status_callback, void*) { return nullptr; } \
    void* p##search_record_by_day(void*, const char*, bv_status_callback, void*) { return nullptr; }   \
    int p##stop_search_record(void*) { return -1; }                                                 \
    void* p##start_download_by_file(void*, const char*, bv_status_callback, void*) { return nullptr; } \
    void* p##start_download_by_time(void*, const char*, bv_status_callback, void*) { return nullptr; } \
    int p##stop_download(void*) { return -1; }                                                      \
    void* p##start_local_playback(const void*) { return nullptr; }                                  \
    void* p##start_remote_playback(const void*) { return nullptr; }                                 \
    int p##stop_playback(void*) { return -1; }                                                      \
    int p##open_sound(void*) { return -1; }                                                         \
    int p##close_sound(void*) { return -1; }                                                        \
    int p##set_volume(void*, int) { return -1; }                                                    \
    int p##get_volume(void*) { return -1; }                                                         \
    int p##start_record(void*, const char*) { return -1; }                                          \
    int p##stop_record(void*) { return -1; }                                                        \
    int p##capture_picture(void*, const char*) { return -1; }                                       \
    int p##get_file_time(const char*, char*, int) { return -1; }                                    \
    int p##get_current_time(void*, char*, int) { return -1; }                                       \
    int p##seek_by_time(void*, const char*) { return -1; }                                          \
    int p##switch_stream_type(void*, const char*) { return -1; }                                    \
    int p##set_play_mode(void*, const char*) { return -1; }                                         \
    int p##ptz_control(void*, const char*) { return -1; }                                           \
    int p##localplay_nextfile(void*) { return 0; }

// Both prefixes get the same bodies, so a change in the macro changes both sets. An entry that
// only one of them has must stay outside it, as the two below do.
BV_EMPTY_ADAPTER_DEFINE(hik_)
BV_EMPTY_ADAPTER_DEFINE(dh_)
int hik_send_simple_command(void*, const simple_command_param*) { return -1; }
// The result is unsigned: a -1 here would reach the caller as 18446744073709551615, a huge time
// instead of a failure, so 0 stands for no time.
unsigned long long dh_get_current_time_millisecond(void*) { return 0; }
