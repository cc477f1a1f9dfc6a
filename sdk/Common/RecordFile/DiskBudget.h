#pragma once
// The free space above a volume's reserve, shared by every writer of local recordings on it.
// Each write and each reservation ahead takes its bytes here before it is made, so no number of
// writers, no rate and no backlog takes the volume under its reserve between two disk checks: a
// write the budget cannot hold is not made, and its writer waits for room.
//
// The figure is measured from the file system (statvfs, a few microseconds) at least every
// kMeasureMs as takes come, at once after a deletion (Measure), and before any take it would be
// wrong to grant on an old figure: a reservation ahead (Reserve), and a take that would bring what
// was granted since the last measurement beyond kStaleMs of the writing (the rate of the bytes
// spent). So another program's fill is seen before the next reservation, and what the budget
// grants on a figure up to kMeasureMs old is at most kStaleMs of writing. Between measurements
// what was taken counts as written. Bytes in flight (taken, their write not yet returned) and
// what open files hold to end whole (an index written at their close) stay counted across
// measurements.
//
// Thread-safe; plain C++ (no Qt): the play library's writer threads take from it, the disk check
// sets it and measures it. Nothing waits in it.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CDiskBudget
{
public:
    static constexpr int64_t kMeasureMs = 100;
    // What may be granted on an old figure: this much of the writing (at the rate spent).
    static constexpr int64_t kStaleMs = 100;
    // The span over which the rate of spent bytes is taken.
    static constexpr int64_t kRateSpanMs = 1000;
    // Kept free beyond the reserve: what a file's creation and a block's rounding take unseen.
    static constexpr int64_t kSlackBytes = int64_t(64) << 10;

    CDiskBudget();

    // The save folder the budget is of (its volume), and the bytes no writer may take. An empty
    // folder: no budget in force (every take is granted).
    void SetVolume(const std::string &dir, int64_t reserveBytes);
    std::string Dir() const;
    // Whether `path` is a file under the budget's folder.
    bool Covers(const std::string &path) const;

    // Before a write or a reservation of `bytes`: true when the budget holds them (they are in
    // flight until Spent or Untake), false when the write must not be made now.
    bool Take(int64_t bytes);
    // A reservation ahead (blocks allocated before the writes that fill them): a take judged
    // against the volume measured now.
    bool Reserve(int64_t bytes);
    // After the write: the bytes are on the disk (counted as written until the next measurement).
    void Spent(int64_t taken);
    // The write was not made, or failed: nothing of it is on the disk.
    void Untake(int64_t taken);
    // What an open file needs to end whole: taken like a write and kept across measurements
    // until the file has closed (EndHeld, its end then counted as written).
    bool Hold(int64_t bytes);
    void EndHeld(int64_t bytes);

    // Free space measured again now (after a deletion; a waiting writer asks through Take).
    void Measure();
    // Bytes a take can have now (negative: short of it); measures first when due.
    int64_t Available();
    // Takes refused since the volume was set.
    int64_t Refusals() const;
    // Bytes per second spent, as the budget measures it (0 before a span of writing).
    double SpentRate() const;

    // Seams: free bytes of the folder's volume for an unprivileged writer, a monotonic clock in
    // milliseconds.
    std::function<int64_t(const std::string &)> freeBytes;
    std::function<int64_t()> clockMs;

    // The budgets writers find by the path they write (the innermost folder that holds it): the
    // disk side registers its own, one per save folder.
    static void Register(const std::shared_ptr<CDiskBudget> &budget);
    static void Unregister(const CDiskBudget *budget);
    static std::shared_ptr<CDiskBudget> ForPath(const std::string &path);

private:
    // Takes `bytes` into the counter `into` (in flight, or held) when the room holds them;
    // `ahead`: a reservation ahead, judged against a fresh measurement.
    bool grant(int64_t bytes, int64_t &into, bool ahead);
    // Under m_mutex.
    void measureLocked();
    void measureIfDueLocked(int64_t now);
    int64_t availableLocked() const;
    // Bytes per millisecond spent over the last span (the running one once it is kStaleMs long).
    double rateLocked(int64_t now) const;
    void countSpentLocked(int64_t bytes);

    mutable std::mutex m_mutex;
    std::string m_dir;
    int64_t m_reserve = 0;
    int64_t m_measured = 0;     // free bytes at the last measurement
    int64_t m_measuredAt = -1;  // clockMs() then; -1: never
    int64_t m_written = 0;      // spent since then
    int64_t m_granted = 0;      // taken (and held) since then
    int64_t m_inFlight = 0;
    int64_t m_held = 0;
    int64_t m_refusals = 0;
    // The rate of spent bytes: the running span (its start, its bytes) and the last whole one's.
    int64_t m_spanFrom = -1;
    int64_t m_spanBytes = 0;
    double m_lastRate = 0;  // bytes per millisecond
};
