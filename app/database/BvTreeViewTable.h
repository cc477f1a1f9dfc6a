#pragma once
// Table class of the saved-view tree ("base"): TTreeGroup (groups and views) and TTreeChannel
// (the windows of each view). Every call blocks the GUI thread for one job, except the delete.
#include "model/ViewChInfo.h"

#include <QList>
#include <QObject>

class QSqlQuery;
class bvTreeItem;

class BvTreeViewTable : public QObject
{
    Q_OBJECT
public:
    explicit BvTreeViewTable(QObject *parent = nullptr) : QObject(parent) {}

    // Stores the node; true when it got its new ID.
    bool addTreeGroup(bvTreeItem &node);
    // Queued; true at once. The schema takes the nodes below and the view's windows with it.
    bool delTreeGroup(qint64 id);
    bool modTreeGroup(bvTreeItem &node);
    // New nodes, one per row, without windows; the caller owns them.
    QList<bvTreeItem *> getTreegroup();
    // The windows of one view (a later row of a window number wins).
    bool getTreeViewChs(ViewChMap &chs, qint64 groupId);
    // The windows of every node in one read, by node ID.
    QMap<qint64, ViewChMap> getAllTreeViewChs();
    // One statement for all windows; true when there is none.
    bool addTreeViewChs(bvTreeItem &node);
    // Replaces the view's windows in one transaction: a failed insert keeps the old ones.
    bool modTreeViewChs(bvTreeItem &node);

    // The multi-row insert of a view's windows, empty when it has none.
    static QString channelInsertText(const bvTreeItem &node);
    // Creates the tables in a database made from an older template.
    static void repairTreeTables(QSqlQuery *query);
};
