#pragma once
// The GUI thread's longest event: every event the GUI thread handles is timed, also those of
// nested event loops, each for its own part only (the events handled inside it and the time a
// nested loop slept waiting for them are taken out of it, since the thread was free then).
// A heartbeat timer misses an event handled inside a nested loop that the benchmark itself
// runs (a wait, a login call that spins); this meter does not.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include "StallTracer.h"

#include <vector>

namespace bvbench {

class EventTimedApp : public QApplication
{
public:
    EventTimedApp(int &argc, char **argv) : QApplication(argc, argv)
    {
        m_clock.start();
        if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance(thread())) {
            connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] { m_blockedAt = m_clock.nsecsElapsed(); });
            connect(d, &QAbstractEventDispatcher::awake, this, [this] {
                if (m_blockedAt < 0)
                    return;
                const qint64 slept = m_clock.nsecsElapsed() - m_blockedAt;
                m_blockedAt = -1;
                if (!m_open.empty())
                    m_open.back().excludedNs += slept;
            });
        }
    }
    static EventTimedApp *self() { return static_cast<EventTimedApp *>(QCoreApplication::instance()); }

    bool notify(QObject *receiver, QEvent *e) override
    {
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, e);
        if (m_beats)
            StallTracer::heartbeatNs() = steadyNs();
        m_open.push_back({m_clock.nsecsElapsed(), 0});
        const int type = int(e->type());
        // Names are read before the event: a receiver may delete itself in it (a single-shot
        // timer does), and its parent with it.
        const char *cls = receiver ? receiver->metaObject()->className() : "?";
        // A timer or a bare object tells little: its parent tells whose it is.
        const QObject *owner = receiver ? receiver->parent() : nullptr;
        const char *ownerCls = owner ? owner->metaObject()->className() : nullptr;
        const QString name = receiver ? receiver->objectName() : QString();
        const bool r = QApplication::notify(receiver, e);
        if (m_beats)
            StallTracer::heartbeatNs() = steadyNs();
        const Open o = m_open.back();
        m_open.pop_back();
        const qint64 total = m_clock.nsecsElapsed() - o.startNs;
        if (!m_open.empty())
            m_open.back().excludedNs += total;
        const qint64 own = total - o.excludedNs;
        ++m_events;
        if (own > m_slowestNs) {
            m_slowestNs = own;
            m_slowestType = type;
            m_slowestClass = cls;
            if (ownerCls)
                m_slowestClass += QByteArray(" of ") + ownerCls;
            if (!name.isEmpty())
                m_slowestClass += " \"" + name.toUtf8() + '"';
        }
        return r;
    }
    // Event boundaries beat the stall tracer's heartbeat: it samples the stack of any event
    // (its own part) that runs longer than its threshold.
    void beatTracer(bool on) { m_beats = on; }
    void reset()
    {
        m_slowestNs = 0;
        m_slowestType = 0;
        m_slowestClass.clear();
        m_events = 0;
    }
    double slowestMs() const { return double(m_slowestNs) / 1e6; }
    int slowestType() const { return m_slowestType; }
    const QByteArray &slowestClass() const { return m_slowestClass; }
    qint64 events() const { return m_events; }

private:
    struct Open
    {
        qint64 startNs;
        qint64 excludedNs;
    };
    QElapsedTimer m_clock;
    std::vector<Open> m_open;
    qint64 m_blockedAt = -1;
    qint64 m_slowestNs = 0;
    int m_slowestType = 0;
    QByteArray m_slowestClass;
    qint64 m_events = 0;
    bool m_beats = false;
};

}  // namespace bvbench
