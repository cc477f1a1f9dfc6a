#include "logpage/BvLogSearchDelege.h"

#include "model/bvTreeKinds.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

namespace {
QVariant checkOf(const QModelIndex &index)
{
    const QVariant v = index.data(LogSearchCheckRole);
    if (!v.isValid() || v.isNull() || v.toString() == QLatin1String("UnShowCheckBox"))
        return {};
    return v;
}
}  // namespace

void BvLogSearchDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant v = checkOf(index);
    if (v.isValid()) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(v.toInt());
    }
}

bool BvLogSearchDelege::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease || !checkOf(index).isValid())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *w = opt.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, w);
    if (!box.contains(static_cast<QMouseEvent *>(event)->pos()))
        return false;
    const int state = checkOf(index).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    return model->setData(index, state, LogSearchCheckRole);
}
