#pragma once
// The GUI-thread waits and the stall meter of the benchmarks that drive widgets: the event
// loop runs while they wait, so queued deliveries and paints happen as in the client.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace bvbench {

inline void spin(int ms)
{
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

// Runs the event loop in slices until `cond` holds or the time is up; answers `cond`.
template <typename Cond>
bool spinUntil(Cond cond, int timeoutMs, int sliceMs = 2)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < timeoutMs)
        spin(sliceMs);
    return cond();
}

// The longest gap between two turns of a 1-ms timer on the GUI thread.
class Stalls : public QObject
{
public:
    Stalls()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_worst = std::max(m_worst, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_timer.start();
    }
    double worstMs() const { return double(m_worst) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};

}  // namespace bvbench
