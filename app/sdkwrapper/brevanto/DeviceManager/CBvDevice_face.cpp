// The device's face sessions: the alarm report (at most one per device) and the parameter
// channel, both sessions of the set.
#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"

#include "sdkwrapper/brevanto/DeviceManager/human_face_alarm_report.h"
#include "sdkwrapper/brevanto/DeviceManager/human_face_remote_param.h"

#include <memory>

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
    auto session = std::make_unique<human_face_alarm_report>(this, connection_.handle(),
                                                             connection_.device_name().c_str());
    if (session->start(param) != 0)
        return nullptr;
    base_instance* s = session.release();
    add_session(s);
    return s;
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
    auto session = std::make_unique<human_face_remote_param>(this, connection_.handle(),
                                                             connection_.device_name().c_str());
    if (session->start(param) != 0)
        return nullptr;
    base_instance* s = session.release();
    add_session(s);
    return s;
}

int CBvDevice::stop_human_face_param(void* session)
{
    stop_session(session);
    return 0;
}
