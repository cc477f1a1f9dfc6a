#pragma once
// Page 13, the e-map: the channel tree with a name filter on the left (channels are dragged from
// it onto the open map), and on the right a stack of the map list and the frames of the open
// maps, the newest on top. A tree click reaches every open frame; a press on a map object
// selects its channel in the tree. Open maps save their view once, on close or destruction.
#include <QFrame>
#include <QStyledItemDelegate>
#include <QTreeView>

class BvConfigEmapWidget;
class BvEmap;
class BvSelMapWidget;
class QAction;
class QSortFilterProxyModel;
class QStackedWidget;
class bvBaseLineEdit;
class bvTreeModelProxy;

// The e-map tree: starts a drag of a channel (its ID, in-process only) that the current map
// does not hold yet.
class BvEmapTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit BvEmapTreeView(QWidget *parent = nullptr);
    void setProxyModel(QSortFilterProxyModel *proxy) { m_proxy = proxy; }
    // The drag a press at the point would start: the channel's ID, 0 for none.
    quint64 dragChannelAt(const QPoint &viewportPoint) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint m_press;
    QSortFilterProxyModel *m_proxy = nullptr;
};

// Shows the tree's on-map icons (role 368) and no focus frame.
class BvEmapModelDelege : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

class BvEmapPage : public QFrame
{
    Q_OBJECT
public:
    explicit BvEmapPage(QWidget *parent = nullptr);
    ~BvEmapPage() override;

    Q_INVOKABLE void savedata();

    BvSelMapWidget *selMapWidget() const { return m_pSelMapWidget; }
    QStackedWidget *stack() const { return m_pStackedWidget; }
    BvEmapTreeView *treeView() const { return m_pTreeView; }
    bvBaseLineEdit *filterEdit() const { return m_FilterEdit; }
    QAction *searchAction() const { return m_search; }
    BvConfigEmapWidget *currentFrame() const;

signals:
    void removeConfigWidget(QWidget *widget);
    void onTreeChannelSig(quint64 id);
    void saveSig();

public slots:
    void openEmapEditRsp(BvEmap *pEmap, QWidget *prevWidget);
    void goBackPrevWidgetRsp(QWidget *prevWidget);
    void pressTreeChannel(const QModelIndex &index);
    void pressObjectResponse(quint64 channelID);
    void SearchFilter();

private:
    bool m_saved = false;
    bvTreeModelProxy *m_proxy = nullptr;
    QAction *m_search = nullptr;
    bvBaseLineEdit *m_FilterEdit = nullptr;
    BvEmapTreeView *m_pTreeView = nullptr;
    QStackedWidget *m_pStackedWidget = nullptr;
    QWidget *m_pSelMapPage = nullptr;
    BvSelMapWidget *m_pSelMapWidget = nullptr;
};
