#pragma once
// Table class of TAlarmAndManualSchedule ("Local"): the alarm and manual recording switches.
#include <QList>
#include <QObject>

class BvLocalRecordPlan;

class bvAlarmAndManualSchedule : public QObject
{
    Q_OBJECT
public:
    explicit bvAlarmAndManualSchedule(QObject *parent = nullptr);

    void AddAlarmAndManualSchedule(BvLocalRecordPlan *plan);
    void modifyAlarmAndManualSchedule(BvLocalRecordPlan *plan);
    void GetAlarmAndManualSchedule(QList<BvLocalRecordPlan *> &list);
};
