/*
 * Draws a month calendar as a grid of 42 day buttons under a bar of month and year arrows, marks
 * holidays on it, and lets the user pick a day. The shown month and the selected day are one
 * value, m_date. Arrows, wheel, clicks and setCurDate change that date and then go through
 * calenderShow, which refills the same 42 buttons and emits dateChanged. The buttons hold only
 * what they paint; the holiday list stays in the calendar, which looks up a name for each day of
 * the shown month.
 */
#include "attendancerules/BvHolidayCalendar.h"

#include "attendance/HolidayRules.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"

#include <QColor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Bounds applied by moveTo. The arrow handlers repeat the years 2000 and 2050 as literals, so a
// change of range has to touch both places.
const QDate kFirst(2000, 1, 1);
const QDate kLast(2050, 12, 31);

// Only the selected day and days of a neighbouring month have a look of their own; any other
// status, weekend included, takes the default style.
QString styleOf(int status)
{
    switch (status) {
    case BvHolidayCalendarButton::Selected:
        return QStringLiteral("QPushButton{border: 0px;color:black;border-radius:0px;background-color: rgb(51,110,211);}"
                              "QPushButton:pressed{margin: 0px;}");
    case BvHolidayCalendarButton::OtherMonth:
        return QStringLiteral("QPushButton{background-color: rgb(255,255,255);border: 1px solid rgb(231,239,244);"
                              "border-radius:0px; color:rgb(129,120,137);}QPushButton:hover{border-color: rgb(255,85,0);}"
                              "QPushButton:pressed{margin: 0px;border-color: rgb(255,85,0);}");
    default:
        return QStringLiteral("QPushButton{background-color: rgb(255,255,255);border: 1px solid rgb(231,239,244);"
                              "border-radius:0px; color:black;}QPushButton:hover{border-color: rgb(255,85,0);}"
                              "QPushButton:pressed{margin: 0px;border-color: rgb(255,85,0);}");
    }
}

// The same day in another month or year; a day the target lacks becomes its last day.
QDate clampDay(int year, int month, int day)
{
    // Asking the 1st for the month's length keeps the date valid whatever the day is: day 31 in
    // February 2023 gives min(31, 28) = 28.
    const int last = QDate(year, month, 1).daysInMonth();
    return QDate(year, month, qMin(day, last));
}

}  // namespace

BvHolidayCalendarButton::BvHolidayCalendarButton(int cellNumber, QWidget *parent) : QPushButton(parent), m_cell(cellNumber)
{
    setFixedSize(70, 70);
}

void BvHolidayCalendarButton::setDate(int year, int month, int day)
{
    m_date = QDate(year, month, day);
    // update only schedules a repaint, so the setDate, select and setHoliday calls of one refill
    // normally end in a single paint.
    update();
}

void BvHolidayCalendarButton::setHoliday(const QString &name)
{
    m_holiday = name;
    update();
}

void BvHolidayCalendarButton::select(int status)
{
    // Setting a style sheet makes Qt work out the widget's style again, so it is done only on a
    // real change; a refill calls this for all 42 cells.
    if (status != m_status) {
        setStyleSheet(styleOf(status));
        m_status = status;
    }
    update();
}

void BvHolidayCalendarButton::paintEvent(QPaintEvent *event)
{
    // The base class paints the styled background first; fill, number, name and dot must come
    // after it or they would be covered.
    QPushButton::paintEvent(event);
    if (!m_date.isValid())
        return;
    QPainter p(this);
    const int w = width(), h = height();
    // The holiday tint stays one pixel inside the edge so the border and its hover colour remain
    // visible, and it is left out on the selected day, which keeps its own background.
    if (!m_holiday.isEmpty() && m_status != Selected)
        p.fillRect(QRect(QPoint(1, 1), QPoint(w - 2, h - 2)), QColor(231, 239, 244));
    p.setPen(palette().color(QPalette::ButtonText));
    const QFontMetrics fm = p.fontMetrics();
    const QString day = QString::number(m_date.day());
    // drawText takes the y of the text's baseline, not its top, so the text height is added to the
    // 8 pixel margin.
    p.drawText(8, fm.boundingRect(day).height() + 8, day);
    if (!m_holiday.isEmpty()) {
        // Long names are cut with an ellipsis to leave 10 pixels free on each side: 50 of the 70
        // pixels can hold text.
        const QString name = fm.elidedText(m_holiday, Qt::ElideRight, w - 20);
        const int tw = fm.horizontalAdvance(name), th = fm.height();
        p.drawText((w - tw) / 2, (h - th) / 2 + th, name);
    }
    // Today, unless shown as a day of a neighbouring month: a small grey dot near the bottom.
    if (m_date == QDate::currentDate() && m_status != OtherMonth) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(135, 135, 135));
        p.setRenderHint(QPainter::Antialiasing);
        p.drawEllipse(QRect(QPoint(w / 2 - 2, h - 12), QPoint(w / 2 + 1, h - 9)));
    }
}

BvHolidayCalendar::BvHolidayCalendar(const QDate &date, QWidget *parent) : QFrame(parent), m_date(date)
{
    setObjectName(QStringLiteral("BvHolidayCalendar"));
    // Month names are loaded in order, so index 0 is January and calenderShow reads them with
    // month() - 1.
    for (int m = 0; m < 12; ++m)
        m_months << LoadStringFromID(521 + m);
    auto *top = new QVBoxLayout(this);
    auto *title = new QWidget(this);
    title->setFixedHeight(40);
    auto *nav = new QHBoxLayout(title);
    nav->setSpacing(10);
    // The right margin of -1 is not a size: Qt then uses the style's default margin.
    nav->setContentsMargins(9, 10, -1, 10);
    auto button = [this](const char *name, const char *picture) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(20, 20);
        b->setIconSize(QSize(20, 20));
        b->setIcon(QIcon(ResFun::GetSvgResUrlByName(QString::fromLatin1(picture), true)));
        return b;
    };
    QToolButton *monthBack = button("toolButton_monL", "playback/left");
    QToolButton *monthForward = button("toolButton_monR", "playback/right");
    QToolButton *yearBack = button("toolButton_yearL", "playback/left");
    QToolButton *yearForward = button("toolButton_yearR", "playback/right");
    label_year = new QLabel(this);
    label_year->setObjectName(QStringLiteral("label_year"));
    label_year->setAlignment(Qt::AlignCenter);
    label_mon = new QLabel(this);
    label_mon->setObjectName(QStringLiteral("label_mon"));
    label_mon->setAlignment(Qt::AlignCenter);
    for (QWidget *w : std::initializer_list<QWidget *>{monthBack, label_mon, monthForward, yearBack, label_year, yearForward})
        nav->addWidget(w);
    top->addWidget(title);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *grid = new QGridLayout(frame);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    // Sunday heads column 0 (label7), Monday to Saturday follow (label1 to label6).
    for (int c = 0; c < 7; ++c) {
        const int weekday = c == 0 ? 7 : c;
        auto *l = new QLabel(LoadStringFromID(c == 0 ? 1325 : 1325 + c), frame);
        l->setObjectName(QStringLiteral("BvHolidayCalendar_WeekLabel"));
        l->setProperty("formName", QStringLiteral("label%1").arg(weekday));
        l->setFixedHeight(30);
        l->setAlignment(Qt::AlignCenter);
        grid->addWidget(l, 0, c);
    }
    for (int i = 0; i < 42; ++i) {
        m_cells[i] = new BvHolidayCalendarButton(i, frame);
        // Row 0 holds the weekday names, so cells start in row 1: cell 8 goes to row 2, column 1.
        grid->addWidget(m_cells[i], 1 + i / 7, i % 7);
        connect(m_cells[i], &QPushButton::clicked, this, &BvHolidayCalendar::currentDateChanged);
    }
    top->addWidget(frame);
    setFixedWidth(492);
    connect(monthBack, &QToolButton::clicked, this, &BvHolidayCalendar::backTOLastMonth);
    connect(monthForward, &QToolButton::clicked, this, &BvHolidayCalendar::forwordToMonth);
    connect(yearBack, &QToolButton::clicked, this, &BvHolidayCalendar::backTolastyear);
    connect(yearForward, &QToolButton::clicked, this, &BvHolidayCalendar::forwordToyear);
    // This first fill also emits dateChanged, but nothing can be connected to it during
    // construction; an owner that needs the starting date has to read it itself.
    calenderShow();
}

BvHolidayCalendarButton *BvHolidayCalendar::itemAt(const QPoint &point) const
{
    // The cells are children of the inner frame, so their corners are mapped to this widget's
    // coordinates before the test. A point on the title bar or the weekday names gives nullptr.
    for (BvHolidayCalendarButton *c : m_cells)
        if (QRect(c->mapTo(this, QPoint(0, 0)), c->size()).contains(point))
            return c;
    return nullptr;
}

void BvHolidayCalendar::setHoliday(const QList<Holiday_data_> &holidays)
{
    m_holidays = holidays;
    // The refill emits dateChanged although the date is the same, so a slot directly connected to
    // that signal must not call setHoliday or setCurDate unconditionally, or it would recurse.
    calenderShow();
}

void BvHolidayCalendar::setCurDate(const QDate &date)
{
    // An invalid date is ignored and the current one is kept, but the grid is still refilled.
    if (date.isValid())
        m_date = date;
    calenderShow();
}

QString BvHolidayCalendar::getHolidayName(const QDate &date) const
{
    // The first entry in list order that covers the date wins, so order matters where holidays
    // overlap. A covering entry with an empty name ends the search and shows as no holiday.
    for (const Holiday_data_ &h : m_holidays)
        if (holidayrules::covers(h, date))
            return h.Holiday;
    return QString();
}

void BvHolidayCalendar::calenderShow()
{
    if (!m_date.isValid())
        return;
    label_year->setText(QStringLiteral("%1").arg(m_date.year()));
    label_mon->setText(m_months.value(m_date.month() - 1));
    for (BvHolidayCalendarButton *c : m_cells)
        c->clearData();
    // The 1st sits in the column of its weekday, Sunday first: a month that begins on a Sunday
    // leaves its first row to the month before.
    const QDate first(m_date.year(), m_date.month(), 1);
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so e is both the cell of the 1st and the
    // number of leading days from the month before. At most 7 + 31 = 38 cells are needed, so 42
    // always hold the month.
    const int e = first.dayOfWeek();
    const int n = first.daysInMonth();
    for (int k = 0; k < 42; ++k) {
        BvHolidayCalendarButton *c = m_cells[k];
        // For February 2024, which starts on a Thursday, e is 4 and n is 29: cell 0 is 28 January,
        // cells 4 to 32 are February, and cell 33 is 1 March.
        const QDate d = first.addDays(k - e);
        c->setDate(d.year(), d.month(), d.day());
        if (k < e || k >= e + n) {
            c->select(BvHolidayCalendarButton::OtherMonth);
            // Days of neighbouring months skip the lookup below, so they get no holiday name even
            // when a holiday covers them.
            continue;
        }
        if (d == m_date)
            c->select(BvHolidayCalendarButton::Selected);
        else
            c->select(d.dayOfWeek() >= 6 ? BvHolidayCalendarButton::Weekend : BvHolidayCalendarButton::Weekday);
        const QString name = getHolidayName(d);
        if (!name.isEmpty())
            c->setHoliday(name);
        c->update();
    }
    emit dateChanged(m_date);
}

void BvHolidayCalendar::moveTo(const QDate &date)
{
    // Outside the range nothing happens: the date stays, and there is no refill and no signal.
    if (date < kFirst || date > kLast)
        return;
    m_date = date;
    calenderShow();
}

void BvHolidayCalendar::backTOLastMonth()
{
    if (m_date.year() == 2000 && m_date.month() == 1)
        return;
    const QDate m = m_date.addMonths(-1);
    // The shortened day becomes the new selection and is not remembered: 31 March goes back to 28
    // February 2023, and from there forward to 28 March.
    moveTo(clampDay(m.year(), m.month(), m_date.day()));
}

void BvHolidayCalendar::forwordToMonth()
{
    if (m_date.year() == 2050 && m_date.month() == 12)
        return;
    // Steps from the 1st, which exists in every month, and then puts the day back through
    // clampDay: 31 January 2023 becomes 1 February, then 28 February.
    const QDate m = QDate(m_date.year(), m_date.month(), 1).addMonths(1);
    moveTo(clampDay(m.year(), m.month(), m_date.day()));
}

void BvHolidayCalendar::backTolastyear()
{
    if (m_date.year() <= 2000)
        return;
    // Clamping matters here only for 29 February: from 2024 it becomes 28 February 2023.
    moveTo(clampDay(m_date.year() - 1, m_date.month(), m_date.day()));
}

void BvHolidayCalendar::forwordToyear()
{
    if (m_date.year() >= 2050)
        return;
    moveTo(clampDay(m_date.year() + 1, m_date.month(), m_date.day()));
}

void BvHolidayCalendar::currentDateChanged()
{
    // The clicked cell is known only through sender(), so this slot works when a button's signal
    // invokes it, not as a plain call.
    auto *c = qobject_cast<BvHolidayCalendarButton *>(sender());
    if (!c)
        return;
    // Cells of a neighbouring month are clickable too; picking one makes its month the shown one.
    m_date = c->getDate();
    calenderShow();
}

void BvHolidayCalendar::wheelEvent(QWheelEvent *event)
{
    QWidget *under = childAt(event->position().toPoint());
    // The wheel changes the month only over a day cell, not over the title bar or the weekday
    // names; turning it up goes back a month.
    if (qobject_cast<BvHolidayCalendarButton *>(under)) {
        if (event->angleDelta().y() > 0)
            backTOLastMonth();
        else
            forwordToMonth();
    }
    QFrame::wheelEvent(event);
}
