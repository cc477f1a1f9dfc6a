// The pages of this module: repeat visitors.
#include "base/BvPageDescriptor.h"
#include "repeatvisitors/BvRepeatVisitors.h"

namespace {

QWidget *makeRepeatVisitorsPage(QWidget *parent, BvPageHost &host) { return new BvRepeatVisitors(host.pageStackOf(parent)); }

}  // namespace

BvPageList bvPages_repeatvisitors()
{
    return {
        {17, "Repeat_Visitors", "home/Header/Repeat_Visitors", 1270, &makeRepeatVisitorsPage, nullptr, nullptr,
         {nullptr, 0, nullptr, 0, 0}, 1276},
    };
}
