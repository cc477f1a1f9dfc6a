#pragma once
// Remote playback session: a network-file play instance in the caller's window fed by a
// playback stream of the network SDK, steered in speed, direction, position and stream. Speeds
// the device can deliver itself (fast forward, reverse) restart the device stream in another
// control mode; the others are the play instance's alone. A session started with "sync play"
// waits for a synchronised group, which then starts its stream and owns it.
#include "sdkwrapper/brevanto/DeviceManager/DecodedFrameQueue.h"
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_playback.h"

#include "BvNet/BvNetRecordPlay.h"

#include <atomic>
#include <list>
#include <mutex>
#include <string>

class remote_playback : public base_instance
{
public:
    remote_playback(CBvDevice* device, void* connectionHandle, const char* deviceName);
    ~remote_playback() override;

    int start(const remote_playback_param* param);
    int stop() override;
    void* get_decoded_frame() override;
    int switch_stream_type(const char* json) override;
    int seek_by_time(const char* json) override;
    int set_play_mode(const char* json) override;
    int start_net() override;
    int stop_net() override;
    bool is_sync_play() override { return sync_play_; }
    void remove_self_from_device() override;
    int deactivate() override;
    int request_more_frame() override;

    static void PLAY_FUN_CALLBACK_FUN(unsigned code, void* user);
    static int BvNetRecordPlayDataCallbackFun(void* frame, uint32_t length, void* user, uint32_t word);
    static void BvNetRecordStatusCallbackFun(uint32_t code, void* user);
    static void BvNetRecordHttpStatusCallbackFun(const char* text, void* user);

    // "yyyy-M-d h:m:s" read leniently (numbers as atoi reads them); false without the two
    // dashes, a blank after them and two colons after the blank.
    static bool parse_time(const std::string& text, BvNetDateTime* out);
    // The play mode of an "operation type" text, or -1.
    static int play_mode_of(const std::string& text);
    // The control mode the device stream gets for a play mode at a playback capability.
    static int control_mode(int playMode, int capability, int lastControl);
    // Whether changing from play mode `from` to `to` restarts the device stream.
    static bool needs_restart(int to, int from, int capability, int lastControl);

    static const char* net_status_text(uint32_t code);
    static const char* play_message_text(unsigned code);

private:
    void report(const char* text);
    // Stops the device stream, empties the play instance and starts again with the kept
    // request; the caller holds stream_mutex_.
    bool restart_locked(bool keepPosition, bool clearTime, uint8_t* flag);
    void begin_from_current_time();
    void pass_play_mode(int mode, bool vintor);
    int capability(bool vintor);

    void* connection_ = nullptr;
    BvNetRecordPlayParam request_{};
    int play_mode_ = 1;
    int last_control_ = 0;
    DecodedFrameQueue decoded_frames_;
    // Read by the libraries' callbacks while a restart or a group's removal replaces them.
    std::atomic<void*> play_{nullptr};
    std::atomic<void*> stream_{nullptr};
    uint32_t channel_ = 0;
    bv_status_callback status_callback_ = nullptr;
    bv_zoom_callback zoom_callback_ = nullptr;
    bv_frame_callback frame_callback_ = nullptr;
    void* user_ = nullptr;
    bool sync_play_ = false;
    std::mutex stream_mutex_;
    bool reverse_on_ = false;
    int cached_decoded_frame_ = 0;
    int disable_hardware_decode_ = 0;
};
