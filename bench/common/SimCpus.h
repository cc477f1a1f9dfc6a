#pragma once
// Where a benchmark's simulator runs: on CPUs of its own, apart from the client's, so that the
// simulator's sealing does not take the client's share. BV_BENCH_SIM_CPUS=<list> ("8,9" or
// "8-10") names them; by default, when this process may use 4 CPUs or more, the simulator gets
// the last half of them and the client (this process, all its threads) the first half; with
// fewer, both share them. The simulator's processes inherit the CPUs of the thread that starts
// them, so `startOnSimCpus` pins the calling thread to the simulator's CPUs for the start only.
#include <sched.h>

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bvbench {

class SimCpus
{
public:
    SimCpus()
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) != 0)
            return;
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set))
                m_all.push_back(c);
        if (const char *env = std::getenv("BV_BENCH_SIM_CPUS"); env && *env) {
            m_sim = parseList(env);
            for (int c : m_all)
                if (!contains(m_sim, c))
                    m_client.push_back(c);
            if (m_client.empty())
                m_client = m_all;
        } else if (m_all.size() >= 4) {
            // The client's three threads (receive, opener, writer) get the larger half of an odd count.
            const size_t clientCount = (m_all.size() + 1) / 2;
            m_client.assign(m_all.begin(), m_all.begin() + long(clientCount));
            m_sim.assign(m_all.begin() + long(clientCount), m_all.end());
        }
        if (m_sim.empty() || m_client.empty()) {
            m_sim.clear();
            m_client = m_all;
        }
    }

    bool apart() const { return !m_sim.empty(); }

    // Pins every thread of this process to the client's CPUs (new threads inherit it).
    void pinClient() const
    {
        if (!apart())
            return;
        const cpu_set_t set = toSet(m_client);
        if (DIR *d = opendir("/proc/self/task")) {
            while (const dirent *e = readdir(d)) {
                const int tid = std::atoi(e->d_name);
                if (tid > 0)
                    sched_setaffinity(tid, sizeof set, &set);
            }
            closedir(d);
        }
    }

    // Runs `start` (which forks the simulator) with the calling thread on the simulator's CPUs,
    // then puts the whole process back on the client's.
    template <typename Start> bool startOnSimCpus(Start &&start) const
    {
        if (!apart())
            return start();
        const cpu_set_t set = toSet(m_sim);
        sched_setaffinity(0, sizeof set, &set);
        const bool ok = start();
        pinClient();
        return ok;
    }

    // "client CPUs 6,7,8, simulator CPUs 9,10" or "client and simulator share CPUs 6,7,8"
    std::string describe() const
    {
        if (!apart())
            return "client and simulator share CPUs " + join(m_all);
        return "client CPUs " + join(m_client) + ", simulator CPUs " + join(m_sim);
    }

private:
    static bool contains(const std::vector<int> &v, int c)
    {
        for (int x : v)
            if (x == c)
                return true;
        return false;
    }
    static std::vector<int> parseList(const char *text)
    {
        std::vector<int> out;
        const char *p = text;
        while (*p) {
            char *end = nullptr;
            const long lo = std::strtol(p, &end, 10);
            if (end == p)
                break;
            long hi = lo;
            p = end;
            if (*p == '-') {
                hi = std::strtol(p + 1, &end, 10);
                p = end;
            }
            for (long c = lo; c <= hi && c < CPU_SETSIZE; ++c)
                if (c >= 0 && !contains(out, int(c)))
                    out.push_back(int(c));
            if (*p != ',')
                break;
            ++p;
        }
        return out;
    }
    static cpu_set_t toSet(const std::vector<int> &cpus)
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int c : cpus)
            CPU_SET(c, &set);
        return set;
    }
    static std::string join(const std::vector<int> &cpus)
    {
        std::string s;
        for (int c : cpus)
            s += (s.empty() ? "" : ",") + std::to_string(c);
        return s;
    }

    std::vector<int> m_all, m_client, m_sim;
};

}  // namespace bvbench
