#pragma once
// Table class of TCruisePlan ("base"): the view tours.
#include <QList>
#include <QObject>

class BvCruisePlan;

class BvCruisePlanTable : public QObject
{
    Q_OBJECT
public:
    explicit BvCruisePlanTable(QObject *parent = nullptr);

    bool addCruisePlan(BvCruisePlan &plan);
    bool modCruisePlan(BvCruisePlan &plan);  // the name only
    void delCruisePlan(qint64 id);           // queued
    void getCruisePlans(QList<BvCruisePlan *> &plans);
    // Reads the plan's views with their windows into plan.m_views (blocking jobs on "base").
    void getViewsForPlan(BvCruisePlan &plan);
};
