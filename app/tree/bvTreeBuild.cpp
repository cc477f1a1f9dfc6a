#include "tree/bvTreeBuild.h"

#include <QElapsedTimer>

// The next slice waits for a timer, not a posted event: one dispatch of posted events runs
// everything posted before it (a page's opening, its deferred shows and layouts), so a slice
// posted among them added its time to theirs in one stall; a due timer runs in a dispatch of
// its own, after the timers that were due before it.
bvTreeBuild::bvTreeBuild(QObject *parent) : QObject(parent)
{
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, &bvTreeBuild::runSlice);
}

void bvTreeBuild::add(std::function<bool()> step)
{
    m_steps.push_back({std::move(step), false});
    schedule();
}

void bvTreeBuild::addAlone(std::function<bool()> step)
{
    m_steps.push_back({std::move(step), true});
    schedule();
}

void bvTreeBuild::schedule()
{
    if (!m_next.isActive() && !m_steps.empty())
        m_next.start();
}

void bvTreeBuild::runSlice()
{
    ++m_slices;
    QElapsedTimer t;
    t.start();
    bool ranOne = false;
    while (!m_steps.empty() && t.elapsed() < kSliceMs) {
        const bool alone = m_steps.front().alone;
        if (alone && ranOne)
            break;  // it waits for a slice of its own
        ranOne = true;
        // A step may queue further steps (a deque keeps references to its elements valid on
        // push_back); it is taken off only once it says it is finished.
        if (m_steps.front().run())
            m_steps.pop_front();
        if (alone)
            break;
    }
    m_longest = qMax(m_longest, t.elapsed());
    schedule();
}

void bvTreeBuild::finishNow()
{
    while (!m_steps.empty()) {
        if (m_steps.front().run())
            m_steps.pop_front();
    }
}
