#pragma once
// The vendor dispatch: every device operation with the device's VendorType first, routed to
// the implementation of that vendor. No state, no lock; callable from any thread.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"
#include "sdkwrapper/qt_dispatch_rows.h"

#define BV_QT_DECLARE(ret, name, params, v0, v1, v2, v3, other) ret qt_##name params;
BV_QT_DISPATCH_ROWS(BV_QT_DECLARE)
#undef BV_QT_DECLARE

// The login with its parts: builds the login record and dispatches it as qt_device_login_ex.
int qt_device_login(int vendor, void* dev, const char* json, bv_status_callback status,
                    bv_report_callback report, bv_alarm_callback alarm, void* user);
