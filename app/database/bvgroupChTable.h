#pragma once
// Table class of TGroupChannel ("base"): the placements of device channels in groups.
#include "database/bvDbRows.h"

#include <QList>
#include <QMap>
#include <QObject>

class bvDataBase;
class bvChannelData;

class bvgroupChTable : public QObject
{
    Q_OBJECT
public:
    explicit bvgroupChTable(QObject *parent = nullptr);

    bool addChannel(bvChannelData &channel);                        // blocking
    static bool addChannel(bvChannelData &channel, bvDataBase *db);  // inside a running job
    bool addChannel(QList<bvChannelData *> &channels);              // blocking, one transaction
    // Queued, answer 1032/4 with the rows and their new IDs; the IDs are also written into the
    // channel objects that still exist, on the GUI thread before the answer.
    void addChannels(QList<bvChannelData *> &channels, QObject *receiver);
    static bool addChannels(quint64 deviceId, quint64 groupId, bvDataBase *db,
                            QList<bvChannelData *> &channels);  // inside a running job
    // Inside a running job, on rows: they then carry the device, group and new IDs.
    static bool addChannelRows(quint64 deviceId, quint64 groupId, bvDataBase *db, QVector<bvChannelRow> &channels);
    bool modChannel(bvChannelData &channel);                    // blocking
    void modChannels(QList<bvChannelData *> &channels, QObject *receiver);  // queued, answer 1032/1
    bool delChannel(quint64 id);                                // queued, no answer
    void delChannels(QList<quint64> &ids, QObject *receiver);   // queued, answer 1032/2
    static bool delChannels(QList<quint64> &ids, bvDataBase *db, QObject *receiver);  // inside a job
    // Queued; id 0 loads every row. Answer 1032/3 with the rows; the map is filled on the
    // caller's thread just before, while the receiver exists (see bvgroupTable::getGroup).
    void getChannel(QMap<quint64, bvChannelData *> &map, QObject *receiver, quint64 id = 0);
    // Queued; answers 1032/3 with the rows only (the tree makes its nodes from them).
    void getChannelRows(QObject *receiver, quint64 id = 0);

private:
    static void loadChannels(QMap<quint64, bvChannelData *> *map, QObject *receiver, quint64 id);
};
