#include "sdkwrapper/brevanto/DeviceManager/human_face_remote_param.h"

#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"

#include <cstring>

human_face_remote_param::human_face_remote_param(CBvDevice* device, void* connectionHandle, const char* deviceName)
    : base_instance(device, kSessionFaceParam, "human_face_remote_param", deviceName, 0)
    , connection_(connectionHandle)
{
}

human_face_remote_param::~human_face_remote_param() { stop(); }

int human_face_remote_param::start(const human_face_param* param)
{
    stop();
    callbacks_.set(param->data_callback, param->status_callback, param->user);
    BvNetAlarmParamRequest p;
    std::memset(&p, 0, sizeof p);
    p.dataCallback = &human_face_remote_param::BvNetAlarmParamInfoDataCallbackFun;
    p.statusCallback = &human_face_remote_param::BvNetAlarmRequestStatusCallbackFun;
    p.userData = this;
    active_ = true;
    sdk_ = connection_ ? BvNetStartAlarmParamInfo(connection_, &p) : nullptr;
    active_ = sdk_ != nullptr;
    sdk_wrapper_log("[%s] call <human_face_remote_param start> result:%s\n", device_name_.c_str(),
                    sdk_ ? "success" : "fail");
    return sdk_ ? 0 : -1;
}

int human_face_remote_param::stop()
{
    if (!active_ && !sdk_)
        return 0;
    active_ = false;
    if (sdk_)
        BvNetStopAlarmParamInfo(&sdk_);  // no callback runs once it returned
    callbacks_.clear();
    sdk_wrapper_log("[%s] call <human_face_remote_param stop> result:success\n", device_name_.c_str());
    return 0;
}

int human_face_remote_param::send_human_face_param(const char* data, int length)
{
    if (active_ && data && length > 0 && sdk_) {
        BvNetAlarmParamJson j;
        std::memset(&j, 0, sizeof j);
        j.json = data;
        j.length = uint32_t(length);
        BvNetSendAlarmParamJson(sdk_, &j);
    }
    return 0;
}

void human_face_remote_param::BvNetAlarmParamInfoDataCallbackFun(const char* data, int length, void* user)
{
    try {
        auto* s = static_cast<human_face_remote_param*>(user);
        if (!s || !s->active_)
            return;
        s->callbacks_.with_data([&](bv_face_param_data_callback cb, void* u) { cb(data, length, u); });
    } catch (...) {
    }
}

void human_face_remote_param::BvNetAlarmRequestStatusCallbackFun(int32_t state, void* user)
{
    try {
        auto* s = static_cast<human_face_remote_param*>(user);
        if (s && s->active_)
            s->callbacks_.report_state(state);
    } catch (...) {
    }
}
