// Face alarm and face-parameter entry points of the wrapper: the device and session handles are looked up in their
// tables, never trusted.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/Include/SessionStart.h"

void* bv_start_human_face_alarm_report(const human_face_alarm_report_param* param)
{
    if (!param)
        return nullptr;
    return StartDeviceSession(param->device, [&](CBvDevice& d) { return d.start_human_face_alarm_report(param); });
}

int bv_stop_human_face_alarm_report(void* session)
{
    return StopDeviceSession(session, kSessionFaceAlarm,
                             [](CBvDevice& d, base_instance* s) { return d.stop_human_face_alarm_report(s); });
}

void* bv_start_human_face_param(const human_face_param* param)
{
    if (!param)
        return nullptr;
    return StartDeviceSession(param->device, [&](CBvDevice& d) { return d.start_human_face_param(param); });
}

int bv_send_human_face_param(void* session, const char* data, int length)
{
    try {
        base_instance* s = base_instance::lookup(session);
        if (!s || s->kind_ != kSessionFaceParam)
            return BV_ERR_NO_SESSION;
        return s->send_human_face_param(data, length);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_stop_human_face_param(void* session)
{
    return StopDeviceSession(session, kSessionFaceParam,
                             [](CBvDevice& d, base_instance* s) { return d.stop_human_face_param(s); });
}
