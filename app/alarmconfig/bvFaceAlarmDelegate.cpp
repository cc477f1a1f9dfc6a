#include "alarmconfig/bvFaceAlarmDelegate.h"

#include "alarmconfig/bvFaceAlarmConfigmodel.h"
#include "base/ResFun.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

bvFaceAlarmDelegate::bvFaceAlarmDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_button(std::make_unique<QPushButton>()),
      m_on(ResFun::GetPngResUrlByName(QStringLiteral("common/switch_on"), true)),
      m_off(ResFun::GetPngResUrlByName(QStringLiteral("common/switch_off"), true))
{
}

bvFaceAlarmDelegate::~bvFaceAlarmDelegate() = default;

QRect bvFaceAlarmDelegate::switchRect(const QRect &cell)
{
    return QRect(cell.left() + (cell.width() - 47) / 2, cell.top() + (cell.height() - 16) / 2, 47, 16);
}

void bvFaceAlarmDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    if (index.column() != 1)
        return;
    QStyleOptionButton b;
    b.state = QStyle::State_Enabled;
    b.iconSize = QSize(47, 16);
    b.rect = switchRect(option.rect);
    const bool on = index.data(bvFaceAlarmConfigmodel::kSwitchRole).toInt() != 0;
    b.icon = on ? m_on : m_off;
    if (!on)
        b.state |= QStyle::State_Off;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &b, painter, m_button.get());
}

bool bvFaceAlarmDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    QGuiApplication::restoreOverrideCursor();
    if (index.column() == 1)
        EnableEvent(event, option, index, model);
    return false;
}

bool bvFaceAlarmDelegate::EnableEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index,
                                      QAbstractItemModel *model)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() == Qt::LeftButton && switchRect(option.rect).contains(m->localPos().toPoint())) {
            const int now = index.model()->data(index, bvFaceAlarmConfigmodel::kSwitchRole).toInt();
            model->setData(index, now == 0 ? 1 : 0, bvFaceAlarmConfigmodel::kSwitchRole);
        }
    }
    return true;
}
