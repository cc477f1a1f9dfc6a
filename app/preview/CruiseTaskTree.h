#pragma once
// The channel tree of the tour-view editor: channels and groups are dragged from it onto the
// editor's screen; a group's menu sets the stream of all its channels.
#include <QPoint>
#include <QTreeView>

class BvWidgetAction;
class QActionGroup;
class QSortFilterProxyModel;
class bvChannelData;
class bvPopMenuWidget;

class CruiseTaskTree : public QTreeView
{
    Q_OBJECT
public:
    explicit CruiseTaskTree(QWidget *parent = nullptr);

    void setProxyModel(QSortFilterProxyModel *proxy) { m_proxy = proxy; }
    // Which of main-for-all and sub-for-all a group's channels allow: main is refused when all
    // are on the main stream, sub when all (or all but battery channels) are on the sub stream.
    static void streamEntryStates(const QList<bvChannelData *> &channels, bool *mainOn, bool *subOn);

    BvWidgetAction *m_pMainAll = nullptr;
    BvWidgetAction *m_pSubAll = nullptr;
    bvPopMenuWidget *menu() const { return m_menu; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QModelIndex sourceIndex(const QModelIndex &viewIndex) const;

    QPoint m_pressPos;
    QSortFilterProxyModel *m_proxy = nullptr;
    bvPopMenuWidget *m_menu = nullptr;
    QActionGroup *m_group = nullptr;
};
