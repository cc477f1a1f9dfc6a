#include "Common/RecordFile/DiskBudget.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <sys/statvfs.h>

namespace {
std::mutex &registryMutex()
{
    static std::mutex m;
    return m;
}

std::vector<std::weak_ptr<CDiskBudget>> &registry()
{
    static std::vector<std::weak_ptr<CDiskBudget>> r;
    return r;
}
}  // namespace

CDiskBudget::CDiskBudget()
{
    freeBytes = [](const std::string &dir) -> int64_t {
        struct statvfs s {};
        if (::statvfs(dir.c_str(), &s) != 0)
            return 0;
        return int64_t(s.f_bavail) * int64_t(s.f_frsize);
    };
    clockMs = [] {
        return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
    };
}

void CDiskBudget::SetVolume(const std::string &dir, int64_t reserveBytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    if (d != m_dir)
        m_refusals = 0;
    m_dir = d;
    m_reserve = std::max<int64_t>(0, reserveBytes);
    m_measuredAt = -1;
}

std::string CDiskBudget::Dir() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dir;
}

bool CDiskBudget::Covers(const std::string &path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_dir.empty() && path.size() > m_dir.size() && path.compare(0, m_dir.size(), m_dir) == 0 &&
           (m_dir.back() == '/' || path[m_dir.size()] == '/');
}

void CDiskBudget::measureLocked()
{
    m_measured = m_dir.empty() ? 0 : freeBytes(m_dir);
    m_measuredAt = clockMs();
    m_written = 0;
}

void CDiskBudget::measureIfDueLocked()
{
    if (m_measuredAt < 0 || clockMs() - m_measuredAt >= kMeasureMs)
        measureLocked();
}

int64_t CDiskBudget::availableLocked() const
{
    return m_measured - m_written - m_inFlight - m_held - m_reserve - kSlackBytes;
}

bool CDiskBudget::grant(int64_t bytes, int64_t &into)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_dir.empty() || bytes <= 0)
        return true;
    measureIfDueLocked();
    if (availableLocked() < bytes) {
        ++m_refusals;
        return false;
    }
    into += bytes;
    return true;
}

bool CDiskBudget::Take(int64_t bytes)
{
    return grant(bytes, m_inFlight);
}

void CDiskBudget::Spent(int64_t taken)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_dir.empty() || taken <= 0)
        return;
    m_inFlight = std::max<int64_t>(0, m_inFlight - taken);
    m_written += taken;
}

void CDiskBudget::Untake(int64_t taken)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_dir.empty() || taken <= 0)
        return;
    m_inFlight = std::max<int64_t>(0, m_inFlight - taken);
}

bool CDiskBudget::Hold(int64_t bytes)
{
    return grant(bytes, m_held);
}

void CDiskBudget::EndHeld(int64_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (bytes <= 0)
        return;
    m_held = std::max<int64_t>(0, m_held - bytes);
    if (!m_dir.empty())
        m_written += bytes;
}

void CDiskBudget::Measure()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    measureLocked();
}

int64_t CDiskBudget::Available()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_dir.empty())
        return INT64_MAX;
    measureIfDueLocked();
    return availableLocked();
}

int64_t CDiskBudget::Refusals() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refusals;
}

void CDiskBudget::Register(const std::shared_ptr<CDiskBudget> &budget)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    auto &r = registry();
    r.erase(std::remove_if(r.begin(), r.end(), [](const std::weak_ptr<CDiskBudget> &w) { return w.expired(); }),
            r.end());
    r.push_back(budget);
}

void CDiskBudget::Unregister(const CDiskBudget *budget)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    auto &r = registry();
    r.erase(std::remove_if(r.begin(), r.end(),
                           [budget](const std::weak_ptr<CDiskBudget> &w) {
                               const auto b = w.lock();
                               return !b || b.get() == budget;
                           }),
            r.end());
}

std::shared_ptr<CDiskBudget> CDiskBudget::ForPath(const std::string &path)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    for (const auto &w : registry())
        if (const auto b = w.lock())
            if (b->Covers(path))
                return b;
    return nullptr;
}
