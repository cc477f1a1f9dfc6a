#pragma once
// Routes the device objects' and channels' alarm hooks into the alarm centre: channel alarms to
// the service locator's distributor; offline, disk, JSON, video loss and overlays to the shared
// one; disk notices and conflicts to the urgent popup (with the disk alarm's log row).
#include "alarm/Dialog_Alarm.h"

#include <functional>

namespace AlarmDeviceHooks {

// urgent: shows one urgent entry; false when there is no popup (single-device login).
void install(std::function<bool(const EagerAlarm &)> urgent);

}  // namespace AlarmDeviceHooks
