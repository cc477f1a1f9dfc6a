#pragma once
// The GUI thread's stack sampled while it stalls: a watchdog thread sees the GUI thread's
// heartbeat (set by a benchmark's stall meter) late by more than a threshold and sends it
// SIGPROF, whose handler records its stack. The benchmark's executable exports its symbols
// (ENABLE_EXPORTS) so that the stacks print with function names.
#include <QtGlobal>

#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace bvbench {

inline qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Samples the GUI thread's stack while it stalls (when a benchmark asks for it). The signal handler only
// fills a fixed buffer; the watchdog waits for it and counts the stack.
class StallTracer
{
public:
    static constexpr int kDepth = 48;
    static std::atomic<qint64> &heartbeatNs()
    {
        static std::atomic<qint64> ns {0};
        return ns;
    }
    explicit StallTracer(int thresholdMs)
        : m_thresholdNs(qint64(thresholdMs) * 1000000), m_gui(pthread_self()), m_guiTid(gettid())
    {
        pthread_getcpuclockid(m_gui, &m_guiClock);
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_handler = &StallTracer::onSignal;
        sa.sa_flags = SA_RESTART;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGPROF, &sa, nullptr);
        heartbeatNs() = steadyNs();
        m_watch = std::thread([this] { watch(); });
    }
    ~StallTracer() { stop(); }
    void stop()
    {
        if (!m_watch.joinable())
            return;
        m_stop = true;
        m_watch.join();
        signal(SIGPROF, SIG_IGN);
    }
    // The stacks seen most often, by function names, most frequent first.
    void print(const char *caseName) const
    {
        std::vector<std::pair<int, const std::vector<void *> *>> order;
        int total = 0;
        for (const auto &e : m_stacks) {
            order.emplace_back(e.second, &e.first);
            total += e.second;
        }
        std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        std::printf("stall trace %s: %d samples in %d stalls over %lld ms\n", caseName, total, m_stalls,
                    static_cast<long long>(m_thresholdNs / 1000000));
        for (const std::string &line : m_stallLines)
            std::printf("  %s\n", line.c_str());
        for (const auto &k : m_kernelStacks)
            std::printf("  %d samples waiting in the kernel: %s\n", k.second, k.first.c_str());
        for (size_t i = 0; i < order.size() && i < 8; ++i) {
            std::printf("  %d samples:\n", order[i].first);
            const std::vector<void *> &stack = *order[i].second;
            char **names = backtrace_symbols(stack.data(), int(stack.size()));
            for (size_t k = 0; k < stack.size() && names; ++k)
                std::printf("    %s\n", demangled(names[k]).c_str());
            std::free(names);
        }
        std::fflush(stdout);
    }

private:
    static std::string demangled(const char *line)
    {
        // "file(mangled+0x12) [addr]"
        const char *open = std::strchr(line, '(');
        const char *plus = open ? std::strchr(open, '+') : nullptr;
        if (!open || !plus || plus == open + 1)
            return line;
        const std::string mangled(open + 1, plus);
        int status = 0;
        char *name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
        std::string out = status == 0 && name ? std::string(name) : mangled;
        std::free(name);
        return out.substr(0, 160);
    }
    // The GUI thread's kernel stack (readable by root only; empty otherwise).
    std::string kernelStack() const
    {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%d/stack", int(m_guiTid));
        FILE *f = std::fopen(path, "r");
        if (!f)
            return {};
        char buf[2048] = {};
        const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        std::string out(buf, n);
        for (char &c : out)
            if (c == '\n')
                c = ' ';
        return out;
    }
    static void onSignal(int)
    {
        s_depth = backtrace(s_frames, kDepth);
        s_ready.store(true, std::memory_order_release);
    }
    // CPU time the GUI thread has used, read from this thread.
    qint64 guiCpuNs() const
    {
        timespec ts {};
        return clock_gettime(m_guiClock, &ts) == 0 ? qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec : 0;
    }
    // The GUI thread's scheduler state: 'R' running or runnable, 'S' sleeping, 'D' waiting.
    char guiState() const
    {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", int(m_guiTid));
        FILE *f = std::fopen(path, "r");
        if (!f)
            return '?';
        char buf[256] = {};
        const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        const char *close = n ? std::strrchr(buf, ')') : nullptr;
        return close && close[1] == ' ' ? close[2] : '?';
    }
    void watch()
    {
        bool inStall = false;
        qint64 cpuBefore = guiCpuNs();
        qint64 stallStartNs = 0;
        std::map<char, int> states;
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const qint64 beat = heartbeatNs().load();
            const bool late = steadyNs() - beat > m_thresholdNs;
            if (late && !inStall) {
                ++m_stalls;
                stallStartNs = beat;
                states.clear();
            }
            if (!late && inStall) {
                // The stall ended at this beat: how much of it the GUI thread spent on a CPU.
                std::string st;
                for (const auto &e : states)
                    st += std::string(1, e.first) + "=" + std::to_string(e.second) + " ";
                m_stallLines.push_back("stall " + std::to_string((beat - stallStartNs) / 1000000) + " ms, GUI thread on CPU " +
                                       std::to_string((guiCpuNs() - cpuBefore) / 1000000) + " ms, states " + st);
            }
            inStall = late;
            if (!late) {
                cpuBefore = guiCpuNs();
                continue;
            }
            const char state = guiState();
            ++states[state];
            if (state == 'D')
                ++m_kernelStacks[kernelStack()];
            s_ready = false;
            pthread_kill(m_gui, SIGPROF);
            const qint64 until = steadyNs() + 50000000;
            while (!s_ready.load(std::memory_order_acquire) && steadyNs() < until)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            if (!s_ready)
                continue;
            // Frame 0 is the handler, 1 the signal trampoline.
            std::vector<void *> stack(s_frames + std::min(2, s_depth), s_frames + s_depth);
            ++m_stacks[stack];
        }
    }

    static inline void *s_frames[kDepth];
    static inline int s_depth = 0;
    static inline std::atomic<bool> s_ready {false};
    const qint64 m_thresholdNs;
    const pthread_t m_gui;
    const pid_t m_guiTid;
    clockid_t m_guiClock = CLOCK_THREAD_CPUTIME_ID;
    std::vector<std::string> m_stallLines;
    std::atomic<bool> m_stop {false};
    std::map<std::vector<void *>, int> m_stacks;
    std::map<std::string, int> m_kernelStacks;
    int m_stalls = 0;
    std::thread m_watch;
};

}  // namespace bvbench
