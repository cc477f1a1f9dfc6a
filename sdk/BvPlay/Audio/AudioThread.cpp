#include "AudioThread.h"

#include "Common/TsanAnnotations.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <memory>
#include <mutex>

namespace {

std::mutex g_mutex;
QThread* g_thread = nullptr;
QObject* g_context = nullptr;  // lives on the audio thread; queued calls run in its loop

bool ensureThreadLocked()
{
    if (g_thread)
        return true;
    // Qt Multimedia's back ends need an application object; without one there is no device.
    if (!QCoreApplication::instance())
        return false;
    g_thread = new QThread;
    g_thread->setObjectName(QStringLiteral("bvplay-audio"));
    g_context = new QObject;
    g_context->moveToThread(g_thread);
    g_thread->start();
    return true;
}

}  // namespace

namespace bvplay {

bool runOnAudioThread(const std::function<void()>& fn)
{
    QObject* context;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!ensureThreadLocked())
            return false;
        if (QThread::currentThread() == g_thread) {
            fn();
            return true;
        }
        context = g_context;
    }
    // Qt's blocking call is ordered by locks TSan cannot see: the hand-over is annotated both
    // ways (what the caller prepared, what fn wrote for the caller).
    int token = 0;
    bvcommon::handOverRelease(&token);
    const bool ok = QMetaObject::invokeMethod(
        context,
        [&fn, &token] {
            bvcommon::handOverAcquire(&token);
            fn();
            bvcommon::handOverRelease(&token);
        },
        Qt::BlockingQueuedConnection);
    bvcommon::handOverAcquire(&token);
    return ok;
}

bool postToAudioThread(std::function<void()> fn)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!ensureThreadLocked())
        return false;
    auto call = std::make_shared<std::function<void()>>(std::move(fn));
    bvcommon::handOverRelease(call.get());
    return QMetaObject::invokeMethod(
        g_context,
        [call] {
            bvcommon::handOverAcquire(call.get());
            (*call)();
        },
        Qt::QueuedConnection);
}

void stopAudioThread()
{
    QThread* thread;
    QObject* context;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        thread = g_thread;
        context = g_context;
        g_thread = nullptr;
        g_context = nullptr;
    }
    if (!thread)
        return;
    thread->quit();
    thread->wait();
    // The loop has ended: nothing runs on the context any more.
    delete context;
    delete thread;
}

}  // namespace bvplay
