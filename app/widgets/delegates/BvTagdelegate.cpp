#include "widgets/delegates/BvTagdelegate.h"

#include "base/ResFun.h"
#include "widgets/buttons/SSPushButton.h"
#include "widgets/delegates/CellButtonMouse.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

SSPushButton *tagButton(const char *picture)
{
    auto *button = new SSPushButton;
    button->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true, QStringLiteral("svg")), 3, 20, 6, 0);
    return button;
}

}  // namespace

BvTagdelegate::BvTagdelegate(QObject *parent) : QStyledItemDelegate(parent)
{
    m_play = tagButton("playback/TagPlay");
    m_edit = tagButton("Equipmentmanagement/Edit");
    m_delete = tagButton("Equipmentmanagement/delete");
}

BvTagdelegate::~BvTagdelegate()
{
    delete m_play;
    delete m_edit;
    delete m_delete;
}

QRect BvTagdelegate::buttonRect(const QRect &cell, int width, int height)
{
    const int left = cell.left() + (cell.right() - cell.left() - width + 1) / 2;
    const int top = cell.top() + (cell.bottom() - cell.top() - height + 1) / 2;
    return QRect(left, top, width, height);
}

SSPushButton *BvTagdelegate::buttonOf(int column) const
{
    switch (column) {
    case PlayColumn:
        return m_play;
    case EditColumn:
        return m_edit;
    case DeleteColumn:
        return m_delete;
    default:
        return nullptr;
    }
}

void BvTagdelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid() || !index.model())
        return;
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    SSPushButton *button = buttonOf(index.column());
    if (!button)
        return;
    QStyleOptionButton opt;
    opt.state = QStyle::State_Enabled;
    opt.rect = buttonRect(option.rect, m_width, m_height);
    if (opt.rect.contains(m_mousePoint)) {
        if (m_pressState == 1)
            opt.state |= QStyle::State_Sunken;
        else if (m_pressState == 0)
            opt.state |= QStyle::State_MouseOver;
    }
    QApplication::style()->drawControl(QStyle::CE_PushButton, &opt, painter, button);
}

bool BvTagdelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                const QModelIndex &index)
{
    if (!model || !(model->flags(index) & Qt::ItemIsEnabled))
        return false;
    QApplication::restoreOverrideCursor();
    if (!buttonOf(index.column()))
        return false;
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    // Only a mouse event has a place on a button; any other event (a key that starts editing)
    // goes on to the view untouched, as the buttons' cells have nothing to edit.
    if (!mouse)
        return false;
    m_mousePoint = mouse->pos();
    m_pressState = -1;
    m_consumed = true;
    const QRect rect = buttonRect(option.rect, m_width, m_height);
    switch (CellButtonMouse::track(*mouse, rect.contains(m_mousePoint), m_pressState, m_consumed)) {
    case CellButtonMouse::Clicked:
        emit SendOperatesig(index.row(), index.column());
        break;
    case CellButtonMouse::Hovered:
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
        break;
    case CellButtonMouse::Nothing:
        break;
    }
    return m_consumed;
}
