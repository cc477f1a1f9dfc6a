#pragma once
// The table classes of TEmap and TEmapObject ("base"): stateless, made as temporaries for one
// call. Every statement binds its values; writes and single reads block the GUI-thread caller
// on the database thread, deletes and list reads are queued. A list read delivers its records
// on the GUI thread into the caller's list just before its answer event (1049 or 1050,
// operation 3) reaches the receiver; the list must live as long as the receiver. A failed
// statement logs "sql errno:" and comes back as false (or as an answer with success false).
#include <QList>
#include <QObject>

class BvEmap;
class BvEmapObject;
class QSqlQuery;

class BvEmapTable : public QObject
{
    Q_OBJECT
public:
    explicit BvEmapTable(QObject *parent = nullptr) : QObject(parent) {}

    // Inserts Name and Path; the record gets the new row's ID. False for null or a failure.
    bool addEmapForPath(BvEmap *map);
    bool modifyEmap(const BvEmap *map);
    // Queued: the map's row and every object row on it.
    void deleteEmap(const BvEmap *map);
    void getEmaps(QList<BvEmap *> *list, QObject *receiver);
    // Every other map that no hot region of this map opens yet.
    void getLinkedEmaps(quint64 emapId, QList<BvEmap *> *list, QObject *receiver);
};

class BvEmapObjectTable : public QObject
{
    Q_OBJECT
public:
    explicit BvEmapObjectTable(QObject *parent = nullptr) : QObject(parent) {}

    // Type 0 or 1 only; the record gets the new row's ID.
    bool addEmapObject(BvEmapObject *object);
    bool modifyEmapObject(const BvEmapObject *object, QObject *unused = nullptr);
    // Queued; true once handed over.
    bool deleteEmapObject(const BvEmapObject *object);
    // Appends new records (the caller's) of the map's objects; the list is not cleared.
    void getEmapObjectsByEmapID(quint64 emapId, QList<BvEmapObject *> &list, QObject *unused = nullptr);
    // Every object with a channel (hot regions are not read); answer 1050.
    void getALlEmapObjects(QList<BvEmapObject *> *list, QObject *receiver);
    // Queued: every hot spot of a channel that left the tree.
    void deleteHotSpotsOfChannel(quint64 channelId);
    // The map of the channel's last object row, 0 when none.
    quint64 getEmapIdFromChannelID(quint64 channelId);

    // Inside the schema repair job: makes the two tables when the file predates them and gives
    // an older TEmapObject its picType column.
    static void repairEmapObjTable(QSqlQuery *query);
};
