#pragma once
// Cells of the log table: no focus frame, and one grid-coloured line under each cell in place
// of the view's grid, so that the table shows row separators only.
#include <QPen>
#include <QStyledItemDelegate>

class QTableView;

class QLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit QLineDelegate(QTableView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    const QPen &linePen() const { return m_pen; }

private:
    QPen m_pen;
    QTableView *m_view = nullptr;
};
