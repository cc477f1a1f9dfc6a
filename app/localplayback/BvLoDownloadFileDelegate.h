#pragma once
// The cells of the export dialog's table that the standard delegate cannot draw: the progress
// bar of the row being copied (column 4) and the path of a finished copy (column 5, blue and
// underlined, a click on it opens its folder). GUI thread.
#include <QStyledItemDelegate>

class BvLoDownloadFileDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BvLoDownloadFileDelegate(QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
