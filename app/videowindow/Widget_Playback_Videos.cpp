#include "videowindow/Widget_Playback_Videos.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStackedWidget>

#include <algorithm>

Widget_Playback_Videos::Widget_Playback_Videos(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Playback_Videos"));
    setFocusPolicy(Qt::StrongFocus);
}

void Widget_Playback_Videos::doFullscreen()
{
    if (!m_bFull) {
        // A wall with no home to come back to stays where it is.
        if (!parentWidget())
            return;
        auto *stack = qobject_cast<QStackedWidget *>(parentWidget());
        m_homeParent = parentWidget();
        m_homeIndex = stack ? stack->indexOf(this) : -1;
        const QRect screen =
            (m_homeParent && m_homeParent->screen() ? m_homeParent->screen() : QGuiApplication::primaryScreen())
                ->geometry();
        QWidget *home = m_homeParent ? m_homeParent->window() : nullptr;
        setParent(nullptr);
        if (m_hideHomeWindow && home && home != this) {
            m_hiddenWindow = home;
            home->hide();
        }
        // A plain full-screen window on the screen that shows the page, not one that bypasses
        // the window manager: Escape must reach it, as on the live wall.
        setWindowFlags(Qt::Window);
        setGeometry(screen);
        showFullScreen();
        activateWindow();
        raise();
        setFocus();
        m_bFull = true;
        return;
    }
    m_bFull = false;
    setWindowFlags(Qt::SubWindow);
    if (auto *stack = qobject_cast<QStackedWidget *>(m_homeParent.data())) {
        stack->insertWidget(std::max(m_homeIndex, 0), this);
        stack->setCurrentWidget(this);
    } else if (m_homeParent) {
        setParent(m_homeParent);
    }
    showNormal();
    if (QWidget *home = m_hiddenWindow.data()) {
        m_hiddenWindow = nullptr;
        home->show();
    }
    emit exitFullscreen();
}

void Widget_Playback_Videos::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        emit contextMenuAsked(mapToGlobal(event->pos()) + QPoint(2, 2));
    QWidget::mouseReleaseEvent(event);
}

void Widget_Playback_Videos::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        doFullscreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The full-screen wall is never closed on its own: Escape or the button bring it home. Outside
// full screen the wall is a child of its page, never a window a user could close, so there is
// no close to confirm.
void Widget_Playback_Videos::closeEvent(QCloseEvent *event)
{
    if (m_bFull) {
        event->ignore();
        emit closeRefused();
        return;
    }
    QWidget::closeEvent(event);
}
