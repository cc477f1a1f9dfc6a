#pragma once
// A value created on first use under its own mutex and deleted by a process-exit handler;
// afterwards get() returns null instead of touching freed memory.
#include <atomic>
#include <cstdlib>
#include <mutex>

template <typename T, typename Tag>
class ProcessValue
{
public:
    enum State { NotCreated = 0, Created = -1, Destroyed = -2 };

    template <typename Make>
    static T *get(Make make)
    {
        if (s_state.load(std::memory_order_acquire) == Created)
            return s_value;
        std::lock_guard<std::mutex> lock(mutex());
        const int state = s_state.load(std::memory_order_acquire);
        if (state == Destroyed)
            return nullptr;
        if (state == NotCreated) {
            s_value = make();
            std::atexit(&ProcessValue::destroy);
            s_state.store(Created, std::memory_order_release);
        }
        return s_value;
    }

    static T *get() { return get([] { return new T(); }); }
    static int state() { return s_state.load(); }

private:
    static void destroy()
    {
        s_state.store(Destroyed, std::memory_order_release);
        delete s_value;
        s_value = nullptr;
    }
    static std::mutex &mutex()
    {
        // Leaked on purpose: it must outlive every static destructor that might still ask.
        static std::mutex *m = new std::mutex;
        return *m;
    }

    static inline T *s_value = nullptr;
    static inline std::atomic<int> s_state{NotCreated};
};
