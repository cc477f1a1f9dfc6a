/*
 * Runs queued jobs in posting order on the owner's thread, each outside the lock, so a job may
 * itself call post(); one drain() takes everything waiting.
 */
#include "filemanage/JobMailbox.h"

void JobMailbox::post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
}

void JobMailbox::drain()
{
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}
