#pragma once
// The play library's disk budget of the local recordings' save folder, as the disk check drives
// it: registered for the writers while this object lives, so every writer under the folder takes
// its bytes from it before it writes (see Common/RecordFile/DiskBudget.h).
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class CDiskBudget;

class LocalDiskBudget
{
public:
    LocalDiskBudget();
    ~LocalDiskBudget();
    LocalDiskBudget(const LocalDiskBudget &) = delete;
    LocalDiskBudget &operator=(const LocalDiskBudget &) = delete;

    // The folder in use and the bytes no writer may take; an empty folder puts no budget in force.
    void setVolume(const QString &dir, qint64 reserveBytes);
    // Free space measured again now (after a deletion, so waiting writers have the room at once).
    void measure();
    // Bytes a writer can take now (negative: short of it); 0 with no folder in force.
    qint64 available();
    // Takes refused since the folder was set: writers that waited for room.
    qint64 refusals() const;
    // The free bytes the budget measures of a folder's volume (before any writer runs; tests).
    void setFreeBytes(std::function<qint64(const QString &)> freeBytes);

private:
    std::shared_ptr<CDiskBudget> m_budget;
};
