#pragma once
// Pictures of a local record file at chosen times, through the play library's thumbnail
// instance (kind 7). Belongs to no device: its caller owns it until it stops it.
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_local.h"

class local_playback_thumbnails : public base_instance
{
public:
    local_playback_thumbnails();
    ~local_playback_thumbnails() override;

    int start(const char* json, bv_local_thumbnail_callback callback, void* user);
    int stop() override;
    int input_local_playback_time(uint64_t seconds) override;

    static void CAPTURE_PICTURE_CALLBACK_FUN(void* data, int length, unsigned long long time, void* user);
    static void THUMBNAILS_PLAY_FUN_CALLBACK_FUN(unsigned code, void* user);

private:
    void* play_ = nullptr;
    bv_local_thumbnail_callback callback_ = nullptr;
    void* user_ = nullptr;
};
