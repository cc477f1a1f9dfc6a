#include "SdkEvent.h"

#include <sched.h>
#include <sys/time.h>

#include <cerrno>

CSdkEvent::~CSdkEvent()
{
    Destroy();
}

void CSdkEvent::Init(bool manualReset, bool initiallySignalled)
{
    if (m_inited)
        return;
    pthread_mutex_init(&m_mutex, nullptr);
    pthread_cond_init(&m_cond, nullptr);
    m_manualReset = manualReset;
    m_signalled = initiallySignalled;
    m_inited = true;
}

int CSdkEvent::Set()
{
    if (!m_inited)
        return -1;
    pthread_mutex_lock(&m_mutex);
    m_signalled = true;
    if (m_manualReset)
        pthread_cond_broadcast(&m_cond);
    else
        pthread_cond_signal(&m_cond);
    return pthread_mutex_unlock(&m_mutex);
}

void CSdkEvent::Reset()
{
    if (!m_inited)
        return;
    pthread_mutex_lock(&m_mutex);
    m_signalled = false;
    pthread_mutex_unlock(&m_mutex);
}

bool CSdkEvent::Wait(uint32_t ms)
{
    if (!m_inited)
        return false;
    pthread_mutex_lock(&m_mutex);
    ++m_waiters;
    bool ok = true;
    if (ms == kInfinite) {
        while (!m_signalled) {
            if (pthread_cond_wait(&m_cond, &m_mutex) != 0) {
                ok = false;
                break;
            }
        }
    } else if (ms != 0) {
        timeval now {};
        gettimeofday(&now, nullptr);
        const long long usec = (ms % 1000) * 1000LL + now.tv_usec;
        timespec deadline {};
        deadline.tv_sec = now.tv_sec + ms / 1000 + usec / 1000000;
        // Whole milliseconds, as the deadline has always been computed.
        deadline.tv_nsec = static_cast<long>((usec / 1000 % 1000) * 1000000);
        while (!m_signalled) {
            const int rc = pthread_cond_timedwait(&m_cond, &m_mutex, &deadline);
            if (rc != 0 && rc != EINTR) {
                ok = false;
                break;
            }
        }
    }
    bool result = false;
    if (ok && m_signalled) {
        result = true;
        if (!m_manualReset)
            m_signalled = false;
    }
    --m_waiters;
    pthread_mutex_unlock(&m_mutex);
    return result;
}

void CSdkEvent::Destroy()
{
    if (!m_inited)
        return;
    pthread_mutex_lock(&m_mutex);
    const bool signalled = m_signalled;
    pthread_mutex_unlock(&m_mutex);
    if (!signalled) {
        // Manual or not, every waiter must leave before the primitives go.
        pthread_mutex_lock(&m_mutex);
        m_signalled = true;
        pthread_cond_broadcast(&m_cond);
        pthread_mutex_unlock(&m_mutex);
    }
    m_inited = false;
    // A waiter released above may still be returning from the wait: the primitives go
    // only once every waiter has left Wait (it leaves under the mutex).
    for (;;) {
        pthread_mutex_lock(&m_mutex);
        const int waiters = m_waiters;
        if (waiters > 0) {
            // An automatic-reset wake may have been taken by another waiter: wake all again.
            m_signalled = true;
            pthread_cond_broadcast(&m_cond);
        }
        pthread_mutex_unlock(&m_mutex);
        if (waiters == 0)
            break;
        sched_yield();
    }
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
}
