/*
 * Shows a tick box on tree rows whose LogSearchCheckRole holds a state, and toggles it with the
 * mouse. checkOf decides whether a row has a box at all; initStyleOption turns that into a style
 * option. Both paint and editorEvent measure the box from that option, so the place that is drawn
 * is the place that reacts. The state lives in the model alone: a click writes it there through
 * setData.
 */
#include "logpage/BvLogSearchDelege.h"

#include "base/ResFun.h"
#include "model/bvTreeKinds.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {
// An invalid result means "no box". Unchecked is 0 yet still a valid value, so callers must test
// isValid() and not the number.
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
        // The base class knows nothing of LogSearchCheckRole, so the indicator is switched on
        // here; without it the style would reserve no room for the box.
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(v.toInt());
    }
}

bool BvLogSearchDelege::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (!event || !model || !index.isValid())
        return false;
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
        return false;
    const QVariant value = checkOf(index);
    if (!value.isValid())
        return false;
    const QEvent::Type type = event->type();
    // On a tickable row any other event counts as handled, with no change. A double click passes
    // on, so the second of two quick clicks toggles as well.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return true;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *w = opt.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, w);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // Only the left button on the box itself ticks; the press ticks and its release is taken,
    // so the view neither selects nor reports a click for it.
    if (mouse->button() != Qt::LeftButton || !box.contains(mouse->localPos().toPoint()))
        return false;
    if (type == QEvent::MouseButtonRelease)
        return true;
    // A partial tick goes to checked first, so repeated clicks run 1, 2, 0, 2.
    const int state = value.toInt();
    if (state == Qt::Unchecked || state == Qt::PartiallyChecked)
        model->setData(index, int(Qt::Checked), LogSearchCheckRole);
    else if (state == Qt::Checked)
        model->setData(index, int(Qt::Unchecked), LogSearchCheckRole);
    return true;
}

void BvLogSearchDelege::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    // No focus frame on the tree.
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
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
    // Without a picture the style's own indicator, drawn above, stays visible.
    if (picture.isNull() || box.isEmpty())
        return;
    const QSize size = picture.size().scaled(box.size(), Qt::KeepAspectRatio);
    // QRect::center() rounds down for even sizes, hence the + 1: a box from x 10 to 25 has centre
    // 17, and a 16 wide picture starts at 17 - 8 + 1 = 10.
    const QRect at(box.center().x() - size.width() / 2 + 1, box.center().y() - size.height() / 2 + 1, size.width(),
                   size.height());
    // Wipes the style's indicator first, or it would show through the transparent parts of the
    // picture.
    painter->fillRect(box, opt.palette.base());
    painter->drawPixmap(at, picture);
}
