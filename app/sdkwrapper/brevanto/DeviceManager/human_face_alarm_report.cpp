#include "sdkwrapper/brevanto/DeviceManager/human_face_alarm_report.h"

#include "sdkwrapper/brevanto/DeviceManager/FaceAlarmBlock.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"

#include <cstring>

human_face_alarm_report::human_face_alarm_report(CBvDevice* device, void* connectionHandle, const char* deviceName)
    : base_instance(device, kSessionFaceAlarm, "human_face_alarm_report", deviceName, 0)
    , connection_(connectionHandle)
{
}

human_face_alarm_report::~human_face_alarm_report() { stop(); }

std::string human_face_alarm_report::report_text(const BvReportHeadOut& head)
{
    const int type = head.bytes[0];
    if (type != 1 && type != 2 && type != 6)
        return {};
    return kind_text(type, head.bytes[1]);
}

std::string human_face_alarm_report::kind_text(int type, int version)
{
    return "{\"report type\":" + std::to_string(type) + ",\"version\":" + std::to_string(version) + "}";
}

int human_face_alarm_report::start(const human_face_alarm_report_param* param)
{
    stop();
    callbacks_.set(param->data_callback, param->status_callback, param->user);
    BvNetAlarmRequestParam p;
    std::memset(&p, 0, sizeof p);
    p.dataCallback = &human_face_alarm_report::BvNetAlarmRequestInfoDataCallbackFun;
    p.statusCallback = &human_face_alarm_report::BvNetAlarmRequestStatusCallbackFun;
    p.userData = this;
    active_ = true;
    sdk_ = connection_ ? BvNetStartAlarmRequestInfo(connection_, &p) : nullptr;
    active_ = sdk_ != nullptr;
    sdk_wrapper_log("[%s] call <human_face_alarm_report start> result:%s\n", device_name_.c_str(),
                    sdk_ ? "success" : "fail");
    return sdk_ ? 0 : -1;
}

int human_face_alarm_report::stop()
{
    if (!active_ && !sdk_)
        return 0;
    active_ = false;
    if (sdk_)
        BvNetStopAlarmRequestInfo(&sdk_);  // no report runs once it returned
    callbacks_.clear();
    sdk_wrapper_log("[%s] call <human_face_alarm_report stop> result:success\n", device_name_.c_str());
    return 0;
}

void human_face_alarm_report::BvNetAlarmRequestInfoDataCallbackFun(const char* data, int length,
                                                                   const BvReportHeadOut* head, void* user)
{
    try {
        auto* s = static_cast<human_face_alarm_report*>(user);
        if (!s || !s->active_ || !data || length <= 0 || !head)
            return;
        if (head->bytes[0] == 0) {
            FaceAlarmBlockTexts texts;
            if (!parse_face_alarm_block(reinterpret_cast<const uint8_t*>(data), size_t(length), texts))
                return;
            s->callbacks_.with_data([&](bv_face_alarm_data_callback cb, void* u) {
                if (!texts.faces.empty())
                    cb(texts.faces.data(), int(texts.faces.size()), kind_text(1, texts.version).c_str(), u);
                if (!texts.objects.empty())
                    cb(texts.objects.data(), int(texts.objects.size()), kind_text(2, texts.version).c_str(), u);
            });
            return;
        }
        const std::string text = report_text(*head);
        if (text.empty())
            return;
        s->callbacks_.with_data(
            [&](bv_face_alarm_data_callback cb, void* u) { cb(data, length, text.c_str(), u); });
    } catch (...) {
    }
}

void human_face_alarm_report::BvNetAlarmRequestStatusCallbackFun(int32_t state, void* user)
{
    try {
        auto* s = static_cast<human_face_alarm_report*>(user);
        if (s && s->active_)
            s->callbacks_.report_state(state);
    } catch (...) {
    }
}
