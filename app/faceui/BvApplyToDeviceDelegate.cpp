#include "faceui/BvApplyToDeviceDelegate.h"
#include "faceui/RowCheckPainter.h"

#include "base/ResFun.h"
#include "faceui/BvFaceConfigModels.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

BvApplyToDeviceDelegate::BvApplyToDeviceDelegate(QObject *parent)
    : QStyledItemDelegate(parent),
      m_offline(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/Offline"), true)),
      m_online(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/Online"), true)),
      m_iconButton(std::make_unique<QPushButton>())
{
    // The theme's general button rule gives buttons a frame and a 12-pixel padding, which would
    // leave no room for a 25-pixel icon: this button is the icon alone.
    m_iconButton->setStyleSheet(QStringLiteral("background: transparent; border: none; padding: 0px;"));
    m_iconButton->ensurePolished();
}

BvApplyToDeviceDelegate::~BvApplyToDeviceDelegate() = default;

void BvApplyToDeviceDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.isValid())
        QStyledItemDelegate::initStyleOption(option, index);
}

QRect BvApplyToDeviceDelegate::getCheckBoxRect(const QStyleOptionViewItem &option) const
{
    QStyleOptionButton probe;
    const QRect box = QApplication::style()->subElementRect(QStyle::SE_CheckBoxIndicator, &probe);
    const QRect &cell = option.rect;
    return QRect(cell.left() + cell.width() / 4 - box.width() / 2, cell.top() + cell.height() / 2 - box.height() / 2,
                 box.width(), box.height());
}

QRect BvApplyToDeviceDelegate::iconRect(const QRect &cell)
{
    return QRect(cell.left() + (cell.width() - kIconWidth) / 2, cell.top() + (cell.height() - kIconHeight) / 2,
                 kIconWidth, kIconHeight);
}

void BvApplyToDeviceDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    cell.state &= ~QStyle::State_HasFocus;
    // The state cell shows its icon only: the flag's number is for the icon's choice.
    if (index.column() == 2)
        cell.text.clear();
    QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

    if (index.column() == 2) {
        QStyleOptionButton b;
        b.rect = iconRect(option.rect);
        b.iconSize = QSize(kIconWidth, kIconHeight);
        const bool online = index.data(Qt::DisplayRole).toInt() != 0;
        b.state = online ? QStyle::State_Enabled : QStyle::State_Off;
        b.icon = online ? m_online : m_offline;
        m_iconButton->style()->drawControl(QStyle::CE_PushButton, &b, painter, m_iconButton.get());
        return;
    }
    if (index.column() != 0)
        return;
    RowCheckPainter::draw(painter, getCheckBoxRect(option), index.data(BvApplyToDeviceModel::CheckRole).toBool(),
                          index.row(),
                          cell.palette.color(cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
}

bool BvApplyToDeviceDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                          const QModelIndex &index)
{
    if (!index.isValid() || !model || !(model->flags(index) & Qt::ItemIsEnabled) || index.column() != 0
        || event->type() != QEvent::MouseButtonPress)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !getCheckBoxRect(option).contains(mouse->localPos().toPoint()))
        return false;
    const bool on = index.data(BvApplyToDeviceModel::CheckRole).toBool();
    model->setData(index, on ? 0 : 2, BvApplyToDeviceModel::CheckRole);
    return true;
}

int applyHeaderClicked(QCheckBox *box)
{
    if (box->checkState() == Qt::PartiallyChecked)
        box->setCheckState(Qt::Checked);
    return int(box->checkState());
}

void showApplyHeaderState(QCheckBox *box, int state)
{
    const QSignalBlocker block(box);
    box->setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::Checked : Qt::PartiallyChecked);
}
