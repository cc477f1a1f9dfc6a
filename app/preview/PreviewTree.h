#pragma once
// The tree of groups, devices and channels on the live page: drags channels and groups to the
// wall, rearranges custom groups under fixed move rules, renames channels in place and offers
// the group and channel menus whose entries the live page connects to its own operations.
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QList>
#include <QTreeView>

#include "videowindow/PreviewDevList.h"  // IsDigtalDev, IsDigtalChannel

class BvWidgetAction;
class DeviceIteminfo;
class QAction;
class QActionGroup;
class QDrag;
class QMimeData;
class QSortFilterProxyModel;
class bvChannelData;
class bvItemData;
class bvPopMenuWidget;
class bvTreeModel;


class PreviewTree : public QTreeView
{
    Q_OBJECT
public:
    // What the move rules say of a drag position inside the tree.
    enum MoveRule {
        MoveAllowed = 0,
        MoveIgnored,          // onto itself or into its own subtree
        MoveNotChannel,       // only a channel goes onto a channel
        MoveTargetNotCustom,  // "The target location must be a custom group"
        MoveSourceNotCustom,  // "The source location must be a custom group"
        MoveMixedGroup,       // a custom group holds either subgroups or channels
        MoveSameName,         // "Do not put the same group name in the same parent organization"
    };

    explicit PreviewTree(QWidget *parent = nullptr);
    ~PreviewTree() override;

    // Until the proxy is set the mouse, drag and menu handlers do nothing.
    void setProxyModel(QSortFilterProxyModel *proxy);
    // The last state of the mobile-device switch a device reported.
    bool mobileDevSwitchState() const { return m_bUsbState; }
    QModelIndex editIndex() const { return m_editIndex; }
    bvPopMenuWidget *groupMenu() const { return m_pGroupMenu; }
    // The tree-model index of the node the last menu was opened on (invalid once it is gone):
    // the menu's entries act on it, wherever the current row has moved since.
    QModelIndex menuIndex() const { return m_menuIndex; }
    bvPopMenuWidget *channelMenu() const { return m_pChannelMenu; }

    // Move rules between two nodes of the tree model (target, dragged).
    // Which of the two stream-for-all entries a group's channels leave enabled.
    static void streamEntryStates(const QList<bvChannelData *> &channels, bool *mainOn, bool *subOn);
    static MoveRule moveRule(const QModelIndex &target, const QModelIndex &dragged);
    // The "grouptree-drag" payload of a node (tree-model index); null for nodes that do not drag.
    static QMimeData *dragData(const QModelIndex &sourceIndex);

    // Group menu entries, in menu order; the live page connects their triggered().
    BvWidgetAction *m_pMainStreamAll = nullptr;
    BvWidgetAction *m_pSubStreamAll = nullptr;
    BvWidgetAction *m_pOpenAll = nullptr;
    BvWidgetAction *m_pCloseAll = nullptr;
    BvWidgetAction *m_pPlayback = nullptr;      // in the menu only in normal login mode
    BvWidgetAction *m_pManualAlarm = nullptr;   // in the menu only in normal login mode
    BvWidgetAction *m_pTalk = nullptr;
    BvWidgetAction *m_pChannelNames = nullptr;
    BvWidgetAction *m_pUsbSwitch = nullptr;     // in the menu only in the edition that has it
    // Channel menu entries.
    BvWidgetAction *m_pMainStream = nullptr;
    BvWidgetAction *m_pSubStream = nullptr;
    BvWidgetAction *m_pMobileStream = nullptr;

signals:
    // An accepted move inside the tree: the dragged node and the target (tree-model indexes).
    void dragInModReq(QModelIndex source, QModelIndex target);

public slots:
    void closeEditRes(QModelIndex index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // The drag to the wall starts from mouseMoveEvent; the view's own drag would be a second one.
    void startDrag(Qt::DropActions) override {}
    // The widget of this process a drag came from, null for drags from elsewhere.
    virtual QObject *dragSourceOf(const QDropEvent *event) const;
    // Runs a drag to its end (tests take it over).
    virtual void runDrag(QDrag *drag);

private slots:
    void onUsbState(bool on);

private:
    bvTreeModel *treeModel() const;
    QModelIndex toSource(const QModelIndex &viewIndex) const;
    BvWidgetAction *makeEntry(QActionGroup *group, int textId);
    void openChannelMenu(bvItemData *node, const QPoint &globalPos);
    void openGroupMenu(bvItemData *node, const QPoint &globalPos);
    void askUsbState(DeviceIteminfo *device);
    void updateHover(const QPoint &pos);
    void setDropTarget(const QModelIndex &sourceIndex);
    void setHandCursor(bool on);

    QPoint m_pressPos;
    bvPopMenuWidget *m_pGroupMenu = nullptr;
    bvPopMenuWidget *m_pChannelMenu = nullptr;
    QSortFilterProxyModel *m_pProxy = nullptr;
    bool m_bUsbState = false;
    bool m_bPressedHere = false;
    bool m_bDropAllowed = false;
    bool m_bHandCursor = false;  // our override cursor is on the application's stack
    QPersistentModelIndex m_editIndex;
    QPersistentModelIndex m_menuIndex;
};
