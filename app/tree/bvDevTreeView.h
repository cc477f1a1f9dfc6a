#pragma once
// The group tree view of the device management page's group tabs: drag and drop moves groups
// and channels (the model writes the database first), the drop line is marked in the model,
// and on the custom group tab a context menu creates, renames and deletes custom groups and
// copies ticked device channels into them.
#include <QList>
#include <QModelIndex>
#include <QTreeView>

#include <functional>

class Dialog_Base;
class QAction;
class QMenu;
class QSortFilterProxyModel;
class bvChannelData;
class bvItemData;
class bvTreeModel;

class bvDevTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit bvDevTreeView(QWidget *parent = nullptr);

    void setProxyModel(QSortFilterProxyModel *proxy) { m_proxy = proxy; }
    void ConfirmdelGroup(bvItemData *node);
    static QStringList getGroupNameList(const QList<bvItemData *> &nodes);
    bool ExportChildChannels(QObject *receiver, bool perDeviceGroup);
    // Move rules of a drag inside the view (tree-model indexes): whether a drop is allowed.
    static bool moveAllowed(const QModelIndex &target, const QModelIndex &source);
    QList<bvChannelData *> channelList() const { return m_channels; }
    QList<bvChannelData *> exportList() const { return m_exported; }
    // Which of New, Modify, Delete the context menu offers at a view index; false: no menu.
    bool menuFor(const QModelIndex &viewIndex, bool *newOn, bool *modifyOn, bool *deleteOn) const;

    // Runs a modal dialog frame and answers its result (tests take it over).
    static void setModalRunner(std::function<int(Dialog_Base *)> runner);

    bool m_bShowMenu = false;

signals:
    void dragInModReq(QModelIndex source, QModelIndex target);
    void showAllchannel(QList<bvChannelData *> channels);
    void StartWaitForDialg();

public slots:
    void clickTreeitem(const QModelIndex & = QModelIndex());
    void OnTriggeredNewGroup(QModelIndex nindex = QModelIndex());
    void OnTriggeredModify(QModelIndex nindex = QModelIndex());
    void OnTriggeredDelete(QModelIndex nindex = QModelIndex());

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // The widget of this process a drag came from, null for drags from elsewhere.
    virtual QObject *dragSourceOf(const QDropEvent *event) const;

private:
    bvTreeModel *treeModel() const;
    QModelIndex toModel(const QModelIndex &viewIndex) const;
    bvItemData *nodeFor(const QModelIndex &nindex, int noneText);
    bvChannelData *tableDragChannel(const QDropEvent *event) const;
    int runNameDialog(int titleId, int okTextId, const QStringList &names, QString *name);
    void toast(int textId);
    void setDropLine(const QModelIndex &index);

    bool m_internalDrag = false;
    bool m_dropAllowed = false;
    QSortFilterProxyModel *m_proxy = nullptr;
    QList<bvChannelData *> m_channels;
    QList<bvChannelData *> m_exported;
    QMenu *m_menu = nullptr;
    QAction *m_actNew = nullptr;
    QAction *m_actModify = nullptr;
    QAction *m_actDelete = nullptr;
    QModelIndex m_menuIndex;
};
