#pragma once
// Table class of TGroup ("base"): the groups of the device tree. Also holds notifyUI, the
// answer poster of every table job.
#include "base/BvDelivery.h"
#include "database/bvDbRows.h"

#include <QList>
#include <QMap>
#include <QObject>

#include <functional>

class bvDataBase;
class bvGroupData;
class QDataBaseEvent;
class QSqlQuery;

class bvgroupTable : public QObject
{
    Q_OBJECT
public:
    explicit bvgroupTable(QObject *parent = nullptr);

    // Blocking; true when the row was inserted (the group then carries the new ID).
    bool addGroup(bvGroupData &group);
    // Inside a running job.
    static bool addGroup(bvGroupData &group, bvDataBase *db);
    // Inside a running job, on a row: the row then carries the new ID.
    static bool addGroupRow(bvGroupRow &row, bvDataBase *db);
    // Blocking; also moves the group's subtree when its parent changed.
    bool modGroup(bvGroupData &group);
    // Queued, no answer.
    bool delGroup(unsigned long long id);
    // Inside a running job; the receiver is not used.
    static bool delGroups(QList<unsigned long long> &ids, bvDataBase *db, QObject *receiver = nullptr);
    // Queued; answers 1031/3 with the rows (id 0: all groups, else that group and its subtree)
    // and fills the map on the caller's thread just before, while the receiver exists (the map
    // must live as long as the receiver; without a receiver nothing is filled).
    void getGroup(QMap<unsigned long long, bvGroupData *> &map, QObject *receiver, unsigned long long id = 0);
    // Queued; answers 1031/3 with the rows only (the tree makes its nodes from them).
    void getGroupRows(QObject *receiver, unsigned long long id = 0);

    // Caller's (GUI) thread: posts an answer to the receiver through the delivery road.
    static void notifyUI(int type, int operation, bool ok, QObject *receiver, const char *text = nullptr,
                         QList<unsigned long long> ids = {});
    // Any thread (the database jobs): takes the answer and delivers it to the receiver named by
    // its id; apply, when given, runs on the GUI thread just before, only while the receiver exists.
    static void notifyUI(QDataBaseEvent *answer, BvDelivery::ReceiverId receiver,
                         std::function<void(QObject *)> apply = {});
    static void repairGrpObjTable(QSqlQuery *query);

private:
    static void loadGroups(QMap<unsigned long long, bvGroupData *> *map, QObject *receiver, unsigned long long id);
};
