/*
 * Builds the toast window and runs its countdown, look, text and placement. A caller runs
 * initPopup first, then sets title, look and text, and finally places and shows the window. The
 * look and text methods write to the same labels, so the later call wins. When the timer fires,
 * closeResponse hides the window and emits HideWidget; a pointer resting on the toast suspends the
 * countdown. Placement starts in the bottom-right corner and then moves away from the reserved
 * area, from buttons and from the mouse pointer, in that order.
 */
#include "widgets/messages/Widget_Popup.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "widgets/KitEnvironment.h"
#include "widgets/dialogs/Dialog_TitleBar.h"
#include "widgets/messages/FileReveal.h"
#include "widgets/messages/Picture_label.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

namespace {

const char kPopupDefaultColour[] = "color:rgb(15,76,178);";

}  // namespace

Widget_Popup::Widget_Popup(QWidget *parent, int durationMs, bool flag, int titleStyle)
    : QDialog(parent), m_duration(durationMs), m_flag(flag)
{
    m_timer = new QTimer(this);
    m_titleBar = new Dialog_TitleBar(titleStyle, this);

    setObjectName(QStringLiteral("tooltip"));
    setFixedSize(220, 165);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Makes the popup a frameless top-level window. visibleButtonRects also relies on this type to
    // leave other toasts out.
    setWindowFlags(Qt::ToolTip);

    m_textLabel = new QLabel(this);
    m_textLabel->setWordWrap(true);
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setCursor(Qt::PointingHandCursor);
    // Link access must be among these flags, or linkActivated would not fire and openFolder would
    // not be reached.
    m_textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                         | Qt::LinksAccessibleByKeyboard);
    m_textLabel->setStyleSheet(QString::fromLatin1(kPopupDefaultColour));

    m_pictureLabel = new Picture_label(this);
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_pictureLabel->setScaledContents(true);
    m_pictureLabel->setCursor(Qt::PointingHandCursor);
    m_pictureLabel->setStyleSheet(QString::fromLatin1(kPopupDefaultColour));

    m_statusLabel = new QLabel(this);
    m_statusLabel->setAlignment(Qt::AlignCenter);

    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_titleBar, 1);
    m_layout->addWidget(m_statusLabel);
    m_layout->addWidget(m_pictureLabel);
    m_layout->addWidget(m_textLabel);
    m_layout->setSpacing(2);
    m_layout->setContentsMargins(0, 0, 0, 0);

    connect(m_pictureLabel, &Picture_label::openFileReq, this, &Widget_Popup::openFile);
    connect(m_textLabel, &QLabel::linkActivated, this, &Widget_Popup::openFolder);
    // Timeout and close button share one slot, so both ways of closing emit HideWidget.
    connect(m_timer, &QTimer::timeout, this, &Widget_Popup::closeResponse);
    connect(m_titleBar, &Dialog_TitleBar::closeRequest, this, &Widget_Popup::closeResponse);
    // Sets the interval without starting the timer; the countdown begins in a later call such as
    // setText.
    m_timer->setInterval(m_duration > 0 ? m_duration : 0);
}

// Swaps the title bar for one of another style, which is fixed at construction. The new bar goes
// back to the top of the layout with the same stretch of 1. Its close signal must be connected
// again because the old connection ended with the old bar, and colours set on the old bar are gone
// too.
void Widget_Popup::buildTitleBar(int style)
{
    delete m_titleBar;
    m_titleBar = new Dialog_TitleBar(style, this);
    m_layout->insertWidget(0, m_titleBar, 1);
    connect(m_titleBar, &Dialog_TitleBar::closeRequest, this, &Widget_Popup::closeResponse);
}

void Widget_Popup::initPopup(int durationMs, bool flag, int titleStyle)
{
    // Without this, the remaining time of the previous message could close the new one.
    m_timer->stop();
    m_duration = durationMs;
    m_flag = flag;
    if (m_titleBar->getStyleIndex() != titleStyle)
        buildTitleBar(titleStyle);
    // A default title; callers that want another, or none, call setTitle afterwards.
    m_titleBar->setTitle(LoadStringFromID(289));
    m_timer->setInterval(m_duration > 0 ? m_duration : 0);
    if (m_duration > 0)
        m_timer->start();
}

void Widget_Popup::setTitle(const QString &text)
{
    m_titleBar->setTitle(text);
}

// Applies the look for success or failure. Success changes the picture and the edition's colours
// and leaves the text and the visibility of the labels alone. Failure also forces the text label
// into view and rewrites its text.
void Widget_Popup::setCustomstyle(bool success, bool useFailureText)
{
    if (success) {
        m_statusLabel->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("common/CustomDialog/success"), true)));
        if (KitEnvironment::isEdition(67) || KitEnvironment::isEdition(89)) {
            m_textLabel->setStyleSheet(QStringLiteral("color: #00b450;"));
            m_titleBar->setStyleSheet(QStringLiteral("background-color:#00b450;"));
        } else if (KitEnvironment::isEdition(1)) {
            m_titleBar->setStyleSheet(QStringLiteral("background-color:#16272f;color: #f5f7f8;"));
        } else if (KitEnvironment::isEdition(81)) {
            m_textLabel->setStyleSheet(QStringLiteral("color: black;"));
            m_titleBar->setStyleSheet(QStringLiteral("background-color:#1b2026;"));
        } else if (KitEnvironment::isEdition(6)) {
            m_textLabel->setStyleSheet(QStringLiteral("color: rgb(51, 51, 51);"));
            m_titleBar->setStyleSheet(QStringLiteral("background: rgb(51,51,51);"));
        } else {
            m_textLabel->setStyleSheet(QString::fromLatin1(kPopupDefaultColour));
            m_titleBar->setStyleSheet(QStringLiteral("background-color:#004598;"));
        }
        return;
    }
    m_statusLabel->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("common/CustomDialog/failed"), true)));
    m_textLabel->setStyleSheet(QStringLiteral("color:#E43333;"));
    m_titleBar->setStyleSheet(QStringLiteral("background-color:#E43333;"));
    m_pictureLabel->hide();
    m_textLabel->show();
    // m_text is what the last setText stored, so without useFailureText this shows the current
    // message only if setText ran before.
    m_textLabel->setText(useFailureText ? LoadStringFromID(171) : m_text);
    m_titleBar->hideInfo();
}

// Entries are compared with a suffix already in lower case. An unknown kind gets an empty list,
// which accepts nothing.
QStringList Widget_Popup::suffixesForKind(int kind)
{
    switch (kind) {
    case 1:
    case 4:
        return {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"), QStringLiteral("tiff")};
    case 2:
        return {QStringLiteral("bf"), QStringLiteral("mp4"), QStringLiteral("avi"), QStringLiteral("tf")};
    case 3:
        return {QStringLiteral("txt"), QStringLiteral("xml"), QStringLiteral("xlsx"), QStringLiteral("xls")};
    default:
        return {};
    }
}

QString Widget_Popup::linkColour(int kind) const
{
    // The first match wins. Kind 4 is exempt from the green of edition 89 and goes on to the tests
    // below.
    if (KitEnvironment::isEdition(67) || (kind != 4 && KitEnvironment::isEdition(89)))
        return QStringLiteral("color:rgb(0, 180, 80);");
    if (KitEnvironment::isEdition(81))
        return QStringLiteral("color:rgb(27, 32, 38);");
    if (KitEnvironment::isEdition(88))
        return QStringLiteral("color:rgb(74, 74, 74);");
    if (KitEnvironment::isEdition(6))
        return QStringLiteral("color:rgb(51, 51, 51);");
    if (KitEnvironment::isEdition(47))
        return QStringLiteral("color:rgb(255, 109, 0);");
    if (KitEnvironment::isEdition(1))
        return QStringLiteral("color:rgb(22, 39, 47);");
    return QString::fromLatin1(kPopupDefaultColour);
}

// Stores the message and shows it as plain text (kind 0) or as a link to a file (kinds 1 to 4).
// False means an unknown kind or a suffix outside the kind's list; by then the old text is cleared
// and both labels are hidden, so the popup should not be shown as it is.
bool Widget_Popup::setText(const QString &text, int kind)
{
    m_promptKind = kind;
    m_text = text;
    m_textLabel->clear();
    m_textLabel->hide();
    m_pictureLabel->hide();

    const int dot = text.lastIndexOf(QLatin1Char('.'));
    // Lower case makes the check ignore case: "C:/out/Shot.PNG" gives "png". Text without a dot is
    // compared whole.
    const QString suffix = (dot >= 0 ? text.mid(dot + 1) : text).toLower();

    if (kind == 0) {
        // Messages carry names that come from devices and users: shown as text, never markup.
        m_textLabel->setTextFormat(Qt::PlainText);
        m_textLabel->setText(text);
        m_textLabel->show();
        // These colours replace the one setCustomstyle may have set; in other editions that
        // earlier colour stays.
        if (KitEnvironment::isEdition(67) || KitEnvironment::isEdition(89))
            m_textLabel->setStyleSheet(QStringLiteral("color: rgb(0, 180, 80);"));
        else if (KitEnvironment::isEdition(81))
            m_textLabel->setStyleSheet(QStringLiteral("color: rgb(27, 32, 38);"));
        else if (KitEnvironment::isEdition(1))
            m_textLabel->setStyleSheet(QStringLiteral("color: rgb(22, 39, 47);"));
        else if (KitEnvironment::isEdition(6))
            m_textLabel->setStyleSheet(QStringLiteral("color: rgb(51, 51, 51);"));
    } else if (kind >= 1 && kind <= 4) {
        if (!suffixesForKind(kind).contains(suffix))
            return false;
        const QFontMetrics metrics(QApplication::font());
        // Shortens the visible text to 160 pixels in the application font. The link target keeps
        // the full path, which openFolder needs.
        const QString elided = metrics.elidedText(text, Qt::ElideRight, 160);
        // The path is text, never markup: both the target and the shown text are escaped.
        m_textLabel->setTextFormat(Qt::RichText);
        m_textLabel->setText(QStringLiteral("<a style=\"%1\" href = \"%2\">%3</a>")
                                 .arg(linkColour(kind), text.toHtmlEscaped(), elided.toHtmlEscaped()));
        m_textLabel->show();
    } else {
        return false;
    }
    // Restarts a countdown that initPopup already began, so the message gets its full time from
    // here.
    if (m_duration > 0)
        m_timer->start(m_duration);
    return true;
}

void Widget_Popup::setNeutralStyle()
{
    // Must precede the picture change below, since it sets the success picture itself.
    setCustomstyle(true, true);
    m_statusLabel->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("common/CustomDialog/info"), true)));
}

// Sets picture and standard text for a notice: 2 is success, any other value failure. It leaves
// m_promptKind alone, so what openFile does still depends on the last setText.
void Widget_Popup::setpromptInfo(int promptKind)
{
    if (promptKind == 2) {
        m_statusLabel->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("common/CustomDialog/success"), true)));
        m_pictureLabel->setText(LoadStringFromID(212));
        m_pictureLabel->show();
        m_textLabel->hide();
    } else {
        m_statusLabel->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("common/CustomDialog/failed"), true)));
        m_textLabel->setText(LoadStringFromID(211));
        m_textLabel->show();
        m_pictureLabel->hide();
    }
}

void Widget_Popup::OpenResponse()
{
    // A countdown already running is not extended.
    if (!m_timer->isActive() && m_duration > 0)
        m_timer->start(m_duration);
    show();
}

// An area of 1920 by 1040 and a popup of 220 by 165 give (1699, 875).
QPoint Widget_Popup::bottomRightPosition(const QRect &available, const QSize &popup)
{
    // Only the area's size counts: the result is an absolute position, the area's origin is
    // not added.
    return QPoint(available.width() - popup.width() - 1, available.height() - popup.height());
}

void Widget_Popup::moveToBottomRight()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen there is nothing to measure against, and the popup stays where it is.
    if (!screen)
        return;
    const QPoint corner = bottomRightPosition(screen->availableGeometry(), size());
    // keepClear() yields the stored function and the second pair of parentheses calls it. An unset
    // function tests false and must not be called.
    QPoint placed = keepClear() ? clearOf(corner, size(), keepClear()()) : corner;
    placed = clearOfButtons(placed, size(), visibleButtonRects(), screen->geometry());
    // Comes last so that it judges the position the earlier steps settled on; its result is not
    // tested against the buttons again.
    move(clearOfPointer(placed, size(), QCursor::pos(), screen->geometry()));
}

QPoint Widget_Popup::clearOfButtons(const QPoint &pos, const QSize &popup, const QList<QRect> &buttons,
                                    const QRect &screen)
{
    // The corner is where pages keep Save and Apply: a toast there hid the button for its whole
    // time, and kept hiding it while the pointer rested on it.
    constexpr int kMargin = 4;
    QPoint at = pos;
    // Each lift puts the toast above the highest button it touched, so that button cannot be
    // touched again. One round per button, plus one to confirm the place is free, is therefore
    // enough.
    for (int round = 0; round <= buttons.size(); ++round) {
        const QRect toast = QRect(at, popup).adjusted(-kMargin, -kMargin, kMargin, kMargin);
        int top = INT_MAX;
        for (const QRect &b : buttons)
            if (b.isValid() && toast.intersects(b))
                top = qMin(top, b.top());
        if (top == INT_MAX)
            return at;
        // For a button whose top is at 1000 and a popup 165 high, y becomes 1000 - 4 - 165 = 831.
        // With its margin the toast then ends exactly where the button begins.
        at.setY(top - kMargin - popup.height());
        // Gives up the whole lift instead of stopping halfway, where the toast would still cover a
        // button.
        if (at.y() < screen.top())
            return pos;
    }
    return pos;
}

QList<QRect> Widget_Popup::visibleButtonRects() const
{
    QList<QRect> out;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *w : windows) {
        if (w == this || !w->isVisible() || w->isMinimized() || w->windowType() == Qt::ToolTip)
            continue;
        for (const QPushButton *b : w->findChildren<QPushButton *>()) {
            // findChildren also descends into child dialogs, which are top-level windows in their
            // own right. The window() test counts each button under its own window, so none is
            // listed twice.
            if (b->isVisible() && b->isEnabled() && b->window() == w)
                out.append(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()));
        }
    }
    return out;
}

QPoint Widget_Popup::clearOfPointer(const QPoint &pos, const QSize &popup, const QPoint &pointer, const QRect &screen)
{
    constexpr int kMargin = 8;
    // The margin also catches a pointer that is just outside the toast.
    if (!QRect(pos, popup).adjusted(-kMargin, -kMargin, kMargin, kMargin).contains(pointer))
        return pos;
    // A pointer at x 1800 and a popup 220 wide give 1800 - 8 - 220 = 1572. If that falls left of
    // the screen, the toast goes above the pointer and keeps its x.
    const int left = pointer.x() - kMargin - popup.width();
    if (left >= screen.left())
        return QPoint(left, pos.y());
    return QPoint(pos.x(), pointer.y() - kMargin - popup.height());
}

// Changes y alone: with the area's top at 900 and a popup 165 high, y becomes 735. An empty area
// leaves the position as it was.
QPoint Widget_Popup::clearOf(const QPoint &pos, const QSize &popup, const QRect &clear)
{
    // A toast over the urgent bar would hide it, and its close button, while it lasts.
    if (clear.isEmpty() || !QRect(pos, popup).intersects(clear))
        return pos;
    return QPoint(pos.x(), clear.top() - popup.height());
}

// Returns a reference to one function shared by every popup, so assigning to the result sets the
// area for all of them.
std::function<QRect()> &Widget_Popup::keepClear()
{
    static std::function<QRect()> area;
    return area;
}

void Widget_Popup::closeResponse()
{
    // The timer repeats by default; left running, it would emit HideWidget again after each
    // interval.
    m_timer->stop();
    hide();
    // Model_MsgHelper lowers its alarm-point count on this signal, so hiding the popup by other
    // means would leave the count raised.
    emit HideWidget();
}

void Widget_Popup::openFile()
{
    // Opening by a press on the picture is limited to kind 1; other kinds are ignored.
    if (m_promptKind != 1)
        return;
    QString path = m_text;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    FileReveal::openWithDefaultApp(path);
}

void Widget_Popup::openFolder(QString url)
{
    // The link target is the full path from setText, with its escapes already resolved by the rich
    // text. Backslashes become slashes before it is handed on.
    url.replace(QLatin1Char('\\'), QLatin1Char('/'));
    FileReveal::revealInFolder(url);
}

void Widget_Popup::enterEvent(QEvent *event)
{
    if (m_timer->isActive())
        m_timer->stop();
    QDialog::enterEvent(event);
}

void Widget_Popup::leaveEvent(QEvent *event)
{
    // The full duration starts over, not the time that was left. A popup with duration 0 still
    // gets no countdown.
    if (m_duration > 0)
        m_timer->start(m_duration);
    QDialog::leaveEvent(event);
}
