#pragma once
// Two-way talk with a device or one of its channels: the network SDK's talk channel carries
// the encoded microphone frames of a talk play instance to the device and the device's audio
// back to that instance. The caller's callback gets {"status": "talk close"} when the channel
// closes and, on request, {"record db", "play db"} levels.
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"
#include "BvNet/BvNetDualtalk.h"
#include "BvPlay/BvPlayTypes.h"

#include <atomic>

class talk : public base_instance
{
public:
    talk(CBvDevice* device, void* connectionHandle, const char* deviceName);
    ~talk() override;

    // 0 talking; -3 a request that does not parse; -20 the play library refused the capture
    // (-4, AAC); -1 no play instance, no talk channel, or another refusal of the play library.
    int start(const char* json, bv_status_callback status, void* user, bv_frame_callback data);
    int stop() override;
    // Audio of the caller's own ("disable record"), encoded and sent like the microphone's.
    int send_record_data(const void* data, int length) override;

    // The mode flags of a "talk mode" text (channel talk, full duplex, analogue audio) and whether
    // it counts as a full mode for echo cancellation.
    struct Mode
    {
        uint8_t channelTalk, fullDuplex, analogAudio;
        bool full;
    };
    static Mode mode_of(const std::string& text);
    // The play library's codec of an "audio format" text.
    static int audio_format_of(const std::string& text);
    // The level text, exactly as the UI reads it.
    static std::string level_text(int recordDb, int playDb);

    static void BvNetDualtalkDataCallbackFun(void* frame, uint32_t length, void* user);
    static void BvNetDualtalkStatusCallbackFun(int code, void* user);
    static void BvNetDualtalkHttpStatusCallbackFun(const char* text, void* user);
    static int DUAL_SPEAK_CALLBACK_FUN(int length, const char* frame, void* user);
    static void AudioDbCallbackFun(int recordDb, int playDb, void* user);

private:
    void* connection_ = nullptr;
    void* play_ = nullptr;
    // Read without a lock by the capture thread; cleared only after the capture has ended.
    std::atomic<BvNetHandle> talk_ {nullptr};
    bv_status_callback status_callback_ = nullptr;
    void* user_ = nullptr;
    bv_frame_callback data_callback_ = nullptr;
    bool enable_db_ = false;
};
