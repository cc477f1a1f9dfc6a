/*
 * Draws a tree row from two custom model roles by translating them into the standard style option.
 * initStyleOption is the centre of this: the base paint calls it to get the box and icon, and
 * editorEvent calls it to find where the box lies. Drawing and hit testing therefore share one
 * layout. The check state itself stays in the model and is changed through setData.
 */
#include "localplayback/BvLocalPlayBackModelDelege.h"

#include "model/bvTreeKinds.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>

namespace {

// An invalid or null value means no box, as does the marker text.
bool showsBox(const QVariant &v)
{
    return v.isValid() && !v.isNull() && v.toString() != QLatin1String("UnShowCheckBox");
}

}  // namespace

BvLocalPlayBackModelDelege::BvLocalPlayBackModelDelege(QObject *parent) : QStyledItemDelegate(parent) {}

void BvLocalPlayBackModelDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    // Runs first so that the custom roles are laid over what the base class filled in. If the icon
    // role is empty, the base's own decoration stays.
    QStyledItemDelegate::initStyleOption(option, index);
    option->index = index;
    const QVariant check = index.data(bvTreeRole::LocalPlaybackCheckRole);
    if (showsBox(check)) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(check.toInt());
    }
    const QVariant deco = index.data(bvTreeRole::LocalRecordIconRole);
    if (!deco.isValid() || deco.isNull())
        return;
    // Converted as the standard delegate converts its decoration role.
    option->features |= QStyleOptionViewItem::HasDecoration;
    switch (deco.userType()) {
    case QMetaType::QIcon: {
        option->icon = qvariant_cast<QIcon>(deco);
        const QIcon::Mode mode = !(option->state & QStyle::State_Enabled) ? QIcon::Disabled
                                 : (option->state & QStyle::State_Selected) ? QIcon::Selected
                                                                            : QIcon::Normal;
        const QIcon::State state = (option->state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
        const QSize actual = option->icon.actualSize(option->decorationSize, mode, state);
        // An icon smaller than the space asked for gets only its real size: 32x32 requested and
        // 16x16 available lays out 16x16, so no gap is left before the text.
        option->decorationSize = QSize(qMin(option->decorationSize.width(), actual.width()),
                                       qMin(option->decorationSize.height(), actual.height()));
        break;
    }
    case QMetaType::QColor: {
        // A colour has no size of its own, so it becomes a swatch of the view's decoration size.
        QPixmap pixmap(option->decorationSize);
        pixmap.fill(qvariant_cast<QColor>(deco));
        option->icon = QIcon(pixmap);
        break;
    }
    case QMetaType::QImage: {
        const QImage image = qvariant_cast<QImage>(deco);
        option->icon = QIcon(QPixmap::fromImage(image));
        // Layout works in device-independent pixels: a 64x64 image with ratio 2 takes 32x32.
        option->decorationSize = image.size() / image.devicePixelRatio();
        break;
    }
    case QMetaType::QPixmap: {
        const QPixmap pixmap = qvariant_cast<QPixmap>(deco);
        option->icon = QIcon(pixmap);
        option->decorationSize = pixmap.size() / pixmap.devicePixelRatio();
        break;
    }
    default:
        // A value of another type cannot be drawn, so the flag set above is taken back and no room
        // is kept for an icon.
        option->features &= ~QStyleOptionViewItem::HasDecoration;
        break;
    }
}

void BvLocalPlayBackModelDelege::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem o(option);
    o.state &= ~QStyle::State_HasFocus;  // no focus frame
    QStyledItemDelegate::paint(painter, o, index);
}

bool BvLocalPlayBackModelDelege::editorEvent(QEvent *event, QAbstractItemModel *model,
                                             const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid() || !model || !event)
        return false;
    const Qt::ItemFlags f = model->flags(index);
    if (!(f & Qt::ItemIsUserCheckable) || !(f & Qt::ItemIsEnabled))
        return false;
    const QVariant check = index.data(bvTreeRole::LocalPlaybackCheckRole);
    if (!check.isValid())
        return false;
    const QEvent::Type t = event->type();
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        // The toggle happens on the press alone; acting on the release as well would flip the box
        // straight back.
        if (t == QEvent::MouseButtonPress) {
            QStyleOptionViewItem o(option);
            // The option passed in lacks the box and icon, and the style needs both to work out
            // where the indicator lies.
            initStyleOption(&o, index);
            const QWidget *w = option.widget;
            // The view's own style may differ from the application's, and the rectangle has to
            // match the one that was drawn.
            QStyle *style = w ? w->style() : QApplication::style();
            const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, w);
            // Unchecked becomes 2 (checked); both 1 and 2 become 0, so a partly checked row is
            // cleared first.
            if (box.contains(me->localPos().toPoint()))
                model->setData(index, check.toInt() == 0 ? 2 : 0, bvTreeRole::LocalPlaybackCheckRole);
        }
    }
    // The base handler works on Qt::CheckStateRole, not on the role toggled above.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
