#include "widgets/datetime/BvDateTimeEdit.h"

#include "widgets/datetime/BvDateTimeEditPopup.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace {
// The press that closed the pop-up must not open it again.
constexpr qint64 kReopenGuardMs = 300;
constexpr int kDropZone = 18;
}  // namespace

BvDateTimeEdit::BvDateTimeEdit(QWidget *parent) : QDateTimeEdit(parent)
{
    Init();
}

BvDateTimeEdit::~BvDateTimeEdit() = default;

void BvDateTimeEdit::Init()
{
    m_popup = std::make_unique<BvDateTimeEditPopup>();
    connect(m_popup.get(), &BvDateTimeEditPopup::currentDateTimeChanged, this,
            &BvDateTimeEdit::currentDateTimeChanged);
}

void BvDateTimeEdit::setonlydate(bool onlyDate)
{
    m_onlyDate = onlyDate;
    if (onlyDate) {
        m_popup->setOnlyDate(true);
        m_popup->sethideTime();
    }
}

void BvDateTimeEdit::currentDateTimeChanged(const QDateTime &dateTime)
{
    setDateTime(dateTime);
    emit dateChangeEvent(dateTime);
}

QPoint BvDateTimeEdit::popupPosition(const QPoint &g, const QSize &editor, const QSize &screen)
{
    const int x = g.x() <= screen.width() / 2 ? g.x() + editor.width() : g.x() - BvDateTimeEditPopup::PopupWidth;
    const int y = g.y() <= screen.height() / 2 ? g.y()
                                               : g.y() + editor.height() - BvDateTimeEditPopup::PopupHeight;
    return QPoint(x, y);
}

void BvDateTimeEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->pos().x() <= width() - kDropZone) {
        QDateTimeEdit::mousePressEvent(event);
        // The clicked part is selected, so that typing replaces it: a year typed over a cursor
        // in the middle of the old one would never be a valid year.
        if (event->button() == Qt::LeftButton && currentSection() != QDateTimeEdit::NoSection)
            setSelectedSection(currentSection());
        return;
    }
    if (m_popup->msSinceHide() <= kReopenGuardMs)
        return;
    openPopup();
}

void BvDateTimeEdit::openPopup()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize(1920, 1080);
    const QPoint at = popupPosition(mapToGlobal(QPoint(0, 0)), size(), screenSize);
    // The fixed size wins where the screen scaling enlarged the pop-up.
    m_popup->setGeometry(QRect(at, m_popup->size()));
    m_popup->setCurrentDateTime(dateTime());
    m_popup->show();
}
