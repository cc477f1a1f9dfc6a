/*
 * Paints the standard cell first and lays a detail button or day-state picture over it, and turns
 * mouse releases on the button into openDetail. editorEvent passes column 3 to DetailEvent, which
 * stores the pointer position and press state; paint reads both to choose the button's look.
 * Drawing and hit test share buttonRect, so they must keep using the same cell rectangle. Date
 * pictures appear only after setEndIndex has been given a column above 4.
 */
#include "attendancepage/BvAttendanceTableDelegate.h"

#include "attendance/BvAttendanceTableModel.h"
#include "base/ResFun.h"
#include "widgets/buttons/SSPushButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace {
QString png(const char *name) { return ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("PNG")); }
}  // namespace

BvAttendanceTableDelegate::BvAttendanceTableDelegate(QObject *parent)
    : QStyledItemDelegate(parent), detailButton(new SSPushButton(nullptr)), lateButton(new SSPushButton(nullptr)),
      leaveEarlyButton(new SSPushButton(nullptr)), iconButton(new QPushButton)
{
    detailButton->setBorderImage(png("faceID/attendance_detail"), 3, 48, 6, 0);
    lateButton->setBorderImage(png("faceID/attendance_late"), 0, 0, 0, 0);
    leaveEarlyButton->setBorderImage(png("faceID/attendance_leaveearly"), 0, 0, 0, 0);
    iconButton->setStyleSheet(QStringLiteral("border:1px;"));
    normalIcon = QIcon(png("faceID/attendance_normal"));
    lateIcon = QIcon(png("faceID/attendance_late"));
    leaveEarlyIcon = QIcon(png("faceID/attendance_leaveearly"));
    absenceIcon = QIcon(png("faceID/attendance_absence"));
}

// Defined here, where the button classes are complete: the header only declares them, and
// unique_ptr needs the full type to delete.
BvAttendanceTableDelegate::~BvAttendanceTableDelegate() = default;

QRect BvAttendanceTableDelegate::buttonRect(const QRect &cell)
{
    // A 100 x 40 cell at the origin gives left 37 and top 7, as the halves are cut.
    return QRect(cell.left() + (cell.width() - 25) / 2, cell.top() + (cell.height() - 25) / 2, 25, 25);
}

void BvAttendanceTableDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.isValid())
        QStyledItemDelegate::initStyleOption(option, index);
}

void BvAttendanceTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, o, index);
    QStyle *style = QApplication::style();
    const QRect rect = buttonRect(option.rect);
    if (index.column() == 3) {
        QStyleOptionButton b;
        b.rect = rect;
        b.state = QStyle::State_Enabled;
        // pressState is one value for the whole table; the position test limits it to the row
        // whose button holds the pointer.
        if (rect.contains(mousePos))
            b.state |= pressState == 1 ? QStyle::State_Sunken : pressState == 0 ? QStyle::State_MouseOver : QStyle::State_None;
        style->drawControl(QStyle::CE_PushButton, &b, painter, detailButton.get());
        return;
    }
    // endIndex is exclusive: with 34, columns 4 to 33 get pictures; with the initial 0, none do.
    if (index.column() < 4 || index.column() >= endIndex)
        return;
    QStyleOptionButton b;
    b.rect = rect;
    b.iconSize = QSize(25, 25);
    switch (index.data(BvAttendanceTableModel::kStatusRole).toInt()) {
    case 1: b.state = QStyle::State_Enabled; b.icon = normalIcon; break;
    case 2: b.state = QStyle::State_Enabled; b.icon = lateIcon; break;
    case 4: b.state = QStyle::State_Enabled; b.icon = leaveEarlyIcon; break;
    case 8: b.state = QStyle::State_Enabled; b.icon = absenceIcon; break;
    // 6 is 2 | 4. With pairOffset 5 the pictures shift 10 px each way: for a rect at 37 they start
    // at 27 and 47 and overlap by 5 px, the late one on top.
    case 6:
        // Late and leave early: the leave-early picture on the left, the late one on the right.
        b.rect = rect.translated(-2 * pairOffset, 0);
        style->drawControl(QStyle::CE_PushButton, &b, painter, leaveEarlyButton.get());
        b.rect = rect.translated(2 * pairOffset, 0);
        style->drawControl(QStyle::CE_PushButton, &b, painter, lateButton.get());
        break;
    default: break;
    }
    // The single-state cases above only fill b and are drawn here; an unlisted status arrives
    // without an icon.
    style->drawControl(QStyle::CE_PushButton, &b, painter, iconButton.get());
}

bool BvAttendanceTableDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                            const QModelIndex &index)
{
    return index.column() == 3 ? DetailEvent(event, option, index) : false;
}

bool BvAttendanceTableDelegate::DetailEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QEvent::Type t = event->type();
    const bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseMove
                       || t == QEvent::MouseButtonDblClick;
    // Each event starts from no press and no hover, so the look follows the latest event alone.
    pressState = -1;
    handled = true;
    // Returning true tells the view the event is dealt with, so a key press on this column does
    // not start an editor.
    if (!mouse)
        return handled;
    auto *me = static_cast<QMouseEvent *>(event);
    mousePos = QPoint(int(std::lround(me->localPos().x())), int(std::lround(me->localPos().y())));
    const QRect rect = buttonRect(option.rect);
    if (t == QEvent::MouseButtonPress) {
        handled = false;  // the press also selects the row
        if (me->button() == Qt::LeftButton && rect.contains(mousePos))
            pressState = 1;
    } else if (t == QEvent::MouseButtonRelease) {
        // The release position and button alone decide; pressState was reset above and is not
        // consulted.
        if (me->button() == Qt::LeftButton && rect.contains(mousePos))
            emit openDetail(index.row());
    } else if (t == QEvent::MouseMove) {
        if (rect.contains(mousePos))
            pressState = 0;
    }
    return handled;
}
