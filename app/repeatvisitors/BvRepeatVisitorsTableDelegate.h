#pragma once
// The play button of the capture table's last column: drawn over the cell with the pushed and
// hover looks; a release of the left button on it asks to play that row.
#include <QPoint>
#include <QStyledItemDelegate>

#include <memory>

class SSPushButton;

class BvRepeatVisitorsTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kPlayColumn = 4;
    static constexpr int kButtonSide = 25;

    explicit BvRepeatVisitorsTableDelegate(QObject *parent = nullptr);
    ~BvRepeatVisitorsTableDelegate() override;

    // The button's rectangle in a cell.
    static QRect buttonRect(const QRect &cell);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool PlayEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index);

signals:
    void playVideo(int row);

private:
    QPoint m_mousePoint;
    std::unique_ptr<SSPushButton> m_pButton;
    int m_nState = -1;  // -1 none, 0 over the button, 1 pressed on it
};
