#include "preview/BvCruisePlans.h"

#include "base/XmlLanguage.h"
#include "database/BvCruisePlanTable.h"
#include "database/BvViewTable.h"
#include "model/BvCruisePlan.h"
#include "preview/BvPreview.h"

namespace {
BvCruisePlans *s_cruisePlansRegistry = nullptr;
}  // namespace

BvCruisePlans::BvCruisePlans(QObject *parent) : QObject(parent)
{
    QList<BvCruisePlan *> loaded;
    BvCruisePlanTable().getCruisePlans(loaded);
    if (loaded.isEmpty()) {
        // Only an empty table gets a default tour, whatever the bDefault values of rows are.
        auto *def = new BvCruisePlan(nullptr);
        def->bDefault = true;
        def->Name = LoadStringFromID(274) + QLatin1Char('0');
        if (!addPlan(def))
            delete def;
        return;
    }
    BvCruisePlanTable table;
    for (BvCruisePlan *p : loaded) {
        table.getViewsForPlan(*p);
        m_plans.append(p);
    }
}

BvCruisePlans::~BvCruisePlans()
{
    if (s_cruisePlansRegistry == this)
        s_cruisePlansRegistry = nullptr;
    qDeleteAll(m_plans);
}

BvCruisePlans *BvCruisePlans::registry()
{
    return s_cruisePlansRegistry;
}

void BvCruisePlans::setRegistry(BvCruisePlans *plans)
{
    s_cruisePlansRegistry = plans;
}

bool BvCruisePlans::isPlaying(qint64 id)
{
    return BvPreview::m_allCruiseStrategy.value(id, false);
}

BvCruisePlan *BvCruisePlans::planForID(qint64 id) const
{
    for (int i = m_plans.size() - 1; i >= 0; --i) {
        if (m_plans[i]->ID == id)
            return m_plans[i];
    }
    return nullptr;
}

bool BvCruisePlans::addPlan(BvCruisePlan *plan)
{
    if (!plan || !BvCruisePlanTable().addCruisePlan(*plan))
        return false;
    plan->setParent(nullptr);
    m_plans.append(plan);
    emit planOPReq(plan->ID, plan->Name, kOpAdded);
    return true;
}

bool BvCruisePlans::modPlan(BvCruisePlan *plan)
{
    if (!plan || !BvCruisePlanTable().modCruisePlan(*plan))
        return false;
    // Announced only when stored: a failed update must not show a name the table lacks.
    emit planOPReq(plan->ID, plan->Name, kOpRenamed);
    return true;
}

void BvCruisePlans::delPlan(qint64 id)
{
    BvCruisePlanTable().delCruisePlan(id);
    BvViewTable().delViewEx(id);
    emit planOPReq(id, QString(), kOpDeleted);
    for (int i = m_plans.size() - 1; i >= 0; --i) {
        if (m_plans[i]->ID == id)
            delete m_plans.takeAt(i);
    }
}
