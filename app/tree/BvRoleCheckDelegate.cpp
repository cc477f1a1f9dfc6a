#include "tree/BvRoleCheckDelegate.h"

#include <QApplication>
#include <QMouseEvent>

BvRoleCheckDelegate::BvRoleCheckDelegate(int role, QObject *parent) : QStyledItemDelegate(parent), m_role(role) {}

void BvRoleCheckDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyledItemDelegate::initStyleOption(option, index);
    // The tree's own check state never shows: only the page's role decides.
    option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
    const QVariant v = index.data(m_role);
    if (v.isValid() && !v.isNull() && v.toString() != QLatin1String("UnShowCheckBox")) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(v.toInt());
    }
}

void BvRoleCheckDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem o(option);
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, o, index);
}

bool BvRoleCheckDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    if (!index.isValid() || !model)
        return false;
    const Qt::ItemFlags f = index.flags();
    if (!(f & Qt::ItemIsUserCheckable) || !(f & Qt::ItemIsEnabled)
        || (!m_takesEveryClick && !(option.state & QStyle::State_Enabled)))
        return false;
    const QVariant v = index.data(m_role);
    if (!v.isValid() || v.toString() == QLatin1String("UnShowCheckBox"))
        return false;
    const QEvent::Type t = event->type();
    // Keys never toggle: anything but a mouse button is taken without change.
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick)
        return true;
    auto *me = static_cast<QMouseEvent *>(event);
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, w);
    // Right clicks and clicks beside the box belong to the view (selection, context menu).
    const bool inBox = me->button() == Qt::LeftButton && box.contains(me->pos());
    if (m_takesEveryClick) {
        if (inBox && t != QEvent::MouseButtonRelease)
            model->setData(index, v.toInt() == 0 ? Qt::Checked : Qt::Unchecked, m_role);
        return true;
    }
    if (!inBox)
        return false;
    if (t != QEvent::MouseButtonRelease) {
        bool ok = false;
        const int cur = v.toInt(&ok);
        // A partly checked row becomes checked; an unknown value stays as it is.
        if (ok && cur >= Qt::Unchecked && cur <= Qt::Checked)
            model->setData(index, cur == Qt::Checked ? Qt::Unchecked : Qt::Checked, m_role);
    }
    return true;
}
