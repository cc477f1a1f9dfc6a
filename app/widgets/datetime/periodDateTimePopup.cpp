#include "widgets/datetime/periodDateTimePopup.h"

#include "widgets/calendar/BvCalendar.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

periodDateTimePopup::periodDateTimePopup(QWidget *parent) : QFrame(parent)
{
    init();
    initTime();
    setWindowFlag(Qt::Popup, true);
    connect(m_startEdit, &QTimeEdit::dateTimeChanged, this, &periodDateTimePopup::onTimeChange);
    connect(m_endEdit, &QTimeEdit::dateTimeChanged, this, &periodDateTimePopup::onTimeChange);
    connect(m_calendar, &BvCalendar::dateChanged, this, &periodDateTimePopup::onTimeChange);
}

void periodDateTimePopup::init()
{
    setObjectName(QStringLiteral("periodDateTimePopup"));
    // These two labels are fixed words of the pop-up, not UI text ids.
    m_startLabel = new QLabel(QStringLiteral("Start"), this);
    m_endLabel = new QLabel(QStringLiteral("End"), this);
    m_calendar = new BvCalendar(this);
    m_calendar->setFixedWidth(183);
    m_calendar->setSelectDate(QDate::currentDate());
    m_startEdit = new QTimeEdit(this);
    m_endEdit = new QTimeEdit(this);
    m_startEdit->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    m_endEdit->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addWidget(m_startLabel);
    layout->addWidget(m_startEdit);
    layout->addWidget(m_endLabel);
    layout->addWidget(m_endEdit);
}

void periodDateTimePopup::initTime()
{
    m_startEdit->setTime(QTime(0, 0, 0));
    m_endEdit->setTime(QTime(23, 59, 59));
}

QDateTime periodDateTimePopup::startDateTime() const
{
    return QDateTime(m_calendar->getSelectDate(), m_startEdit->time());
}

QDateTime periodDateTimePopup::endDateTime() const
{
    return QDateTime(m_calendar->getSelectDate(), m_endEdit->time());
}

void periodDateTimePopup::onTimeChange()
{
    emit curTimeChange(startDateTime(), endDateTime());
}

void periodDateTimePopup::closeEvent(QCloseEvent *event)
{
    emit periodClose(startDateTime(), endDateTime());
    event->ignore();
    hide();
}
