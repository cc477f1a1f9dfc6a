#pragma once
// TSwitchAlarmEvent of the "Alarm" database: the switches' alarm events between runs. The
// table is made when missing; a save replaces its whole content inside one transaction, so a
// failed save leaves the earlier content; a load groups the rows by device ID. Each call is one
// job on the "Alarm" thread, which the caller waits for.
#include "switches/bvEventHandlingModel.h"

#include <QObject>
#include <QSet>

class bvDataBase;

class bvSwitchAlarmEventTable : public QObject
{
    Q_OBJECT
public:
    explicit bvSwitchAlarmEventTable(QObject *parent = nullptr);
    static bool CreateTable(bvDataBase *db);
    // False when the rows could not all be written (the table then keeps what it had).
    bool addAlarmEvent(const QMap<quint64, QList<EventHandling>> &events);
    // The rows of the devices given (every configured device when null), in stored order.
    QMap<quint64, QList<EventHandling>> getAlarmEvent(const QSet<quint64> *known = nullptr);
};
