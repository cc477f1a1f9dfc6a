#include "logpage/BvLogSearchDelege.h"

#include "base/ResFun.h"
#include "model/bvTreeKinds.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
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

void BvLogSearchDelege::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const QVariant v = checkOf(index);
    if (!v.isValid())
        return;
    // The style's own indicator is all but invisible on the dark theme: the theme's check
    // pictures go over it, as on the other trees.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *w = opt.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, w);
    const int state = v.toInt();
    const char *name = state == Qt::Checked          ? "common/CheckBox_checked"
                       : state == Qt::PartiallyChecked ? "common/CheckBox_partial"
                                                       : "common/CheckBox_unchecked";
    const QPixmap picture(ResFun::GetPngResUrlByName(QLatin1String(name), true));
    if (picture.isNull() || box.isEmpty())
        return;
    const QSize size = picture.size().scaled(box.size(), Qt::KeepAspectRatio);
    const QRect at(box.center().x() - size.width() / 2 + 1, box.center().y() - size.height() / 2 + 1, size.width(),
                   size.height());
    painter->fillRect(box, opt.palette.base());
    painter->drawPixmap(at, picture);
}
