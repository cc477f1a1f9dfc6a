#pragma once
// Table class of TGroup ("base"): the groups of the device tree. Also holds notifyUI, the
// answer poster of every table job.
#include <QList>
#include <QMap>
#include <QObject>

class bvDataBase;
class bvGroupData;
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
    // Blocking; also moves the group's subtree when its parent changed.
    bool modGroup(bvGroupData &group);
    // Queued, no answer.
    bool delGroup(unsigned long long id);
    // Inside a running job; the receiver is not used.
    static bool delGroups(QList<unsigned long long> &ids, bvDataBase *db, QObject *receiver = nullptr);
    // Queued; fills the map (id 0: all groups, else that group and its subtree) on the caller's
    // thread, then answers 1031/3.
    void getGroup(QMap<unsigned long long, bvGroupData *> &map, QObject *receiver, unsigned long long id = 0);

    static void notifyUI(int type, int operation, bool ok, QObject *receiver, const char *text = nullptr,
                         QList<unsigned long long> ids = {});
    static void repairGrpObjTable(QSqlQuery *query);
};
