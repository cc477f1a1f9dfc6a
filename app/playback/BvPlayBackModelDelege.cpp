#include "playback/BvPlayBackModelDelege.h"

#include "model/bvTreeKinds.h"

#include <QApplication>
#include <QMouseEvent>

BvPlayBackModelDelege::BvPlayBackModelDelege(int kind, QObject *parent) : QStyledItemDelegate(parent), m_kind(kind) {}

int BvPlayBackModelDelege::role() const
{
    switch (m_kind) {
    case 0:
        return PicturePlaybackCheckRole;
    case 2:
        return TagPlaybackCheckRole;
    default:
        return PlaybackCheckRole;
    }
}

void BvPlayBackModelDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyledItemDelegate::initStyleOption(option, index);
    // The tree's own check state never shows: only the playback role decides.
    option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
    const QVariant v = index.data(role());
    if (v.isValid() && !v.isNull() && v.toString() != QLatin1String("UnShowCheckBox")) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(v.toInt());
    }
}

void BvPlayBackModelDelege::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem o(option);
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, o, index);
}

bool BvPlayBackModelDelege::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    if (!index.isValid() || !model)
        return false;
    const Qt::ItemFlags f = index.flags();
    if (!(f & Qt::ItemIsUserCheckable) || !(f & Qt::ItemIsEnabled))
        return false;
    const QVariant v = index.data(role());
    if (!v.isValid() || v.toString() == QLatin1String("UnShowCheckBox"))
        return false;
    const QEvent::Type t = event->type();
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick) {
        auto *me = static_cast<QMouseEvent *>(event);
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QWidget *w = option.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, w);
        if (me->button() == Qt::LeftButton && box.contains(me->pos()) && t != QEvent::MouseButtonRelease)
            model->setData(index, v.toInt() == 0 ? Qt::Checked : Qt::Unchecked, role());
    }
    return true;
}
