#include "tree/bvTreeBuild.h"

#include <QElapsedTimer>
#include <QTimer>

void bvTreeBuild::add(std::function<bool()> step)
{
    m_steps.push_back(std::move(step));
    schedule();
}

void bvTreeBuild::schedule()
{
    if (m_scheduled || m_steps.empty())
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &bvTreeBuild::runSlice);
}

void bvTreeBuild::runSlice()
{
    m_scheduled = false;
    QElapsedTimer t;
    t.start();
    while (!m_steps.empty() && t.elapsed() < kSliceMs) {
        // A step may queue further steps (a deque keeps references to its elements valid on
        // push_back); it is taken off only once it says it is finished.
        if (m_steps.front()())
            m_steps.pop_front();
    }
    m_longest = qMax(m_longest, t.elapsed());
    schedule();
}

void bvTreeBuild::finishNow()
{
    while (!m_steps.empty()) {
        if (m_steps.front()())
            m_steps.pop_front();
    }
}
