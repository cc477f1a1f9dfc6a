#include "dataanalysis/StatsCheckDelegates.h"

#include "model/bvTreeKinds.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

namespace {

const QLatin1String kNoCheckBox("UnShowCheckBox");

bool isMouseClick(QEvent::Type t)
{
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick;
}

}  // namespace

StatsCheckDelegate::StatsCheckDelegate(int role, QObject *parent) : QStyledItemDelegate(parent), m_role(role) {}

void StatsCheckDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid() || !index.model())
        return;
    QStyledItemDelegate::initStyleOption(option, index);
    // The tree's own check state never shows: only the page's role decides.
    option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
    option->index = index;
    const QVariant v = index.model()->data(index, m_role);
    if (v.isValid() && !v.isNull() && v.toString() != kNoCheckBox) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(v.toInt());
    }
}

void StatsCheckDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem o(option);
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, o, index);
}

QRect StatsCheckDelegate::checkBox(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, w);
}

bool StatsChannelCheckDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                            const QModelIndex &index)
{
    if (!index.isValid() || !model)
        return false;
    const Qt::ItemFlags f = model->flags(index);
    if (!(f & Qt::ItemIsUserCheckable) || !(f & Qt::ItemIsEnabled))
        return false;
    const QVariant v = index.model()->data(index, m_role);
    if (!v.isValid())
        return false;
    const QEvent::Type t = event->type();
    if (!isMouseClick(t))
        return true;
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() == Qt::LeftButton && t != QEvent::MouseButtonRelease && checkBox(option, index).contains(me->pos()))
        model->setData(index, v.toInt() == 0 ? Qt::Checked : Qt::Unchecked, m_role);
    return true;
}

bvCrossDelegate::bvCrossDelegate(QObject *parent) : StatsChannelCheckDelegate(CrossCheckRole, parent) {}

BvHeatMapDelegate::BvHeatMapDelegate(QObject *parent) : StatsChannelCheckDelegate(HeatMapCheckRole, parent) {}

BvFaceStatisticsDelegate::BvFaceStatisticsDelegate(QObject *parent) : StatsCheckDelegate(FaceStatisticsCheckRole, parent) {}

bool BvFaceStatisticsDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                           const QModelIndex &index)
{
    if (!index.isValid() || !model)
        return false;
    const Qt::ItemFlags f = model->flags(index);
    if (!(f & Qt::ItemIsUserCheckable) || !(f & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
        return false;
    const QVariant v = index.model()->data(index, m_role);
    if (!v.isValid())
        return false;
    const QEvent::Type t = event->type();
    if (!isMouseClick(t))
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton || !checkBox(option, index).contains(me->pos()))
        return false;
    if (t != QEvent::MouseButtonRelease) {
        // A partly checked group becomes checked; a checked item unchecked.
        bool number = false;
        const int now = v.toInt(&number);
        if (!number)
            return true;
        if (now == Qt::Unchecked || now == Qt::PartiallyChecked)
            model->setData(index, int(Qt::Checked), m_role);
        else if (now == Qt::Checked)
            model->setData(index, int(Qt::Unchecked), m_role);
    }
    return true;
}
