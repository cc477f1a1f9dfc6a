#pragma once
// The channel column the cross-counting and heat-map tabs share: a filter box over a tree of the
// shared model in which one channel is checked (by its own check role), group rows that open
// and close on a double click, and the device of the checked channel whose replies the tab reads.
#include "devices/DeviceIteminfo.h"

#include <QMetaObject>
#include <QModelIndex>
#include <QObject>
#include <QPointer>

class BvTreeView;
class QAction;
class QLabel;
class QWidget;
class bvBaseLineEdit;
class bvTreeModel;
class bvTreeModelProxy;

namespace dataanalysis {

QLabel *namedLabel(QWidget *parent, const char *name);

// Shows the shared tree in `view` through a new proxy owned by `owner` (none without a tree);
// channel rows can be dragged out of it.
bvTreeModelProxy *showChannelTree(BvTreeView *view, bvTreeModel *tree, int checkRole, QObject *owner);

// Puts the search action at the end of `edit`: it filters the tree by the edit's text as it is
// written (no wildcards) and opens every group.
QAction *addTreeFilter(bvBaseLineEdit *edit, BvTreeView *view, bvTreeModelProxy *proxy, QObject *owner);

// A double click on a group row opens or closes it once; channel rows are left alone.
void toggleGroupRow(BvTreeView *view, bvTreeModelProxy *proxy, const QModelIndex &index);

// Listens to `device`'s replies (directly, in the reply's thread) instead of the previous
// device's; the same device keeps its one connection.
template <class Page>
void followDevice(Page *page, QPointer<DeviceIteminfo> &current, QMetaObject::Connection &replies,
                  DeviceIteminfo *device)
{
    if (device == current && replies)
        return;
    QObject::disconnect(replies);
    current = device;
    if (device)
        replies = QObject::connect(device, &DeviceIteminfo::sendHttpObjSigConfig, page, &Page::recHttpResp,
                                   Qt::DirectConnection);
}

}  // namespace dataanalysis
