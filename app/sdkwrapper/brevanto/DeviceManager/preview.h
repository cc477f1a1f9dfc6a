#pragma once
// Live view session: a network-stream play instance bound to the caller's window, fed
// straight from a live stream of the network SDK; stream status codes and play-library
// messages go to the caller as {"status": text}.
#include "sdkwrapper/brevanto/DeviceManager/DecodedFrameQueue.h"
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"

#include <list>
#include <mutex>

class preview : public base_instance
{
public:
    preview(CBvDevice* device, void* connectionHandle, const char* deviceName);
    ~preview() override;

    int start(const _preview_param_* param);
    int stop() override;
    void* get_decoded_frame() override;
    int switch_stream_type(const char* json) override;

    static void PLAY_FUN_CALLBACK_FUN(unsigned code, void* user);
    static void BVPLAY_ZOOM_CALLBACK_fun(void* user);
    static void BvNetPreviewDataCallbackFun(unsigned char* frame, uint32_t length, void* user);
    static void BvNetPreviewStatusCallbackFun(int code, void* user);
    static void BvNetPreviewHttpStatusCallbackFun(const char* text, void* user);

    // Stream number of a "stream type" text; unknown texts give the main stream.
    static uint8_t stream_number(const std::string& text);

private:
    void report(const char* text);

    void* connection_ = nullptr;
    BvNetPreviewParam request_{};
    void* play_ = nullptr;
    void* stream_ = nullptr;
    bv_status_callback status_callback_ = nullptr;
    bv_zoom_callback zoom_callback_ = nullptr;
    bv_frame_callback frame_callback_ = nullptr;
    void* user_ = nullptr;
    uint32_t channel_ = 0;
    DecodedFrameQueue decoded_frames_;
    int cached_decoded_frame_ = 0;
    int disable_hardware_decode_ = 0;
};
