#pragma once
// How many cores this process may run on: the CPUs of its affinity mask (taskset, a
// container's cpuset), not every core of the machine. A pool or gate sized for the machine
// while the process is held to a few of its cores lets many more CPU-bound steps run than
// there are cores, and the GUI thread then waits its turn behind all of them.
#include <thread>

#include <sched.h>

namespace bvcommon {

inline int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return n;
    }
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? static_cast<int>(machine) : 1;
}

}  // namespace bvcommon
