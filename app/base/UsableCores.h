#pragma once
// The processors this process may run on (its affinity mask: taskset, a container's cpuset),
// for the modules above base, which do not reach the device libraries' headers. Qt's
// QThread::idealThreadCount() counts every processor of the machine, so a pool sized from it
// on a process held to two of them starts more CPU-bound threads than it can run, or, halved,
// one where two could run.
namespace BvCores {
int usable();
}  // namespace BvCores
