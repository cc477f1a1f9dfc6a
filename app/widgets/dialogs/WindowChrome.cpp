#include "widgets/dialogs/WindowChrome.h"

#include "widgets/dialogs/Dialog_TitleBar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {
const char kChromeName[] = "bv_window_chrome";
}  // namespace

WindowChrome::WindowChrome(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QLatin1String(kChromeName));
    m_bar = new Dialog_TitleBar(0, window);
    m_bar->setTitle(window->windowTitle());
    m_bar->setMaxOrMinxBtnEnable(window->minimumSize() != window->maximumSize());
    connect(m_bar, &Dialog_TitleBar::closeRequest, window, &QWidget::close);
    connect(m_bar, &Dialog_TitleBar::moveWindowRequest, window, [this, window](QPoint delta) {
        if (m_restore.isNull())
            window->move(window->pos() + delta);
    });
    // By geometry, as the dialog frame does: without a window manager a maximise request of the
    // window system changes nothing.
    connect(m_bar, &Dialog_TitleBar::maxOrRestoredRequest, window, [this, window](bool maximize) {
        if (maximize) {
            m_restore = window->geometry();
            QScreen *screen = window->windowHandle() ? window->windowHandle()->screen() : QGuiApplication::primaryScreen();
            if (screen)
                window->setGeometry(screen->availableGeometry());
        } else if (!m_restore.isNull()) {
            window->setGeometry(m_restore);
            m_restore = QRect();
        }
    });
    window->installEventFilter(this);
}

WindowChrome *WindowChrome::install(QWidget *window)
{
    if (!window)
        return nullptr;
    if (WindowChrome *old = of(window))
        return old;
    const bool fixedHeight = window->minimumHeight() == window->maximumHeight();
    window->setWindowFlags(window->windowFlags() | Qt::Window | Qt::FramelessWindowHint);
    auto *chrome = new WindowChrome(window);
    const int bar = chrome->m_bar->height();
    const QMargins m = window->contentsMargins();
    window->setContentsMargins(m.left(), m.top() + bar, m.right(), m.bottom());
    if (fixedHeight)
        window->setFixedHeight(window->maximumHeight() + bar);
    else
        window->resize(window->width(), window->height() + bar);
    chrome->layBar();
    return chrome;
}

WindowChrome *WindowChrome::of(const QWidget *window)
{
    return window ? window->findChild<WindowChrome *>(QLatin1String(kChromeName), Qt::FindDirectChildrenOnly) : nullptr;
}

void WindowChrome::placeOver(QWidget *window, const QWidget *over)
{
    if (!window)
        return;
    const QWidget *top = over ? over->window() : nullptr;
    QScreen *screen = nullptr;
    if (top && top->windowHandle())
        screen = top->windowHandle()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect around = top && top->isVisible() ? top->frameGeometry() : area;
    // Its frame is not known before it is first shown; the client's own frame adds nothing.
    QRect r(QPoint(0, 0), window->frameGeometry().size().expandedTo(window->size()));
    r.moveCenter(around.center());
    if (area.isValid()) {
        // A window larger than the screen starts at its top-left corner, the title bar on screen.
        r.moveRight(qMin(r.right(), area.right()));
        r.moveBottom(qMin(r.bottom(), area.bottom()));
        r.moveLeft(qMax(r.left(), area.left()));
        r.moveTop(qMax(r.top(), area.top()));
    }
    window->move(r.topLeft());
}

void WindowChrome::layBar()
{
    if (m_window)
        m_bar->setGeometry(0, 0, m_window->width(), m_bar->height());
    m_bar->raise();
}

bool WindowChrome::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
            layBar();
            break;
        case QEvent::WindowTitleChange:
            m_bar->setTitle(m_window->windowTitle());
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
