#include "tree/BvAlarmConfigDelege.h"

#include "model/bvTreeKinds.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

BvAlarmConfigDelege::BvAlarmConfigDelege(int mode, QObject *parent) : QStyledItemDelegate(parent), m_mode(mode) {}

int BvAlarmConfigDelege::checkRole() const
{
    switch (m_mode) {
    case 1: return AlarmCfgCheckRole;
    case 2: return CustomGroupCheckRole;
    default: return LocalRecordCheckRole;
    }
}

void BvAlarmConfigDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.isValid() && option->version > 3 && option->type == QStyleOption::SO_ViewItem) {
        const QVariant v = index.data(checkRole());
        if (v.isValid() && v.toString() != QLatin1String("UnShowCheckBox")) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = Qt::CheckState(v.toInt());
        }
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

void BvAlarmConfigDelege::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    // No focus frame on these trees.
    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);
}

bool BvAlarmConfigDelege::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    if (!event || !model || !index.isValid())
        return false;
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
        return false;
    const QVariant value = index.data(checkRole());
    if (!value.isValid())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return true;

    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // An item without a box has no indicator rectangle: clicks on it change nothing.
    if (mouse->button() != Qt::LeftButton || !(opt.features & QStyleOptionViewItem::HasCheckIndicator)
        || !box.contains(mouse->localPos().toPoint()))
        return false;
    if (type == QEvent::MouseButtonRelease)
        return true;

    // Unchecked and partly checked become checked, checked becomes unchecked.
    int next = -1;
    bool isInt = false;
    const int v = value.toInt(&isInt);
    if (isInt && (v == Qt::Unchecked || v == Qt::PartiallyChecked))
        next = Qt::Checked;
    else if (isInt && v == Qt::Checked)
        next = Qt::Unchecked;
    if (next < 0)
        return true;
    model->setData(index, next, checkRole());
    if (m_mode == 1)
        emit UpDateConfigView();
    else if (m_mode == 2)
        emit UpDateCustomGroupView();
    else
        emit UpDatascheduleView();
    return true;
}
