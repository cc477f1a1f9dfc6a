/*
 * Wraps one shared CDiskBudget, registered on construction and unregistered before this object's
 * reference to it goes, and converts paths and byte counts between Qt and standard types.
 */
#include "LocalDiskBudget.h"

#include "Common/RecordFile/DiskBudget.h"

#include <QFile>

LocalDiskBudget::LocalDiskBudget() : m_budget(std::make_shared<CDiskBudget>())
{
    CDiskBudget::Register(m_budget);
}

LocalDiskBudget::~LocalDiskBudget()
{
    CDiskBudget::Unregister(m_budget.get());
}

void LocalDiskBudget::setVolume(const QString &dir, qint64 reserveBytes)
{
    m_budget->SetVolume(dir.isEmpty() ? std::string() : QFile::encodeName(dir).toStdString(), int64_t(reserveBytes));
}

void LocalDiskBudget::measure()
{
    m_budget->Measure();
}

qint64 LocalDiskBudget::available()
{
    return m_budget->Dir().empty() ? 0 : qint64(m_budget->Available());
}

void LocalDiskBudget::setFreeBytes(std::function<qint64(const QString &)> freeBytes)
{
    // An empty function is ignored, so the measuring function already set stays.
    if (!freeBytes)
        return;
    // The lambda keeps its own copy of freeBytes, which therefore must not capture anything
    // shorter-lived than the budget.
    m_budget->freeBytes = [freeBytes](const std::string &dir) {
        return int64_t(freeBytes(QFile::decodeName(QByteArray::fromStdString(dir))));
    };
}

qint64 LocalDiskBudget::refusals() const
{
    return qint64(m_budget->Refusals());
}
