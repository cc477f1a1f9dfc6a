#pragma once
// The wait of the picture and tag searches: one wait at a time, a single-shot time-out that
// shows toast 1224 when the wait is still running and then ends it, and an end that closes the
// waiting dialog (when one is shown) and says whether a wait was running.
#include "videowindow/PlaybackEnv.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QPointer>
#include <QTimer>

namespace PlaybackWait {

// `stop` is the page's own end of the wait.
template <class Page>
QTimer *newTimer(Page *page, int ms, const bool &waiting, void (Page::*stop)())
{
    auto *timer = new QTimer(page);
    timer->setSingleShot(true);
    timer->setInterval(ms);
    QObject::connect(timer, &QTimer::timeout, page, [page, &waiting, stop] {
        if (waiting)
            PlaybackEnv::toast(1224);
        (page->*stop)();
    });
    return timer;
}

// False when a wait is already running (nothing changes then).
inline bool begin(bool &waiting, QTimer *timer)
{
    if (waiting)
        return false;
    waiting = true;
    timer->start();
    return true;
}

// True when a wait was running.
inline bool end(bool &waiting, QTimer *timer, QPointer<WaitingDialog> &dialog)
{
    timer->stop();
    const bool was = waiting;
    waiting = false;
    if (dialog) {
        dialog->dismiss();
        dialog = nullptr;
    }
    return was;
}

}  // namespace PlaybackWait
