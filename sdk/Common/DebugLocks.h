#pragma once
// Debug checks of the libraries' threading rules. With BV_DEBUG_LOCKS defined (debug
// builds, and the build the tests run in) a violation prints what happened and aborts;
// without it every check compiles to nothing.
//
// - RankedMutex: a mutex with a rank. A thread takes mutexes in rising rank order only;
//   taking one whose rank is not above every rank it already holds is a lock-order fault.
// - Callback marks: a library sets a mark on the calling thread around every callback it
//   makes (CallbackScope). Its entries that would deadlock when called from there (a stop
//   that waits for the very thread the callback runs on) check the mark first.
#include <mutex>

#if !defined(NDEBUG) && !defined(BV_DEBUG_LOCKS)
#define BV_DEBUG_LOCKS 1
#endif

namespace bvcommon {

enum class Sdk : int { Net = 0, Play = 1, Count = 2 };

[[noreturn]] void threadRuleViolated(const char* message, const char* detail);

#ifdef BV_DEBUG_LOCKS
void rankBeforeLock(int rank, const char* name);
void rankAfterUnlock(int rank);
void callbackEnter(Sdk sdk, const void* owner);
void callbackLeave(Sdk sdk);
// True when this thread runs inside a callback of that library for that owner
// (owner null: for any owner).
bool insideCallback(Sdk sdk, const void* owner);
#endif

class RankedMutex
{
public:
    RankedMutex(int rank, const char* name) : m_rank(rank), m_name(name) {}
    RankedMutex(const RankedMutex&) = delete;
    RankedMutex& operator=(const RankedMutex&) = delete;

    void lock()
    {
#ifdef BV_DEBUG_LOCKS
        rankBeforeLock(m_rank, m_name);
#endif
        m_mutex.lock();
    }
    bool try_lock()
    {
        // A try never blocks, so it cannot close a cycle; it still counts as held.
        if (!m_mutex.try_lock())
            return false;
#ifdef BV_DEBUG_LOCKS
        rankBeforeLock(-1, m_name);
#endif
        return true;
    }
    void unlock()
    {
#ifdef BV_DEBUG_LOCKS
        rankAfterUnlock(m_rank);
#endif
        m_mutex.unlock();
    }
    int rank() const { return m_rank; }

private:
    std::mutex m_mutex;
    const int m_rank;
    const char* const m_name;
};

// Marks the current thread as inside a callback of `sdk` made for `owner`.
class CallbackScope
{
public:
    CallbackScope(Sdk sdk, const void* owner)
#ifdef BV_DEBUG_LOCKS
        : m_sdk(sdk)
    {
        callbackEnter(sdk, owner);
    }
    ~CallbackScope() { callbackLeave(m_sdk); }

private:
    Sdk m_sdk;
#else
    {
        (void)sdk;
        (void)owner;
    }
#endif
public:
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
};

}  // namespace bvcommon

// An exported entry that would deadlock when called from a callback of its own library
// for the same owner.
#ifdef BV_DEBUG_LOCKS
#define BV_ASSERT_NOT_IN_CALLBACK(sdk, owner, entry)                                           \
    do {                                                                                       \
        if (::bvcommon::insideCallback((sdk), (owner)))                                        \
            ::bvcommon::threadRuleViolated("called from inside one of its own callbacks, "     \
                                           "where it would wait for the calling thread",       \
                                           (entry));                                           \
    } while (0)
#else
#define BV_ASSERT_NOT_IN_CALLBACK(sdk, owner, entry) \
    do {                                             \
    } while (0)
#endif
