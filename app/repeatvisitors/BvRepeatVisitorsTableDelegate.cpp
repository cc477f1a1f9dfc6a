#include "repeatvisitors/BvRepeatVisitorsTableDelegate.h"

#include "base/ResFun.h"
#include "widgets/buttons/SSPushButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

BvRepeatVisitorsTableDelegate::BvRepeatVisitorsTableDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_pButton(std::make_unique<SSPushButton>())
{
    m_pButton->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("faceID/attendanceplay"), true), 3, 48, 6, 0);
}

BvRepeatVisitorsTableDelegate::~BvRepeatVisitorsTableDelegate() = default;

QRect BvRepeatVisitorsTableDelegate::buttonRect(const QRect &cell)
{
    return QRect(cell.left() + (cell.width() - kButtonSide) / 2, cell.top() + (cell.height() - kButtonSide) / 2,
                 kButtonSide, kButtonSide);
}

void BvRepeatVisitorsTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    cell.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, cell, index);
    if (index.column() != kPlayColumn)
        return;
    QStyleOptionButton button;
    button.rect = buttonRect(option.rect);
    button.state = QStyle::State_Enabled;
    if (button.rect.contains(m_mousePoint))
        button.state |= m_nState == 1 ? QStyle::State_Sunken : (m_nState == 0 ? QStyle::State_MouseOver : QStyle::State_None);
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_pButton.get());
}

bool BvRepeatVisitorsTableDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                                const QModelIndex &index)
{
    if (!index.isValid() || index.column() != kPlayColumn)
        return false;
    return PlayEvent(event, option, index);
}

bool BvRepeatVisitorsTableDelegate::PlayEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (mouse)
        m_mousePoint = mouse->pos();
    m_nState = -1;
    bool handled = true;
    const QRect rect = buttonRect(option.rect);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        handled = false;  // the view still selects the row
        if (mouse && mouse->button() == Qt::LeftButton && rect.contains(m_mousePoint))
            m_nState = 1;
        break;
    case QEvent::MouseButtonRelease:
        if (mouse && mouse->button() == Qt::LeftButton && rect.contains(m_mousePoint))
            emit playVideo(index.row());
        break;
    case QEvent::MouseMove:
        if (rect.contains(m_mousePoint)) {
            m_nState = 0;
            QToolTip::showText(mouse->globalPos(), QStringLiteral("Play"), nullptr, QRect(), 5000);
        }
        break;
    default:
        break;
    }
    return handled;
}
