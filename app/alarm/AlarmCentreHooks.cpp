/*
 * Holds the one process-wide set of hooks, created on first use, with fallbacks for an unset clock
 * or login type.
 */
#include "alarm/AlarmCentreHooks.h"

AlarmCentreHooks &AlarmCentreHooks::get()
{
    static AlarmCentreHooks hooks;
    return hooks;
}

QDateTime AlarmCentreHooks::now()
{
    const AlarmCentreHooks &h = get();
    return h.clock ? h.clock() : QDateTime::currentDateTime();
}

bool AlarmCentreHooks::singleDeviceLogin()
{
    const AlarmCentreHooks &h = get();
    return h.loginType && h.loginType() != 0;
}
