/*
 * Shares a list of buttons between one row and an overflow pop-up, and does it anew each time the
 * bar is shown. The show handler pulls the buttons back from the pop-up, fills the row from the
 * left, lets slots of updateBtnStatus set visibility, and only then decides whether the menu
 * button is needed. Bar and pop-up are tied together: hiding the bar hides the pop-up, and hiding
 * the pop-up while the bar is visible hides the bar too. The stay-on-top flag is only stored when
 * set and takes effect in the resize handler.
 */
#include "videowindow/Widget_Video_Controlbar.h"

#include "base/ResFun.h"
#include "videowindow/Widget_Video_Controlbar_Menu.h"
#include "widgets/buttons/SSToolButton.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

Widget_Video_Controlbar::Widget_Video_Controlbar(QWidget *parent, QList<SSToolButton *> &buttons, bool)
    : QFrame(parent), m_buttons(buttons)
{
    m_pMenuBtn = new QToolButton(this);
    m_pMenuBtn->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("common/menubutton"), true)));
    m_pMenuBtn->setIconSize(QSize(8, 8));
    m_pMenuBtn->setObjectName(QStringLiteral("right"));
    m_pMenuBtn->hide();
    connect(m_pMenuBtn, &QToolButton::clicked, this, &Widget_Video_Controlbar::showMenu);

    m_pMenu = new Widget_Video_Controlbar_Menu(this, {}, {});
    m_pMenu->hide();
    // The filter lets the bar notice the pop-up's Hide event, however the pop-up came to be
    // hidden; see eventFilter.
    m_pMenu->installEventFilter(this);

    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setContentsMargins(kSideMargin, 2, kSideMargin, 2);
    m_pLayout->setSpacing(kSpacing);
    for (SSToolButton *b : qAsConst(m_buttons)) {
        if (!b)
            continue;
        // distribute counts places in steps of kButtonWidth, so each button must really have this
        // width.
        b->setFixedWidth(kButtonWidth);
        b->setObjectName(QStringLiteral("left"));
        b->setParent(this);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
}

QSize Widget_Video_Controlbar::sizeHint() const
{
    return QSize(100, kHeight);
}

// With the bar visible and the pop-up open, this also hides the bar and emits controlBarWasHiden,
// through eventFilter.
void Widget_Video_Controlbar::setMenuHide()
{
    m_pMenu->hide();
}

bool Widget_Video_Controlbar::isShowMenu() const
{
    return !m_pMenu->isHidden();
}

QRect Widget_Video_Controlbar::menuRect() const
{
    return m_pMenu->geometry();
}

void Widget_Video_Controlbar::showMenu()
{
    // The pop-up is a window, so it is moved in screen coordinates: right edges aligned, top at
    // the menu button's lower edge. Its width must be final by now, which setBtns sees to during
    // distribute.
    const QPoint corner = m_pMenuBtn->mapToGlobal(QPoint(0, 0));
    const int right = corner.x() + m_pMenuBtn->width();
    m_pMenu->move(right - m_pMenu->width(), corner.y() + m_pMenuBtn->height());
    m_pMenu->show();
}

void Widget_Video_Controlbar::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    distribute();
}

// Rebuilds the row from nothing. The order matters: buttons are taken back and hidden, the row is
// filled, the owner updates the states, and the remaining visible buttons go to the menu last.
void Widget_Video_Controlbar::distribute()
{
    while (QLayoutItem *item = m_pLayout->takeAt(0))
        delete item;  // spacers only; the widgets are not deleted with their items
    m_pMenuBtn->hide();
    // Buttons moved to the menu by an earlier show have the menu as parent and must come back
    // first. Hiding them all means an overflow button counts below only if a slot of
    // updateBtnStatus shows it again.
    for (SSToolButton *b : qAsConst(m_buttons)) {
        if (!b)
            continue;
        b->hide();
        if (b->parentWidget() != this)
            b->setParent(this);
    }

    const int available = width() - 2 * kSideMargin;
    m_pLayout->addStretch(1);
    const int count = m_buttons.size();
    // A place is button plus spacing, 28 pixels. A bar 150 wide has 140 available, so 5 places: 5
    // buttons all fit, while 7 leave 4 in the row, one place for the menu button and 3 in the
    // overflow.
    int places = available / (kSpacing + kButtonWidth);
    if (count > places)
        places -= 1;  // one place for the menu button
    // On a very narrow bar the place given to the menu button can bring the count to -1; the lower
    // bound makes that an empty row.
    const int inRow = std::max(0, std::min(places, count));
    for (int i = 0; i < inRow; ++i) {
        // A null entry still uses up its place, since places are counted by index.
        if (SSToolButton *b = m_buttons.at(i)) {
            m_pLayout->addWidget(b);
            b->show();
        }
    }
    m_overflow.clear();
    for (int i = inRow; i < count && m_buttons.at(i); ++i)
        m_overflow.append(m_buttons.at(i));

    // Must come after m_overflow is filled and before the count below, so that directly connected
    // slots can read overflow() and their show and hide calls are counted.
    emit updateBtnStatus();

    // isHidden reads the button's own flag. isVisible would also depend on whether the ancestors
    // are on screen.
    const int visibleOverflow = int(std::count_if(m_overflow.cbegin(), m_overflow.cend(),
                                                  [](const SSToolButton *b) { return !b->isHidden(); }));
    if (visibleOverflow > 0 && count * (kSpacing + kButtonWidth) > available) {
        m_pLayout->addWidget(m_pMenuBtn);
        m_pMenuBtn->show();
    }
    // Together with the stretch added first, this centres the row.
    m_pLayout->addStretch(1);
    if (visibleOverflow > 0)
        m_pMenu->setBtns(m_overflow, {});
}

void Widget_Video_Controlbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(43, 44, 46));
}

void Widget_Video_Controlbar::resizeEvent(QResizeEvent *event)
{
    applyStayOnTop();
    QFrame::resizeEvent(event);
}

void Widget_Video_Controlbar::applyStayOnTop()
{
    // Only a top-level bar has window flags that mean anything, and setWindowFlags hides a
    // widget: so the hint is set only on a window and only when it changes.
    if (!isWindow())
        return;
    const Qt::WindowFlags flags = windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == m_bStayOnTop)
        return;
    // setWindowFlags hides the window, so a visible bar is shown again, which runs distribute once
    // more.
    const bool wasVisible = isVisible();
    setWindowFlags(m_bStayOnTop ? flags | Qt::WindowStaysOnTopHint : flags & ~Qt::WindowStaysOnTopHint);
    if (wasVisible)
        show();
}

void Widget_Video_Controlbar::keyPressEvent(QKeyEvent *event)
{
    QWidget *owner = parentWidget();
    if (event->key() == Qt::Key_Escape && owner && owner->isFullScreen())
        QCoreApplication::sendEvent(owner, event);
    event->ignore();
}

void Widget_Video_Controlbar::hideEvent(QHideEvent *event)
{
    // Without this the pop-up, a window of its own, could stay on screen after its bar is gone.
    if (!m_pMenu->isHidden())
        m_pMenu->hide();
    QFrame::hideEvent(event);
}

bool Widget_Video_Controlbar::eventFilter(QObject *watched, QEvent *event)
{
    // isVisible is already false when the bar itself is being hidden, so the pop-up closed by
    // hideEvent does not come back here to hide the bar twice or emit the signal.
    if (watched == m_pMenu && event->type() == QEvent::Hide && isVisible()) {
        hide();
        emit controlBarWasHiden();
    }
    return QFrame::eventFilter(watched, event);
}
