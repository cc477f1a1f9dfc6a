#pragma once
// Hand-over annotations for ThreadSanitizer. Qt 5 is not instrumented: an event or queued call
// posted on one thread and taken on another is ordered by Qt's own futex-based locks, which
// TSan cannot see. The posting thread calls handOverRelease(x) right before it gives the event
// (or call) to Qt, and the taking thread calls handOverAcquire(x) before it touches anything
// the poster wrote, with the same x (the event, or the object the call is for). Without TSan
// both compile to nothing. No dependencies, so any of our libraries can include it.

#if defined(__SANITIZE_THREAD__)
#define BV_TSAN_ENABLED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define BV_TSAN_ENABLED 1
#endif
#endif

#if defined(BV_TSAN_ENABLED)
extern "C" {
void __tsan_acquire(void* addr);
void __tsan_release(void* addr);
}
#endif

namespace bvcommon {

inline void handOverRelease([[maybe_unused]] const void* key)
{
#if defined(BV_TSAN_ENABLED)
    __tsan_release(const_cast<void*>(key));
#endif
}

inline void handOverAcquire([[maybe_unused]] const void* key)
{
#if defined(BV_TSAN_ENABLED)
    __tsan_acquire(const_cast<void*>(key));
#endif
}

}  // namespace bvcommon
