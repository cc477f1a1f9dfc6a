#pragma once
// The alarm strategies in memory: the strategies and their linkage rows read once from the
// "Alarm" database, the strategy names for a list widget, adding and deleting strategies, and
// which row applies to a channel and kind. Nothing in the client reaches it yet. A strategy and
// its four rows are written all or none; deleting one removes its rows and assignments too.
// GUI thread only; every table call blocks until the "Alarm" thread has run it.
#include "database/BvAlarmStrategyTables.h"

#include <QList>
#include <QObject>

#include <functional>

class QListWidget;
class bvChannelData;

class BvAlarmConfigModelMng : public QObject
{
    Q_OBJECT
public:
    // The process-wide manager (made on first use); null once destroyed at exit.
    static BvAlarmConfigModelMng *getAlarmConfigModelMng();
    // Where the assignments read at construction go (the tree sets its channels' strategy IDs).
    static std::function<void(const QList<BvChannelAlarmStrategy> &)> &assignmentsReader();

    explicit BvAlarmConfigModelMng(QObject *parent = nullptr);

    void changeAlarmConfigStrategysToListWidget(QListWidget *list);
    // The new strategy's index, -1 when it could not be written (toast 503).
    int addAlarmConfigStrategy(const QString &name);
    bool delAlarmConfigStrategy(int index);
    // The rows of the strategy at index, filled up to four with new rows of that strategy.
    QList<BvAlarmConfig> getAlarmConfig(int index) const;
    bool SaveAlarmConfig(const BvAlarmConfig &row);
    // The first row of the channel's strategy for that kind; false when there is none.
    bool getAlarmCoconfig(const bvChannelData *ch, ALARM_TYPE type, BvAlarmConfig *out) const;
    QList<BvAlarmConfig> getAlarmCoconfigs(const bvChannelData *ch) const;
    const BvAlarmConfigStrategy *SearchAlarmStrategyById(unsigned long long id) const;

    const QList<BvAlarmConfigStrategy> &strategies() const { return m_strategies; }
    const QList<BvAlarmConfig> &rows() const { return m_rows; }

private:
    QList<BvAlarmConfigStrategy> m_strategies;
    QList<BvAlarmConfig> m_rows;
};
