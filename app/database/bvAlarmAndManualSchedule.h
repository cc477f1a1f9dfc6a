#pragma once
// Table class of TAlarmAndManualSchedule ("Local"): the alarm and manual recording switches.
#include <QList>
#include <QObject>

#include <functional>

struct BvLocalRecordPlan;

class bvAlarmAndManualSchedule : public QObject
{
    Q_OBJECT
public:
    explicit bvAlarmAndManualSchedule(QObject *parent = nullptr);

    void AddAlarmAndManualSchedule(BvLocalRecordPlan *plan);
    void modifyAlarmAndManualSchedule(BvLocalRecordPlan *plan);
    void GetAlarmAndManualSchedule(QList<BvLocalRecordPlan *> &list);

    // One row, as values.
    struct Switch
    {
        quint64 channelId = 0;
        bool checked = false;
        bool start = false;
    };
    // Queued on "Local": reads every row and answers 1046 (load finished, success whatever the
    // read did) to the receiver; apply gets the rows on the GUI thread just before, only while
    // the receiver exists.
    static void loadSwitches(QObject *receiver, std::function<void(QObject *, const QList<Switch> &)> apply);
};
