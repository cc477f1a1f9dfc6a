#include "widgets/datetime/BvDateTimeEditPopup.h"

#include "base/XmlLanguage.h"
#include "widgets/calendar/BvCalendar.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QVBoxLayout>

BvDateTimeEditPopup::BvDateTimeEditPopup(QWidget *parent) : QFrame(parent)
{
    m_lastHide = QDateTime::currentDateTime();
    m_sinceHide.start();
    Init();
}

void BvDateTimeEditPopup::Init()
{
    setObjectName(QStringLiteral("BvDateTimeEditPopup"));
    setWindowFlags(Qt::Popup);
    setFixedSize(PopupWidth, PopupHeight);

    m_calendar = new BvCalendar(this);
    m_title = new QLabel(LoadStringFromID(204), this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFixedHeight(28);
    m_timeList = new QListWidget(this);
    m_timeList->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < 48; ++i)
        m_timeList->addItem(QTime(0, 0).addSecs(i * 1800).toString(QStringLiteral("hh:mm")));
    m_timeEdit = new QTimeEdit(this);
    m_timeEdit->setDisplayFormat(QStringLiteral("HH:mm"));

    m_rightFrame = new QFrame(this);
    m_rightFrame->setObjectName(QStringLiteral("frame"));
    m_rightFrame->setFixedHeight(200);
    auto *column = new QVBoxLayout(m_rightFrame);
    column->setContentsMargins(3, 1, 3, 3);
    column->setSpacing(0);
    column->addWidget(m_title);
    column->addWidget(m_timeList);
    column->addWidget(m_timeEdit);

    m_confirm = new QPushButton(LoadStringFromID(315), this);
    m_confirm->setObjectName(QStringLiteral("tablebtn"));
    m_confirm->setFixedHeight(25);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    top->addWidget(m_calendar);
    top->addWidget(m_rightFrame);
    main->addLayout(top);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_confirm);
    main->addLayout(bottom);

    connect(m_timeList, &QListWidget::currentItemChanged, this, &BvDateTimeEditPopup::currentItemChanged);
    connect(m_confirm, &QPushButton::clicked, this, &BvDateTimeEditPopup::yesResponse);
    scaleForScreen();
}

QSize BvDateTimeEditPopup::scaledSize(const QSize &base, const QSize &screen)
{
    if (screen.height() <= 1080 || screen.height() % 1080 != 0)
        return base;
    return QSize(base.width() * screen.width() / (base.width() + 1920),
                 base.height() * screen.height() / (base.height() + 1080));
}

int BvDateTimeEditPopup::scaledFrameHeight(int frameHeight, const QSize &screen)
{
    if (screen.height() <= 1080 || screen.height() % 1080 != 0)
        return frameHeight;
    return frameHeight * screen.height() / (frameHeight + 1080);
}

void BvDateTimeEditPopup::scaleForScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize screenSize = screen->size();
    setFixedSize(scaledSize(size(), screenSize));
    m_rightFrame->setFixedHeight(scaledFrameHeight(m_rightFrame->height(), screenSize));
}

void BvDateTimeEditPopup::setCurrentDateTime(const QDateTime &dateTime)
{
    m_timeEdit->setTime(dateTime.time());
    m_calendar->setSelectDate(dateTime.date());
}

void BvDateTimeEditPopup::sethideTime()
{
    m_timeEdit->hide();
    m_timeList->hide();
    m_title->hide();
}

void BvDateTimeEditPopup::currentItemChanged(QListWidgetItem *current, QListWidgetItem *)
{
    if (!current)
        return;
    // The half hour replaces hours and minutes; the seconds stay as they were.
    const QString text = current->text() + QStringLiteral(":")
                         + QString::number(m_timeEdit->time().second());
    const QTime time = QTime::fromString(text, QStringLiteral("H:mm:s"));
    if (time.isValid())
        m_timeEdit->setTime(time);
}

void BvDateTimeEditPopup::yesResponse()
{
    const QList<QDate> selection = m_calendar->getSelectDates();
    if (!selection.isEmpty()) {
        const QDate day = selection.first();
        QDateTime value;
        if (m_onlyDate) {
            value = QDateTime(QDate::fromString(day.toString(QStringLiteral("yyyy-M-d")), QStringLiteral("yyyy-M-d")),
                              QTime(0, 0, 0));
        } else {
            value = QDateTime::fromString(day.toString(QStringLiteral("yyyy-M-d")) + QStringLiteral(" ")
                                              + m_timeEdit->time().toString(QStringLiteral("HH:mm:ss")),
                                          QStringLiteral("yyyy-M-d HH:mm:ss"));
        }
        emit currentDateTimeChanged(value);
    }
    hide();
}

void BvDateTimeEditPopup::hideEvent(QHideEvent *event)
{
    m_lastHide = QDateTime::currentDateTime();
    m_sinceHide.restart();
    QFrame::hideEvent(event);
}

void BvDateTimeEditPopup::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}
