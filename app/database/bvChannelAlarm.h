#pragma once
// The in-memory store of the channel alarm linkage: one row per (channel ID, coarse alarm kind),
// loaded once at start-up and the only place the alarm path and the configuration page read the
// switches from (no SQL on the alarm path). The map is shared by every instance and lives on
// the GUI thread only: the "Alarm" thread hands its rows over by value (handOver), so no lock
// is needed and a reader never sees the map change under it.
#include "database/BvChannelAlarmConfig.h"

#include <QObject>
#include <QVector>

#include <map>
#include <utility>

class BvChannelAlarmConfigTable;

class bvChannelAlarm : public QObject
{
    Q_OBJECT
public:
    explicit bvChannelAlarm(QObject *parent = nullptr);
    ~bvChannelAlarm() override;

    // Starts the start-up load (a queued job on "Alarm"); nothing waits for it.
    void readAlarmConfig();
    // Starts the save of every modified row: a copy of them is taken now, written by one job in
    // one transaction (one UPDATE each, a failed one does not stop the others); the answer
    // clears the flag of the rows that still hold what was written (all of them only when every
    // update succeeded), then StopWaitreq() and saved(ok) are emitted on the GUI thread.
    void saveAlarmConfig();
    BvChannelAlarmConfigTable *table() const { return m_table; }

    // GUI thread: stores the row under (its channel ID, its kind), replacing what was there.
    static void addAlarmConfigs(const BvChannelAlarmConfig &row);
    // Any thread: the rows enter the store on the GUI thread, in this order, in order with every
    // other hand-over of the same thread.
    static void handOver(const QVector<BvChannelAlarmConfig> &rows);

    // GUI thread. The row of a channel and coarse kind, null when the channel has no linkage for
    // it. Readers may change its switches and mask in place (and set m_modified to 1).
    static BvChannelAlarmConfig *find(unsigned long long channelId, int alarmType);
    static QVector<BvChannelAlarmConfig> rowsOf(unsigned long long channelId);
    static int size();
    // Empties the store (tests, and a process that loads another database).
    static void clear();

signals:
    void StopWaitreq();
    void saved(bool ok);  // the page shows text 720 (true) or 721

private:
    BvChannelAlarmConfigTable *m_table = nullptr;

    using Key = std::pair<unsigned long long, int>;
    static std::map<Key, BvChannelAlarmConfig> m_alarmChs;
};
