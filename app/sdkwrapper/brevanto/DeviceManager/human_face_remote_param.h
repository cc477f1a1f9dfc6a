#pragma once
// The face-parameter channel of an AI-capable device: the network SDK's alarm-parameter
// channel, over which the caller's JSON requests go and whose answers reach it unchanged; its
// state reaches the status callback as {"status": "success" | "fail"}.
#include "sdkwrapper/brevanto/DeviceManager/FaceSessionCallbacks.h"
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNetAlarmParam.h"

class human_face_remote_param : public base_instance
{
public:
    human_face_remote_param(CBvDevice* device, void* connectionHandle, const char* deviceName);
    ~human_face_remote_param() override;

    // 0 started; -1 the SDK gave no channel.
    int start(const human_face_param* param);
    int stop() override;
    // Always 0: a null or empty text is not sent, a text while the channel is down is dropped.
    int send_human_face_param(const char* data, int length) override;

    static void BvNetAlarmParamInfoDataCallbackFun(const char* data, int length, void* user);
    static void BvNetAlarmRequestStatusCallbackFun(int32_t state, void* user);

private:
    void* connection_ = nullptr;
    BvNetHandle sdk_ = nullptr;
    FaceSessionCallbacks<bv_face_param_data_callback> callbacks_;
};
