#include "database/BvCruisePlanTable.h"

#include "database/BvViewTable.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "model/BvCruisePlan.h"
#include "model/BvView.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

DataBaseWrap *planDb()
{
    return DataBaseWrap::getSqlDB(QStringLiteral("base"));
}

}  // namespace

BvCruisePlanTable::BvCruisePlanTable(QObject *parent) : QObject(parent) {}

bool BvCruisePlanTable::addCruisePlan(BvCruisePlan &plan)
{
    bvDbJobs::sendPrepared(planDb(), QStringLiteral("INSERT INTO TCruisePlan (Name, bDefault) VALUES (:Name, :bDefault)"),
                           {{":Name", plan.Name}, {":bDefault", plan.bDefault ? 1 : 0}}, &plan.ID);
    return plan.ID > 0;
}

bool BvCruisePlanTable::modCruisePlan(BvCruisePlan &plan)
{
    return bvDbJobs::sendPrepared(planDb(), QStringLiteral("UPDATE TCruisePlan SET Name = :Name WHERE ID = :ID"),
                                  {{":Name", plan.Name}, {":ID", plan.ID}});
}

void BvCruisePlanTable::delCruisePlan(qint64 id)
{
    bvDbJobs::postPrepared(planDb(), QStringLiteral("DELETE FROM TCruisePlan WHERE ID = :ID"), {{":ID", id}});
}

void BvCruisePlanTable::getCruisePlans(QList<BvCruisePlan *> &plans)
{
    struct Row
    {
        qint64 id;
        QString name;
        bool def;
    };
    QVector<Row> rows;
    planDb()->sendSqlexec([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.setForwardOnly(true);
        if (!bvDbJobs::execPrepared(q, QStringLiteral("SELECT ID, Name, bDefault FROM TCruisePlan ORDER BY ID"), {}))
            return;
        while (q.next())
            rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong() != 0});
    });
    for (const Row &r : rows) {
        auto *p = new BvCruisePlan(nullptr);
        p->ID = r.id;
        p->Name = r.name;
        p->bDefault = r.def;
        plans.append(p);
    }
}

void BvCruisePlanTable::getViewsForPlan(BvCruisePlan &plan)
{
    BvViewTable table;
    QList<BvView *> views;
    table.getViewsEx(views, plan.ID);
    for (BvView *v : views) {
        table.getViewChs(v->m_chs, v->ID);
        plan.m_views.append(new BvView(*v));
        delete v;
    }
}
