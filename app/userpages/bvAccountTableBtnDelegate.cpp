#include "userpages/bvAccountTableBtnDelegate.h"

#include "base/ResFun.h"
#include "users/bvAccountTableModel.h"
#include "widgets/buttons/SSPushButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

bvAccountTableBtnDelegate::bvAccountTableBtnDelegate(int checkColumn, QObject *parent)
    : QStyledItemDelegate(parent), m_checkColumn(checkColumn)
{
    m_deleteStyle = new SSPushButton(nullptr);
    m_editStyle = new SSPushButton(nullptr);
    m_deleteStyle->setBorderImage(
        ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/delete"), true, QStringLiteral("svg")), 3, 20,
        6, 0);
    m_editStyle->setBorderImage(
        ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/Edit"), true, QStringLiteral("svg")), 3, 20, 6,
        0);
    connect(this, &QObject::destroyed, m_deleteStyle, &QObject::deleteLater);
    connect(this, &QObject::destroyed, m_editStyle, &QObject::deleteLater);
}

QRect bvAccountTableBtnDelegate::buttonRect(const QRect &cell, int i)
{
    const int x = cell.x() + (cell.width() - 2 * kButtonSize - kGap) / 2 + i * (kButtonSize + kGap);
    const int y = cell.y() + (cell.height() - kButtonSize) / 2;
    return QRect(x, y, kButtonSize, kButtonSize);
}

void bvAccountTableBtnDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.column() != m_checkColumn) {
        QStyledItemDelegate::initStyleOption(option, index);
        return;
    }
    if (!index.data(bvAccountTableModel::CheckableRole).toBool()) {
        option->features = QStyleOptionViewItem::None;
        option->text.clear();
        return;
    }
    QStyledItemDelegate::initStyleOption(option, index);
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    option->checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
}

void bvAccountTableBtnDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);
    if (index.column() != kOperationColumn)
        return;
    const bool withDelete = index.data(bvAccountTableModel::CheckableRole).toBool();
    const bool deletable = index.data(bvAccountTableModel::DeletableRole).toBool();
    for (int i = 0; i < (withDelete ? 2 : 1); ++i) {
        QStyleOptionButton b;
        b.rect = buttonRect(option.rect, i);
        const bool enabled = i == 0 || deletable;
        b.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
        if (enabled && b.rect.contains(m_mousePos))
            b.state |= m_pressState == 1 ? QStyle::State_Sunken : QStyle::State_MouseOver;
        QWidget *src = i == 0 ? static_cast<QWidget *>(m_editStyle) : static_cast<QWidget *>(m_deleteStyle);
        QApplication::style()->drawControl(QStyle::CE_PushButton, &b, painter, src);
    }
}

bool bvAccountTableBtnDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                            const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
        return false;
    if (index.column() == kOperationColumn)
        return OperateEvent(event, option, index);
    if (index.column() != m_checkColumn || !index.data(bvAccountTableModel::CheckableRole).toBool())
        return false;
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton)
        return false;
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget *w = option.widget;
    QStyle *st = w ? w->style() : QApplication::style();
    const QRect box = st->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, w);
    if (!box.contains(me->pos()))
        return false;
    const int now = index.data(Qt::CheckStateRole).toInt();
    model->setData(index, now == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return true;
}

bool bvAccountTableBtnDelegate::OperateEvent(QEvent *event, const QStyleOptionViewItem &option,
                                             const QModelIndex &index)
{
    m_pressState = -1;
    const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                       event->type() == QEvent::MouseMove;
    if (!mouse)
        return true;
    auto *me = static_cast<QMouseEvent *>(event);
    m_mousePos = me->pos();
    const bool withDelete = index.data(bvAccountTableModel::CheckableRole).toBool();
    const bool deletable = index.data(bvAccountTableModel::DeletableRole).toBool();
    for (int i = 0; i < (withDelete ? 2 : 1); ++i) {
        if (!buttonRect(option.rect, i).contains(m_mousePos))
            continue;
        if (i == 1 && !deletable && event->type() != QEvent::MouseMove)
            continue;
        if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
            m_pressState = 1;
        } else if (event->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
            if (i == 0)
                emit modifyRow(index.row());
            else
                emit delChnRow(index.row());
        } else if (event->type() == QEvent::MouseMove) {
            m_pressState = 0;
        }
    }
    return true;
}
