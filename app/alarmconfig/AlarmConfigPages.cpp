// The page of this module: the alarm linkage configuration.
#include "alarmconfig/Widget_AlarmConfig.h"
#include "base/BvPageDescriptor.h"
#include "users/BvCurUserRight.h"

namespace {

// The page keeps the host's device registry and goes through it to ask the logged-in devices for
// their push subscriptions, once when built and at each refresh.
QWidget *makeAlarmConfig(QWidget *parent, BvPageHost &host)
{
    return new Widget_AlarmConfig(host.deviceRegistry(), parent);
}

}  // namespace

BvPageList bvPages_alarmconfig()
{
    return {
        {7, "Alarm_Config", "home/Header/AlarmConfigTab", 652, &makeAlarmConfig, &BvCurUserRight::isPermissionAlrmConfig,
         nullptr, {"m_pBtnAlarmConfig", 652, "home/controlPanel/08_AlarmConfig", 1, 1}, 664},
    };
}
