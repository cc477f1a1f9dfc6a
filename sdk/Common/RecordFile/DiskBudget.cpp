/*
 * Rations a volume's free space among its writers, so that bytes granted but not yet written are
 * not granted twice. Callers obtain bytes through Take, Reserve or Hold, which share grant, and
 * settle them with Spent, Untake or EndHeld; between measurements of the volume these counts
 * correct the last figure. A budget without a folder grants everything. Each budget's counts are
 * guarded by m_mutex, while a global registry of weak pointers finds the budget for a path.
 * ForPath takes a budget's lock inside the registry lock, so taking them in the opposite order
 * could deadlock.
 */
#include "Common/RecordFile/DiskBudget.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <sys/statvfs.h>

namespace {
// Never destroyed: budgets that statics own (the recording service's) unregister at exit, after
// a registry made later than they were would already be gone.
std::mutex &registryMutex()
{
    static auto *m = new std::mutex;
    return *m;
}

std::vector<std::weak_ptr<CDiskBudget>> &registry()
{
    static auto *r = new std::vector<std::weak_ptr<CDiskBudget>>;
    return *r;
}
}  // namespace

CDiskBudget::CDiskBudget()
{
    // Runs with m_mutex held, as clockMs does, so neither may call back into the budget. A failed
    // query counts as no free space, which makes grants fail rather than pass.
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
    // Refusals and write rate describe one volume, so they restart only when the folder changes;
    // bytes in flight or held stay counted.
    if (d != m_dir) {
        m_refusals = 0;
        m_spanFrom = -1;
        m_spanBytes = 0;
        m_lastRate = 0;
    }
    m_dir = d;
    m_reserve = std::max<int64_t>(0, reserveBytes);
    // Makes the next grant or query measure afresh.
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
    // The character behind the folder must be a separator: "/rec" covers "/rec/a.avi" but not
    // "/recs/a.avi". The root folder already ends in one.
    return !m_dir.empty() && path.size() > m_dir.size() && path.compare(0, m_dir.size(), m_dir) == 0 &&
           (m_dir.back() == '/' || path[m_dir.size()] == '/');
}

void CDiskBudget::measureLocked()
{
    m_measured = m_dir.empty() ? 0 : freeBytes(m_dir);
    m_measuredAt = clockMs();
    // The new figure already reflects these written bytes. m_inFlight and m_held are kept, because
    // their bytes may not be on the disk yet.
    m_written = 0;
    m_granted = 0;
}

void CDiskBudget::measureIfDueLocked(int64_t now)
{
    if (m_measuredAt < 0 || now - m_measuredAt >= kMeasureMs)
        measureLocked();
}

int64_t CDiskBudget::availableLocked() const
{
    // With 1000 MiB measured, 200 in reserve and 50 in flight, 750 less kSlackBytes remain. Spent
    // moves the 50 to m_written, which leaves the result unchanged. The result can be negative.
    return m_measured - m_written - m_inFlight - m_held - m_reserve - kSlackBytes;
}

double CDiskBudget::rateLocked(int64_t now) const
{
    const int64_t running = m_spanFrom < 0 ? 0 : now - m_spanFrom;
    // Bytes per millisecond. The running span counts only from kStaleMs on, so a short burst does
    // not pass for a high rate; until a rate exists it is 0, and every grant measures.
    return std::max(m_lastRate, running >= kStaleMs ? double(m_spanBytes) / double(running) : 0.0);
}

void CDiskBudget::countSpentLocked(int64_t bytes)
{
    const int64_t now = clockMs();
    if (m_spanFrom < 0)
        m_spanFrom = now;
    // The old span closes before the new bytes are added: 6000 bytes over 3000 ms would give a
    // rate of 2.
    if (now - m_spanFrom >= kRateSpanMs) {
        m_lastRate = double(m_spanBytes) / double(now - m_spanFrom);
        m_spanFrom = now;
        m_spanBytes = 0;
    }
    m_spanBytes += bytes;
}

// Adds the bytes to `into`, the caller's choice of m_inFlight or m_held, under the same lock as
// the check, so two writers cannot both get the last room.
bool CDiskBudget::grant(int64_t bytes, int64_t &into, bool ahead)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_dir.empty() || bytes <= 0)
        return true;
    const int64_t now = clockMs();
    // A reservation ahead, or more than an old figure may grant: the volume as it is now, so a
    // fill by another program since the last measurement is seen before these bytes are given.
    if (ahead || double(m_granted + bytes) > rateLocked(now) * double(kStaleMs))
        measureLocked();
    else
        measureIfDueLocked(now);
    if (availableLocked() < bytes) {
        ++m_refusals;
        return false;
    }
    into += bytes;
    m_granted += bytes;
    return true;
}

bool CDiskBudget::Take(int64_t bytes)
{
    return grant(bytes, m_inFlight, false);
}

bool CDiskBudget::Reserve(int64_t bytes)
{
    return grant(bytes, m_inFlight, true);
}

void CDiskBudget::Spent(int64_t taken)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_dir.empty() || taken <= 0)
        return;
    // Stops at zero, since bytes granted while no folder was set were never added here.
    m_inFlight = std::max<int64_t>(0, m_inFlight - taken);
    m_written += taken;
    countSpentLocked(taken);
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
    return grant(bytes, m_held, false);
}

void CDiskBudget::EndHeld(int64_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (bytes <= 0)
        return;
    m_held = std::max<int64_t>(0, m_held - bytes);
    // Left out of the write rate, unlike bytes reported by Spent.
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
    measureIfDueLocked(clockMs());
    return availableLocked();
}

int64_t CDiskBudget::Refusals() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refusals;
}

double CDiskBudget::SpentRate() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return rateLocked(clockMs()) * 1000.0;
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
                               // A budget already being destroyed can no longer be locked, so its
                               // entry goes as an expired one.
                               return !b || b.get() == budget;
                           }),
            r.end());
}

std::shared_ptr<CDiskBudget> CDiskBudget::ForPath(const std::string &path)
{
    // The innermost folder: a save folder may lie inside another one.
    std::lock_guard<std::mutex> lock(registryMutex());
    std::shared_ptr<CDiskBudget> found;
    size_t foundLength = 0;
    for (const auto &w : registry())
        if (const auto b = w.lock())
            if (b->Covers(path)) {
                const size_t length = b->Dir().size();
                // For equally long folders the budget registered first wins.
                if (!found || length > foundLength) {
                    found = b;
                    foundLength = length;
                }
            }
    return found;
}
