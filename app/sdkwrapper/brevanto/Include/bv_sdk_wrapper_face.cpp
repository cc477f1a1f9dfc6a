// Face alarm entry points of the wrapper: the device and session handles are looked up in their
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
