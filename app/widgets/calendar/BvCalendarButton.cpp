#include "widgets/calendar/BvCalendarButton.h"

#include "widgets/KitEnvironment.h"
#include "widgets/calendar/BvCalendar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

BvCalendarButton::BvCalendarButton(int index, QWidget *calendar)
    : QPushButton(calendar), m_index(index), m_calendar(qobject_cast<BvCalendar *>(calendar))
{
}

void BvCalendarButton::setDate(int year, int month, int day)
{
    m_date = QDate(year, month, day);
    setText(QString::number(day));
}

namespace {
BvCalendarButton::StyleHook &calendarStyleHook()
{
    static BvCalendarButton::StyleHook hook;
    return hook;
}
}  // namespace

void BvCalendarButton::setStyleHook(StyleHook hook)
{
    calendarStyleHook() = std::move(hook);
}

void BvCalendarButton::select(ButtonStatus status)
{
    if (status == m_status)
        return;
    const StyleHook &hook = calendarStyleHook();
    if (!hook || !hook(QStringLiteral("select_true"), this, status))
        setStyleSheet(styleForStatus(status));
    m_status = status;
}

void BvCalendarButton::setHasRecord(bool hasRecord)
{
    m_hasRecord = hasRecord;
    update();
}

namespace {

struct CalendarColours
{
    QString text = "black";
    QString hover = "rgb(172, 203, 219)";
    QString hoverText;  // empty: unchanged
    QString disabled = "rgb(129,120,137)";
    QString weekendDisabled = "rgb(129,120,137)";
    QString selectedFill = "rgb(59,146,201)";
    QString selectedDisabled = "black";
    QString grey = "rgb(129,120,137)";
};

CalendarColours editionCalendarColours()
{
    CalendarColours c;
    if (KitEnvironment::isEdition(79)) {
        c.hover = "rgb(203,163,168)";
        c.selectedFill = "rgb(152,27,47)";
    } else if (KitEnvironment::isEdition(80) || KitEnvironment::isEdition(82)) {
        c.hover = "rgb(29,98,175)";
        c.hoverText = "white";
        c.selectedFill = "rgb(29,98,175)";
    } else if (KitEnvironment::isEdition(67) || KitEnvironment::isEdition(89)) {
        c.hover = "rgb(211, 229, 218)";
        c.selectedFill = "rgb(0,180,80)";
    } else if (KitEnvironment::isEdition(81)) {
        c.text = "white";
        c.hover = "rgb(65, 67, 69)";
        c.disabled = "rgb(195, 195, 195)";
        c.weekendDisabled = "rgb(27, 32, 38)";
        c.selectedFill = "rgb(27, 32, 38)";
        c.selectedDisabled = "rgb(65, 67, 69)";
        c.grey = "rgb(195, 195, 195)";
    } else if (KitEnvironment::isEdition(1)) {
        c.selectedFill = "rgb(22, 39, 47)";
        c.selectedDisabled = "rgb(65, 67, 69)";
    }
    return c;
}

QString cellRule(const QString &body, const QString &hover, const QString &disabledText)
{
    const QString border = QStringLiteral("border:1px solid rgb(135,135,135);border-radius:4px;");
    QString sheet = QStringLiteral("QPushButton{%1%2}").arg(border, body);
    if (!hover.isEmpty())
        sheet += QStringLiteral("QPushButton:hover{%1}").arg(hover);
    sheet += QStringLiteral("QPushButton:disabled{color:%1;}").arg(disabledText);
    return sheet;
}

}  // namespace

QString BvCalendarButton::styleForStatus(int status)
{
    const CalendarColours c = editionCalendarColours();
    const QString hover = QStringLiteral("background:%1;").arg(c.hover)
                          + (c.hoverText.isEmpty() ? QString() : QStringLiteral("color:%1;").arg(c.hoverText));
    switch (status) {
    case StatusWorkday:
        return cellRule(QStringLiteral("color:%1;").arg(c.text), hover, c.disabled);
    case StatusWeekend:
        return cellRule(QStringLiteral("color:red;"), QStringLiteral("background:%1;").arg(c.hover),
                        c.weekendDisabled);
    case StatusSelected:
        return cellRule(QStringLiteral("background:%1;color:white;").arg(c.selectedFill), QString(),
                        c.selectedDisabled);
    case StatusOtherMonth:
        return cellRule(QStringLiteral("color:%1;").arg(c.grey), QString(), c.grey);
    default:
        return QString();
    }
}

void BvCalendarButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!m_hasRecord)
        return;
    const QColor colour = KitEnvironment::isEdition(79) ? QColor(102, 255, 0) : QColor(255, 85, 0);
    QPainter painter(this);
    painter.setPen(colour);
    painter.setBrush(QBrush(colour, Qt::SolidPattern));
    const int w = width();
    const int h = height();
    painter.drawPolygon(QPolygon({QPoint(w, h), QPoint(w - w / 3, h), QPoint(w, h - h / 3)}));
}

void BvCalendarButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_calendar) {
        m_calendar->setStartPos(mapTo(m_calendar, event->pos()));
        m_calendar->setMouseStartPointButton(this);
    }
    QPushButton::mousePressEvent(event);
}

void BvCalendarButton::mouseMoveEvent(QMouseEvent *event)
{
    QPushButton::mouseMoveEvent(event);
    // The press grabs the mouse on this cell; the calendar still has to see the drag.
    if (m_calendar) {
        QMouseEvent moved(QEvent::MouseMove, mapTo(m_calendar, event->pos()), event->screenPos(),
                          event->button(), event->buttons(), event->modifiers());
        m_calendar->dragMove(&moved);
    }
    event->accept();
}

void BvCalendarButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_calendar)
        m_calendar->setStartPos(0, 0);
    QPushButton::mouseReleaseEvent(event);
}
