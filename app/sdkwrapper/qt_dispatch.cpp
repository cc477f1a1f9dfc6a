#include "sdkwrapper/qt_dispatch.h"

#include "sdkwrapper/EmptyAdapters.h"
#include "sdkwrapper/OnvifAdapter.h"

#include <cstring>

#define BV_QT_DEFINE(ret, name, params, v0, v1, v2, v3, other) \
    ret qt_##name params                                        \
    {                                                           \
        switch (vendor) {                                       \
        case 0: return v0;                                      \
        case 1: return v1;                                      \
        case 2: return v2;                                      \
        case 3: return v3;                                      \
        default: return other;                                  \
        }                                                       \
    }
BV_QT_DISPATCH_ROWS(BV_QT_DEFINE)
#undef BV_QT_DEFINE

int qt_device_login(int vendor, void* dev, const char* json, bv_status_callback status, bv_report_callback report,
                    bv_alarm_callback alarm, void* user)
{
    device_login_param p;
    std::memset(&p, 0, sizeof p);
    p.device = dev;
    p.json = json;
    p.status_callback = status;
    p.report_callback = report;
    p.alarm_callback = alarm;
    p.user = user;
    return qt_device_login_ex(vendor, &p);
}
