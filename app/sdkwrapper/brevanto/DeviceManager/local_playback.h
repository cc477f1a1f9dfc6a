#pragma once
// Playback of local record files in a window (a local-file play instance), without a device.
// One started with "sync play" is opened but not started: the synchronised group it joins
// plays, stops and destroys it.
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_local.h"

#include <cstdint>
#include <string>

class local_playback : public base_instance
{
public:
    local_playback();
    ~local_playback() override;

    int start(const _local_playback_param_* param);
    int stop() override;
    int seek_by_time(const char* text) override;
    int set_play_mode(const char* json) override;
    int seek_by_key_frame_index(int index) override;
    bool is_sync_play() override { return sync_play_; }

    static void PLAY_FUN_CALLBACK_FUN(unsigned code, void* user);
    static const char* play_message_text(unsigned code);
    // "y-m-d h:m:s" (missing numbers count 0) as µs of the device's wall clock; -1 when the text
    // names no date.
    static int64_t convert_utc_to_microsecond(const char* text);

private:
    void* play_ = nullptr;
    bv_status_callback status_callback_ = nullptr;
    bv_zoom_callback zoom_callback_ = nullptr;
    void* spare_ = nullptr;
    void* user_ = nullptr;
    bool sync_play_ = false;
    int cached_decoded_frame_ = 0;
    bool disable_hardware_decode_ = false;
};
