// The page of this module: the log page.
#include "base/BvPageDescriptor.h"
#include "logpage/BvLogPage.h"
#include "users/BvCurUserRight.h"

namespace {

QWidget *makeLogPage(QWidget *parent, BvPageHost &host) { return new BvLogPage(host.pageStackOf(parent), host.deviceRegistry()); }

}  // namespace

BvPageList bvPages_logpage()
{
    return {
        {3,
         "Local_Log",
         "home/Header/LogTab",
         744,
         &makeLogPage,
         &BvCurUserRight::isPermissionLogOP,
         nullptr,
         {"m_pBtnLocalLog", 744, "home/controlPanel/04_Log", 0, 3},
         660},
    };
}
