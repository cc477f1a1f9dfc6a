#include "attendancepage/BvAttendanceDelegate.h"

#include "model/bvTreeKinds.h"

#include <QApplication>
#include <QMouseEvent>

BvAttendanceDelegate::BvAttendanceDelegate(QObject *parent)
    : BvRoleCheckDelegate(AttendanceCheckRole, parent)
{
}

bool BvAttendanceDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    if (!index.isValid() || !model)
        return false;
    const Qt::ItemFlags f = index.flags();
    const QWidget *view = option.widget;
    if (!(f & Qt::ItemIsUserCheckable) || !(f & Qt::ItemIsEnabled) || (view && !view->isEnabled()))
        return false;
    const QVariant v = index.data(role());
    if (!v.isValid() || v.isNull() || v.toString() == QLatin1String("UnShowCheckBox"))
        return false;
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton)
        return false;
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    QStyle *style = view ? view->style() : QApplication::style();
    if (!style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, view).contains(me->pos()))
        return false;
    if (t != QEvent::MouseButtonRelease)
        model->setData(index, v.toInt() == 2 ? 0 : 2, role());
    return true;
}
