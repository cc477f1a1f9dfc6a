// The device's face sessions: the alarm report (at most one per device) and the parameter
// channel, both sessions of the set.
#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"

#include "sdkwrapper/brevanto/DeviceManager/human_face_alarm_report.h"
#include "sdkwrapper/brevanto/DeviceManager/human_face_remote_param.h"

void* CBvDevice::start_human_face_alarm_report(const human_face_alarm_report_param* param)
{
    if (!param)
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(session_mutex_);
        for (const auto& entry : sessions_)
            if (entry.second && entry.second->kind_ == kSessionFaceAlarm)
                return nullptr;
    }
    return start_session<human_face_alarm_report>(param);
}

int CBvDevice::stop_human_face_alarm_report(void* session)
{
    stop_session(session);
    return 0;
}

void* CBvDevice::start_human_face_param(const human_face_param* param)
{
    if (!param)
        return nullptr;
    return start_session<human_face_remote_param>(param);
}

int CBvDevice::stop_human_face_param(void* session)
{
    stop_session(session);
    return 0;
}
