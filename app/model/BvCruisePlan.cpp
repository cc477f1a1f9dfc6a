#include "database/records/BvCruisePlan.h"

#include "database/BvViewTable.h"
#include "database/records/BvView.h"

BvCruisePlan::~BvCruisePlan()
{
    qDeleteAll(m_views);
}

void BvCruisePlan::getViewsForID()
{
    BvViewTable table;
    QList<BvView *> views;
    table.getViewsEx(views, ID);
    for (BvView *v : views) {
        table.getViewChs(v->m_chs, v->ID);
        m_views.append(new BvView(*v));
        delete v;
    }
}
