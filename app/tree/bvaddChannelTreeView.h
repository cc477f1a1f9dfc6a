#pragma once
// The right-hand tree of the add-channel dialog: copies the channels ticked on the left into the
// group selected here, lets the user rearrange the groups and channels by dragging within it
// (with the drop line where they would land), and marks the row under the pointer.
#include <QList>
#include <QTreeView>

class QSortFilterProxyModel;
class bvChannelData;
class bvItemData;
class bvTreeModel;

class bvaddChannelTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit bvaddChannelTreeView(QWidget *parent = nullptr);

    void setProxyModel(QSortFilterProxyModel *proxy);
    const QList<bvChannelData *> &newChannels() const { return m_newChannels; }
    bool canDrop() const { return m_canDrop; }
    // Name of the copy of channel NO on a device with this many analog channels.
    static QString defaultChannelName(quint64 no, quint32 analogCount);

public slots:
    void addChildChannels(QObject *receiver);

signals:
    void dragInModReq(QModelIndex source, QModelIndex target);
    void StartWaitForDialg();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Where a drag came from (tests name it: a synthetic event has no source of its own).
    virtual QObject *dragSourceOf(const QDropEvent *event) const;

private:
    QModelIndex toModel(const QModelIndex &viewIndex) const;
    bvTreeModel *treeModel() const;
    void setDropMark(const QModelIndex &index, bool above);
    // Where S dropped on T would land; false when it may not go there.
    bool sourceIsGroup(const QModelIndex &source, const QModelIndex &target);

    bool m_canDrop = false;
    QSortFilterProxyModel *m_proxy = nullptr;
    QList<bvChannelData *> m_newChannels;
};
