#include "widgets/datetime/periodDateTimePopup.h"

#include "widgets/calendar/BvCalendar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMargins>
#include <QMouseEvent>
#include <QShowEvent>
#include <QWindow>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

periodDateTimePopup::periodDateTimePopup(QWidget *parent) : QFrame(parent)
{
    init();
    initTime();
    setWindowFlag(Qt::Popup, true);
    // Qt hands the closing press on by itself only where it could grab the pointer for the
    // pop-up, which not every X server lets it do: the press outside is handed on below, always.
    setAttribute(Qt::WA_NoMouseReplay, true);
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
    m_calendar->setFixedWidth(BvCalendar::kLeastWidth);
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

void periodDateTimePopup::showEvent(QShowEvent *event)
{
    // The calendar is as wide as its header needs for the month's and the year's names, in the
    // face the style sheet gives them, within the pop-up.
    ensurePolished();
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    const int room = qMax(BvCalendar::kLeastWidth, width() - m.left() - m.right());
    m_calendar->setFixedWidth(qMin(m_calendar->headerWidth(), room));
    QFrame::showEvent(event);
}

void periodDateTimePopup::mousePressEvent(QMouseEvent *event)
{
    if (rect().contains(event->pos())) {
        QFrame::mousePressEvent(event);
        return;
    }
    // A press outside closes the pop-up and still reaches the control under it: the page's Search
    // pressed while the period is open searches, instead of only closing the pop-up in silence.
    event->accept();
    const QPoint global = event->globalPos();
    close();
    QWidget *under = QApplication::widgetAt(global);
    if (!under) {
        // Where the platform cannot name the window at a point, the active window is asked.
        QWidget *active = QApplication::activeWindow();
        if (!active || active == this || !active->frameGeometry().contains(global))
            return;
        under = active;
    }
    if (under->window() == this)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && under->window() != modal && !modal->isAncestorOf(under))
        return;
    QWindow *target = under->window()->windowHandle();
    if (!target)
        return;
    // Sent now, not posted: a quick click's release may already be waiting, and the press must
    // come before it for the control to take the click. The pop-up is hidden, so the press takes
    // the window's ordinary road.
    const QPointF local = target->mapFromGlobal(global);
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, event->button(), event->buttons(),
                      event->modifiers(), event->source());
    QCoreApplication::sendEvent(target, &press);
}
