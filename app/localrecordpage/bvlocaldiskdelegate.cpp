/*
 * Paints the save-path table's check boxes and edit buttons and turns mouse events on its cells
 * into signals or check changes. No real button sits in a cell: editorEvent records the pointer
 * and the pressed state, and paint draws the button from them. One delegate serves all rows, so
 * that state is shared between them.
 */
#include "localrecordpage/bvlocaldiskdelegate.h"

#include "base/ResFun.h"
#include "localrecord/bvLocalRecDiskModel.h"
#include "tree/bvCellButtons.h"
#include "widgets/buttons/SSPushButton.h"

#include <QMouseEvent>
#include <QStyle>
#include <QWidget>

// The delegate's parent is a QObject, not a widget, so the button is created without a parent and
// the destructor must delete it. It serves only as the look handed to drawButton.
bvlocaldiskdelegate::bvlocaldiskdelegate(QObject *parent) : QStyledItemDelegate(parent), m_edit(new SSPushButton)
{
    m_edit->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/Edit"), true, QStringLiteral("svg")),
                           3, 20, 6, 0);
}

bvlocaldiskdelegate::~bvlocaldiskdelegate() { delete m_edit; }

// Used for both drawing and hit testing, so the visible button and the clickable area stay the
// same.
QRect bvlocaldiskdelegate::buttonRect(const QRect &cell)
{
    return QRect(cell.left() + (cell.width() - kButtonSize) / 2, cell.top() + (cell.height() - kButtonSize) / 2, kButtonSize,
                 kButtonSize);
}

void bvlocaldiskdelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The indicator is forced on for this column; a missing check value converts to 0, which is
    // Qt::Unchecked.
    if (index.column() == bvLocalRecDiskModel::CheckColumn) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    }
}

void bvlocaldiskdelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);
    if (index.column() != bvLocalRecDiskModel::EditColumn)
        return;
    const QRect r = buttonRect(option.rect);
    int state = QStyle::State_Enabled;
    // m_pointer is in the same coordinates as the cell rectangles, so only the button under it
    // changes. While the mouse is held, moving off the button within its cell draws it raised
    // again, and moving back draws it sunken.
    if (r.contains(m_pointer))
        state |= m_pressed ? QStyle::State_Sunken : QStyle::State_MouseOver;
    bvCellButtons::drawButton(painter, r, state, m_edit);
}

bool bvlocaldiskdelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    if (!(index.flags() & Qt::ItemIsEnabled))
        return false;
    const QEvent::Type t = event->type();
    // This filter must come before the cast below, which is valid only for mouse events.
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseMove &&
        t != QEvent::MouseButtonDblClick)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    switch (index.column()) {
    case bvLocalRecDiskModel::CheckColumn: {
        QStyleOptionViewItem opt(option);
        // The view's option carries no data of the index, so it is filled in here before
        // toggleCheck gets it.
        initStyleOption(&opt, index);
        if (t == QEvent::MouseButtonPress && me->button() == Qt::LeftButton)
            return bvCellButtons::toggleCheck(me->pos(), opt, model, index);
        return false;
    }
    case bvLocalRecDiskModel::PathColumn:
        if (t == QEvent::MouseButtonDblClick && me->button() == Qt::LeftButton) {
            emit ChangePath(index.row());
            return true;
        }
        return false;
    case bvLocalRecDiskModel::EditColumn: {
        const bool inside = buttonRect(option.rect).contains(me->pos());
        m_pointer = me->pos();
        bool clicked = false;
        if (t == QEvent::MouseButtonPress && me->button() == Qt::LeftButton)
            m_pressed = inside;
        else if (t == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
            // A click needs both press and release on a button. The second press of a double click
            // arrives as MouseButtonDblClick and does not set m_pressed, so its release emits
            // nothing more.
            clicked = inside && m_pressed;
            m_pressed = false;
        }
        if (auto *w = const_cast<QWidget *>(option.widget))
            w->update();
        // Emitted last, because the connected slots open the folder chooser, which blocks by
        // default; the pressed state is already cleared by then.
        if (clicked)
            emit ModifyPath(index.row());
        // Moves are left unhandled even over the button, so the view goes on processing them.
        return inside && t != QEvent::MouseMove;
    }
    default:
        return false;
    }
}
