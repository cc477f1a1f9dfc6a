#include "attendancerules/BvHolidayCalendar.h"

#include "attendance/HolidayRules.h"
#include "base/XmlLanguage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

const QDate kFirst(2000, 1, 1);
const QDate kLast(2050, 12, 31);

QString styleOf(int status)
{
    switch (status) {
    case BvHolidayCalendarButton::Weekend:
        return QStringLiteral("QPushButton{background:#f5f7f8;border:1px solid rgb(231,239,244);color:#999999;}"
                              "QPushButton:hover,QPushButton:pressed{border:1px solid rgb(255,85,0);}");
    case BvHolidayCalendarButton::HolidayDay:
        return QStringLiteral("QPushButton{background:#fff1e6;border:1px solid rgb(231,239,244);color:black;}"
                              "QPushButton:hover,QPushButton:pressed{border:1px solid rgb(255,85,0);}");
    case BvHolidayCalendarButton::OtherMonth:
        return QStringLiteral("QPushButton{background:white;border:1px solid rgb(231,239,244);color:#c8c8c8;}");
    case BvHolidayCalendarButton::Today:
        return QStringLiteral("QPushButton{background:white;border:1px solid rgb(255,85,0);color:rgb(255,85,0);}");
    case BvHolidayCalendarButton::Selected:
        return QStringLiteral("QPushButton{background:rgb(59,139,208);border:1px solid rgb(59,139,208);color:white;}");
    default:
        return QStringLiteral("QPushButton{background:white;border:1px solid rgb(231,239,244);color:black;}"
                              "QPushButton:hover,QPushButton:pressed{border:1px solid rgb(255,85,0);}");
    }
}

// The same day in another month or year; a day the target lacks becomes its last day.
QDate clampDay(int year, int month, int day)
{
    const int last = QDate(year, month, 1).daysInMonth();
    return QDate(year, month, qMin(day, last));
}

}  // namespace

BvHolidayCalendarButton::BvHolidayCalendarButton(int cellNumber, QWidget *parent) : QPushButton(parent), m_cell(cellNumber)
{
    setMinimumSize(40, 36);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void BvHolidayCalendarButton::setDate(int year, int month, int day)
{
    m_date = QDate(year, month, day);
    update();
}

void BvHolidayCalendarButton::setHoliday(const QString &name)
{
    m_holiday = name;
    update();
}

void BvHolidayCalendarButton::select(int status)
{
    if (status != m_status) {
        setStyleSheet(styleOf(status));
        m_status = status;
    }
    update();
}

void BvHolidayCalendarButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter p(this);
    const QRect r = rect().adjusted(2, 2, -2, -2);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, QString::number(m_date.day()));
    if (!m_holiday.isEmpty()) {
        QFont f = p.font();
        f.setPixelSize(10);
        p.setFont(f);
        p.drawText(r, Qt::AlignHCenter | Qt::AlignBottom, p.fontMetrics().elidedText(m_holiday, Qt::ElideRight, r.width()));
    }
}

BvHolidayCalendar::BvHolidayCalendar(const QDate &date, QWidget *parent) : QFrame(parent), m_date(date)
{
    setObjectName(QStringLiteral("BvHolidayCalendar"));
    for (int m = 0; m < 12; ++m)
        m_months << LoadStringFromID(521 + m);
    auto *top = new QVBoxLayout(this);
    auto *nav = new QHBoxLayout;
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        return b;
    };
    QToolButton *yearBack = button("btn_lastyear", QStringLiteral("<<"));
    QToolButton *monthBack = button("btn_lastmonth", QStringLiteral("<"));
    QToolButton *monthForward = button("btn_nextmonth", QStringLiteral(">"));
    QToolButton *yearForward = button("btn_nextyear", QStringLiteral(">>"));
    label_year = new QLabel(this);
    label_year->setObjectName(QStringLiteral("label_year"));
    label_mon = new QLabel(this);
    label_mon->setObjectName(QStringLiteral("label_mon"));
    nav->addWidget(yearBack);
    nav->addWidget(monthBack);
    nav->addStretch();
    nav->addWidget(label_year);
    nav->addWidget(label_mon);
    nav->addStretch();
    nav->addWidget(monthForward);
    nav->addWidget(yearForward);
    top->addLayout(nav);
    auto *grid = new QGridLayout;
    grid->setSpacing(0);
    for (int d = 0; d < 7; ++d) {
        auto *l = new QLabel(LoadStringFromID(1702 + d), this);
        l->setAlignment(Qt::AlignCenter);
        grid->addWidget(l, 0, d);
    }
    for (int i = 0; i < 42; ++i) {
        m_cells[i] = new BvHolidayCalendarButton(i, this);
        grid->addWidget(m_cells[i], 1 + i / 7, i % 7);
        connect(m_cells[i], &QPushButton::clicked, this, &BvHolidayCalendar::currentDateChanged);
    }
    top->addLayout(grid);
    connect(monthBack, &QToolButton::clicked, this, &BvHolidayCalendar::backTOLastMonth);
    connect(monthForward, &QToolButton::clicked, this, &BvHolidayCalendar::forwordToMonth);
    connect(yearBack, &QToolButton::clicked, this, &BvHolidayCalendar::backTolastyear);
    connect(yearForward, &QToolButton::clicked, this, &BvHolidayCalendar::forwordToyear);
    calenderShow();
}

void BvHolidayCalendar::setHoliday(const QList<Holiday_data_> &holidays)
{
    m_holidays = holidays;
    calenderShow();
}

void BvHolidayCalendar::setCurDate(const QDate &date)
{
    if (date.isValid())
        m_date = date;
    calenderShow();
}

QString BvHolidayCalendar::getHolidayName(const QDate &date) const
{
    for (const Holiday_data_ &h : m_holidays)
        if (holidayrules::covers(h, date))
            return h.Holiday;
    return QString();
}

void BvHolidayCalendar::calenderShow()
{
    if (!m_date.isValid())
        m_date = QDate::currentDate();
    label_year->setText(QStringLiteral("%1").arg(m_date.year()));
    label_mon->setText(m_months.value(m_date.month() - 1));
    const QDate first(m_date.year(), m_date.month(), 1);
    // The grid starts on the Monday on or before the first of the month.
    const QDate start = first.addDays(1 - first.dayOfWeek());
    const QDate today = QDate::currentDate();
    for (int i = 0; i < 42; ++i) {
        BvHolidayCalendarButton *c = m_cells[i];
        const QDate d = start.addDays(i);
        c->setDate(d.year(), d.month(), d.day());
        c->clearData();
        const bool inMonth = d.month() == m_date.month();
        if (inMonth)
            c->setHoliday(getHolidayName(d));
        int status = d.dayOfWeek() >= 6 ? BvHolidayCalendarButton::Weekend : BvHolidayCalendarButton::Weekday;
        if (!inMonth)
            status = BvHolidayCalendarButton::OtherMonth;
        else if (d == m_date)
            status = BvHolidayCalendarButton::Selected;
        else if (!c->holiday().isEmpty())
            status = BvHolidayCalendarButton::HolidayDay;
        else if (d == today)
            status = BvHolidayCalendarButton::Today;
        c->select(status);
    }
    emit dateChanged(m_date);
}

void BvHolidayCalendar::moveTo(const QDate &date)
{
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
    moveTo(clampDay(m.year(), m.month(), m_date.day()));
}

void BvHolidayCalendar::forwordToMonth()
{
    if (m_date.year() == 2050 && m_date.month() == 12)
        return;
    const QDate m = QDate(m_date.year(), m_date.month(), 1).addMonths(1);
    moveTo(clampDay(m.year(), m.month(), m_date.day()));
}

void BvHolidayCalendar::backTolastyear()
{
    if (m_date.year() <= 2000)
        return;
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
    auto *c = qobject_cast<BvHolidayCalendarButton *>(sender());
    if (!c)
        return;
    m_date = c->getDate();
    calenderShow();
}

void BvHolidayCalendar::wheelEvent(QWheelEvent *event)
{
    QWidget *under = childAt(event->position().toPoint());
    if (qobject_cast<BvHolidayCalendarButton *>(under)) {
        if (event->angleDelta().y() > 0)
            backTOLastMonth();
        else
            forwordToMonth();
    }
    QFrame::wheelEvent(event);
}
