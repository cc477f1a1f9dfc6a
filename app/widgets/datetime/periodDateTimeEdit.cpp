#include "widgets/datetime/periodDateTimeEdit.h"

#include "base/ResFun.h"
#include "widgets/datetime/periodDateTimePopup.h"

#include <QAction>
#include <QCursor>

periodDateTimeEdit::periodDateTimeEdit(QWidget *parent) : QLineEdit(parent)
{
    init();
    initTimeStr();
}

periodDateTimeEdit::~periodDateTimeEdit() = default;

void periodDateTimeEdit::init()
{
    setReadOnly(true);
    m_start = QDateTime(QDate::currentDate(), QTime(0, 0, 0));
    m_end = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
    m_dropDown = new QAction(this);
    m_dropDown->setCheckable(true);
    m_dropDown->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("common/datetime-drop-down"), true)));
    addAction(m_dropDown, QLineEdit::TrailingPosition);

    m_popup = std::make_unique<periodDateTimePopup>();
    m_popup->setFixedSize(220, 400);
    connect(m_popup.get(), &periodDateTimePopup::curTimeChange, this,
            [this](const QDateTime &start, const QDateTime &end) {
                m_start = start;
                m_end = end;
            });
    connect(m_popup.get(), &periodDateTimePopup::periodClose, this, &periodDateTimeEdit::onPeriodClose);
    connect(m_dropDown, &QAction::toggled, this, &periodDateTimeEdit::onDropDownToggled);
}

void periodDateTimeEdit::initTimeStr()
{
    setText(QStringLiteral("%1 -- %2")
                .arg(m_start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), m_end.toString(QStringLiteral("hh:mm:ss"))));
}

void periodDateTimeEdit::onPeriodClose(const QDateTime &start, const QDateTime &end)
{
    m_start = start;
    m_end = end;
    initTimeStr();
    // A close by a click on the drop-down picture keeps the flag, so that toggle only clears it.
    if (parentWidget() && !QRect(mapToGlobal(QPoint(0, 0)), size()).contains(QCursor::pos()))
        m_shown = false;
}

int periodDateTimeEdit::popupLeft(int globalX, int editorWidth, int popupWidth)
{
    const int right = globalX + editorWidth + 5;
    return right + popupWidth > ScreenWidth ? ScreenWidth - popupWidth : right;
}

void periodDateTimeEdit::onDropDownToggled()
{
    if (!parentWidget())
        return;
    const QPoint g = parentWidget()->mapToGlobal(pos());
    m_popup->move(popupLeft(g.x(), width(), m_popup->width()), g.y() - m_popup->height());
    if (m_shown) {
        m_shown = false;
        return;
    }
    m_popup->show();
    m_shown = true;
}

QString periodDateTimeEdit::getStartTime() const
{
    return m_start.time().toString(QStringLiteral("hh:mm:ss"));
}

QString periodDateTimeEdit::getEndTime() const
{
    return m_end.time().toString(QStringLiteral("hh:mm:ss"));
}

QDate periodDateTimeEdit::getDate() const
{
    return m_start.date();
}
