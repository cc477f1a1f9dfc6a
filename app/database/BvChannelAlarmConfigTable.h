#pragma once
// The SQL of TChannelAlarmConfig ("Alarm" database): the start-up load of every linkage row and
// the default rows of new channels. Values are always bound, never written into the statement.
//
//   BvChannelAlarmConfigTable::postAddAlarmConfig(ids, [](bool ok) { ... });  // GUI thread
#include "database/BvChannelAlarmConfig.h"

#include <QList>
#include <QObject>
#include <QVector>

#include <functional>

class QSqlQuery;
class bvChannelData;
class bvDataBase;

class BvChannelAlarmConfigTable : public QObject
{
    Q_OBJECT
public:
    explicit BvChannelAlarmConfigTable(QObject *parent = nullptr) : QObject(parent) {}

    // Queued job on "Alarm": reads every row, hands them by value to the GUI thread, where they
    // enter the store (bvChannelAlarm) in the order read; then dbNotifySub(ok) is emitted there.
    void getAllChannelAlarmConfigs();

    // On the "Alarm" thread, inside the caller's transaction: the default rows of each channel,
    // in list order. Stops at the first failed insert and returns false; the caller rolls back.
    // written (when given) receives the inserted rows with their new IDs; they enter the store
    // only once the caller's transaction committed (bvChannelAlarm::handOver).
    static bool addAlarmConfig(bvDataBase *db, const QList<unsigned long long> &channelIds,
                               QVector<BvChannelAlarmConfig> *written = nullptr);
    // The same for channel objects of the calling thread (only their IDs are read).
    static bool addAlarmConfig(bvDataBase *db, const QList<bvChannelData *> &channels,
                               QVector<BvChannelAlarmConfig> *written = nullptr);

    // GUI thread. One queued job on "Alarm" writes the default rows of these channels in one
    // transaction, all or nothing; after the commit the rows enter the store, then done(ok) runs
    // on the GUI thread. Channel ID 0 (never stored) is skipped; an empty list writes nothing
    // and answers true.
    static void postAddAlarmConfig(const QList<unsigned long long> &channelIds,
                                   std::function<void(bool ok)> done = {});
    static void postAddAlarmConfig(const QList<bvChannelData *> &channels, std::function<void(bool ok)> done = {});

    // Creates the table (and its lookup index) in an "Alarm" database made before it existed.
    static bool repairTable(QSqlQuery *query);

signals:
    void dbNotifySub(bool ok);  // end of the load, on the GUI thread after its rows are stored
};
