#include "localrecord/bvLocalDiskMng.h"

#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/bvLocalRecDiskModel.h"

#include "base/bvDiskWorkThreadWrap.h"

#include "sdkwrapper/LocalDiskBudget.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>

#include <utility>

#include <algorithm>
#include <cmath>
#include <map>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {
// What a file takes of its disk (its allocated blocks: with the room its writer reserved ahead)
// and its size; zeros when it is not there.
struct Footprint
{
    qint64 taken = 0, size = 0;
    qint64 ahead() const { return std::max<qint64>(0, taken - size); }
};

Footprint footprintOf(const QString &file)
{
    Footprint f;
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) == 0) {
        f.taken = qint64(st.st_blocks) * 512;
        f.size = qint64(st.st_size);
    }
    return f;
}

// A recording and its recovery index.
qint64 takenWithIndex(const QString &file)
{
    return footprintOf(file).taken + footprintOf(file + QStringLiteral(".rix")).taken;
}
}  // namespace

bvLocalDiskMng::bvLocalDiskMng(QObject *parent)
    : QObject(parent), m_pThreadWrap(new bvDiskWorkThreadWrap(this)), m_budget(std::make_unique<LocalDiskBudget>())
{
    freeMiB = [](const QString &path) {
        QStorageInfo s(path);
        return s.isValid() ? qint64(s.bytesAvailable() >> 20) : qint64(0);
    };
    volumeOf = [](const QString &path) { return BvLocalRecordFileInfoTable::volumeOf()(path); };
    totalMiB = [](const QString &path) {
        struct statvfs s {};
        if (::statvfs(QFile::encodeName(path).constData(), &s) != 0)
            return qint64(0);
        return qint64((quint64(s.f_blocks) * quint64(s.f_frsize)) >> 20);
    };
    today = [] { return QDate::currentDate(); };
    heldFiles = [] { return QStringList(); };
    recordingChannels = [] { return 1; };
    switchedOnChannels = [] { return 0; };
    clockMs = [] {
        static QElapsedTimer t;
        if (!t.isValid())
            t.start();
        return t.elapsed();
    };
}

bvLocalDiskMng::~bvLocalDiskMng()
{
    stopWork();
}

void bvLocalDiskMng::updateBudget()
{
    // Stopped for want of room (no path in use) the writers still closing their files take from
    // the last one's budget; with no enabled path there is none.
    const LocalSavePath *in = nullptr;
    bool anyEnabled = false;
    for (const LocalSavePath &p : m_paths) {
        anyEnabled = anyEnabled || p.status == 1 || p.status == 2;
        if (!m_current.isEmpty() && p.path == m_current)
            in = &p;
    }
    if (in)
        m_budget->setVolume(in->path, in->reservedMiB << 20);
    else if (!anyEnabled)
        m_budget->setVolume(QString(), 0);
}

// The setters come from the GUI thread. While a check holds the save paths (it may be deleting
// files for a while), a change waits in the pending slot for the check to take it, and the
// copies the GUI reads show it at once: no caller waits for a check.
void bvLocalDiskMng::setPolicy(int policy)
{
    m_policyView = policy;
    std::unique_lock<std::mutex> lock(bvLocalRecDiskModel::s_localSaveMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        std::lock_guard<std::mutex> pending(m_pendingMutex);
        m_pending.policy = policy;
        m_pending.hasPolicy = true;
        return;
    }
    applyPolicy(policy);
}

void bvLocalDiskMng::applyPolicy(int policy) { m_policy = policy; }

int bvLocalDiskMng::policy() const { return m_policyView; }

void bvLocalDiskMng::setSavePaths(const QVector<LocalSavePath> &paths)
{
    std::unique_lock<std::mutex> lock(bvLocalRecDiskModel::s_localSaveMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        {
            std::lock_guard<std::mutex> pending(m_pendingMutex);
            m_pending.paths = paths;
            m_pending.hasPaths = true;
        }
        std::lock_guard<std::mutex> view(m_viewMutex);
        m_pathsView = paths;
        m_currentView = currentOf(paths);
        return;
    }
    applySavePaths(paths);
}

QString bvLocalDiskMng::currentOf(const QVector<LocalSavePath> &paths)
{
    for (const LocalSavePath &p : paths)
        if (p.status == 2)
            return p.path;
    return QString();
}

void bvLocalDiskMng::applySavePaths(const QVector<LocalSavePath> &paths)
{
    m_paths = paths;
    m_current = currentOf(m_paths);
    // A save hands its path in use to the recorder itself: a stop for want of room ends there.
    if (!m_current.isEmpty())
        m_stopped = false;
    publish();
}

void bvLocalDiskMng::setDataFolders(const QStringList &folders, qint64 lowMiB)
{
    std::unique_lock<std::mutex> lock(bvLocalRecDiskModel::s_localSaveMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        std::lock_guard<std::mutex> pending(m_pendingMutex);
        m_pending.folders = folders;
        m_pending.lowMiB = lowMiB;
        m_pending.hasFolders = true;
        return;
    }
    m_dataFolders = folders;
    m_lowMiB = lowMiB;
}

bool bvLocalDiskMng::takePending()
{
    Pending p;
    {
        std::lock_guard<std::mutex> pending(m_pendingMutex);
        p = std::exchange(m_pending, Pending{});
    }
    if (p.hasPolicy)
        applyPolicy(p.policy);
    if (p.hasPaths)
        applySavePaths(p.paths);
    if (p.hasFolders) {
        m_dataFolders = p.folders;
        m_lowMiB = p.lowMiB;
    }
    return p.hasPaths;
}

QVector<LocalSavePath> bvLocalDiskMng::savePaths() const
{
    std::lock_guard<std::mutex> lock(m_viewMutex);
    return m_pathsView;
}

QString bvLocalDiskMng::getRecrodDir() const
{
    std::lock_guard<std::mutex> lock(m_viewMutex);
    return m_currentView;
}

void bvLocalDiskMng::publish()
{
    updateBudget();
    qint64 line = 0;
    for (const LocalSavePath &p : m_paths)
        if (p.path == m_current)
            line = reserveInForce(p.reservedMiB);
    std::lock_guard<std::mutex> lock(m_viewMutex);
    m_pathsView = m_paths;
    m_currentView = m_current;
    m_lineView = line;
    m_countedView = m_countedChannels;
    m_channelFirstView = channelFirstBytes();
}

bool bvLocalDiskMng::delRecFile(const QString &path, const QStringList &held)
{
    if (held.contains(path) || !QFileInfo::exists(path))
        return false;
    if (!QFile::remove(path))
        return false;
    // Its companions go with it: the cover picture, and an MP4's recovery index, which would
    // otherwise count against the full disk for ever.
    QFile::remove(path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png"));
    QFile::remove(path + QStringLiteral(".rix"));
    return true;
}

int bvLocalDiskMng::delOldVideoFile(const QString &table, const QList<BvLocalRecordFileInfo> &rows, int limit,
                                    const std::function<bool(const BvLocalRecordFileInfo &)> &wanted, qint64 needBytes,
                                    qint64 *freed)
{
    const QStringList held = heldFiles();
    QList<quint64> ids;
    int removed = 0;
    qint64 bytes = 0;
    QString firstPath;
    for (const BvLocalRecordFileInfo &r : rows) {
        if (removed >= limit || (needBytes > 0 && bytes >= needBytes))
            break;
        if (!wanted(r))
            continue;
        if (firstPath.isEmpty())
            firstPath = r.filePath;
        if (!QFileInfo::exists(r.filePath)) {
            ids << r.ID;  // gone already: only its row is left to remove
            continue;
        }
        const qint64 size = QFileInfo(r.filePath).size() +
                            QFileInfo(r.filePath + QStringLiteral(".rix")).size() +
                            QFileInfo(r.filePath.left(r.filePath.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png")).size();
        if (delRecFile(r.filePath, held)) {
            ids << r.ID;
            ++removed;
            bytes += size;
        }
    }
    if (freed)
        *freed = bytes;
    if (removed > 0)
        m_budget->measure();  // the writers waiting for room have it now, not 100 ms later
    if (!ids.isEmpty())
        BvLocalRecordFileInfoTable::delRecordFileByID(table, ids);
    // A day left without rows goes with its table and, when empty, its folder.
    if (!ids.isEmpty() && BvLocalRecordFileInfoTable::getAllRecordFiles(table).isEmpty()) {
        QDate d;
        BvLocalRecordFileInfoTable::bOutdateTable(d, table, 0, today());
        if (d != today()) {
            BvLocalRecordFileInfoTable::delTableByName(table);
            if (!firstPath.isEmpty())
                delEmptyDir(firstPath);
        }
    }
    return removed;
}

qint64 bvLocalDiskMng::bytesNeeded() const
{
    qint64 need = 0;
    for (const LocalSavePath &p : m_paths)
        if ((p.status == 1 || p.status == 2) && p.freeMiB <= reserveInForce(p.reservedMiB)) {
            const qint64 n = (reserveInForce(p.reservedMiB) - p.freeMiB + 1) << 20;
            need = need == 0 ? n : std::min(need, n);
        }
    return need;
}

bool bvLocalDiskMng::roomCanBeMade() const
{
    // Under s_localSaveMutex. Closed recordings, oldest day first, until one enabled path would
    // have room.
    std::map<QString, qint64> missing;  // volume → MiB still to free
    for (const LocalSavePath &p : m_paths)
        if ((p.status == 1 || p.status == 2) && p.freeMiB <= reserveInForce(p.reservedMiB)) {
            const QString v = volumeOf(p.path);
            const qint64 need = reserveInForce(p.reservedMiB) - p.freeMiB + 1;
            auto it = missing.find(v);
            if (it == missing.end() || need < it->second)
                missing[v] = need;
        }
    std::map<QString, qint64> found;
    for (const QString &table : BvLocalRecordFileInfoTable::dayTables())
        for (const BvLocalRecordFileInfo &r : BvLocalRecordFileInfoTable::getAllRecordFiles(table)) {
            if (!r.SaveTime.isValid())
                continue;
            const QString v = volumeOf(r.filePath);
            auto need = missing.find(v);
            if (need == missing.end())
                continue;
            qint64 &bytes = found[v];
            bytes += QFileInfo(r.filePath).size();
            if ((bytes >> 20) >= need->second)
                return true;
        }
    return false;
}

void bvLocalDiskMng::delEmptyDir(const QString &filePath)
{
    const QString day = QFileInfo(filePath).absolutePath();
    if (!QFileInfo::exists(QFileInfo(day).absolutePath()))
        return;
    // rmdir removes only an empty folder: one that still holds files stays.
    const bool r = QDir().rmdir(day);
    qDebug() << "remove dir:" << day << "r:" << r;
}

bool bvLocalDiskMng::isEveryDirFull(QStringList &fullVolumes, int &enabled)
{
    int full = 0;
    enabled = 0;
    for (LocalSavePath &p : m_paths)
        if (p.status == 1 || p.status == 2)
            p.freeMiB = freeMiB(p.path);
    measureRate();
    // Overwrite resumes as soon as one interval fits: what waited in the streams takes its room
    // from the disk budget as it is written, and deletions go on making it. A line holding the
    // backlog too had gone past the volume's own size and never resumed.
    m_resumeBytes = m_stopped && m_policy != 0 ? resumeBytes() : 0;
    m_resumeMiB = (m_resumeBytes + (1 << 20) - 1) >> 20;
    m_lineCapMiB = 0;
    for (const LocalSavePath &p : m_paths)
        if (p.status == 1 || p.status == 2) {
            const qint64 total = totalMiB ? totalMiB(p.path) : 0;
            if (total > p.reservedMiB) {
                const qint64 cap = std::max<qint64>(1, (total - p.reservedMiB) / 2);
                m_lineCapMiB = m_lineCapMiB == 0 ? cap : std::min(m_lineCapMiB, cap);
            }
        }
    for (LocalSavePath &p : m_paths) {
        if (p.status != 1 && p.status != 2)
            continue;
        ++enabled;
        if (p.freeMiB <= reserveInForce(p.reservedMiB)) {
            ++full;
            // The volume's mount point, not the path's first character: that is "/" for every
            // path here and would give every volume's recordings to the full one's deletions.
            fullVolumes << volumeOf(p.path);
        }
    }
    m_lowFolders.clear();
    for (const QString &f : qAsConst(m_dataFolders))
        if (!f.isEmpty() && freeMiB(f) <= m_lowMiB)
            m_lowFolders << f;
    return enabled > 0 && full == enabled;
}

void bvLocalDiskMng::measureRate()
{
    // What the recorder's files took of the disk since the last check: those held now (a new one
    // counts whole) and those held then and closed since.
    const qint64 now = clockMs();
    std::map<QString, qint64> sizes;
    qint64 ahead = 0, begun = 0;
    for (const QString &f : heldFiles()) {
        const Footprint file = footprintOf(f), index = footprintOf(f + QStringLiteral(".rix"));
        sizes[f] = file.taken + index.taken;
        ahead += file.ahead() + index.ahead();
        // The room a file takes as it begins is no rate: every file of a start takes it at once.
        if (!m_sizes.count(f))
            begun += file.ahead() + index.ahead();
    }
    const int on = switchedOnChannels();
    const int channels = on > 0 ? on : int(sizes.size());
    if (sizes.empty() && m_sizes.empty() && !m_stopped && (!m_resumed || on == 0)) {
        // Nothing records: no window is measured, and the next start is one from nothing, whose
        // channels the line holds as assumed until their own writing is measured. (Idle windows
        // read as a rate of 0 had left a start's line at the reserve alone.)
        m_resumed = false;
        forgetMeasurements(now);
    } else {
        qint64 bytes = 0;
        for (const auto &kv : sizes) {
            const auto last = m_sizes.find(kv.first);
            bytes += std::max<qint64>(0, kv.second - (last == m_sizes.end() ? 0 : last->second));
        }
        for (const auto &kv : m_sizes)
            if (!sizes.count(kv.first))
                bytes += std::max<qint64>(0, takenWithIndex(kv.first) - kv.second);
        // Recording begins, at a start or a resume: what waited in the streams meanwhile comes at
        // once, and the next two windows are no rate.
        if (m_sizes.empty() && !sizes.empty()) {
            m_burstWindows = 2;
            m_resumed = false;
        }
        const bool seenBefore = !m_sizes.empty();
        m_sizes.swap(sizes);
        if (!m_stopped)
            m_beginBytes = std::max(m_beginBytes, ahead);
        // A start, until its windows are measured: short windows from the first sight of its files
        // on, whatever the rate the line assumed for them. What the files wrote before the first
        // sight is left out (when they began is not known), and what they reserved as they began.
        if (unmeasuredStart() && !m_stopped) {
            if (m_earlyFromMs < 0 || !seenBefore) {
                m_earlyFromMs = now;
                m_earlyBytes = 0;
            } else {
                m_earlyBytes += std::max<qint64>(0, bytes - begun);
                if (now - m_earlyFromMs >= kEarlyMs) {
                    m_earlyRate = std::max(m_earlyRate, double(m_earlyBytes) * 1000.0 / double(now - m_earlyFromMs));
                    m_earlyFromMs = now;
                    m_earlyBytes = 0;
                }
            }
        }
        if (m_lastRateMs < 0) {
            m_lastRateMs = now;  // the first check: nothing to compare with
        } else {
            // Measured over one check interval at least: over a shorter one (a check asked for at
            // once) the writer's bursts would read as its rate.
            m_windowBytes += std::max<qint64>(0, bytes - begun);
            const qint64 since = now - m_lastRateMs;
            if (since >= m_intervalMs) {
                m_lastRateMs = now;
                const qint64 window = std::exchange(m_windowBytes, 0);
                // The windows of a beginning's burst are no rate, nor is a stop's nothing: the
                // rate holds through them. Read as a rate, a resume's burst would raise the line
                // by as much again and stop the recording it had just resumed. Only while no rate
                // was measured yet does the burst stand for one, until the first window without it.
                const double rate = double(window) * 1000.0 / double(since);
                bool measured = false;
                if (m_burstWindows > 0) {
                    --m_burstWindows;
                    if (m_windowRates.empty() && !m_stopped) {
                        m_rate = std::max(m_rate, rate);
                        // The second is a whole window of the files' writing (the first may
                        // have seen them for part of it only): the channels are measured.
                        measured = m_burstWindows == 0;
                    }
                } else if (!m_stopped) {
                    m_windowRates.push_back(rate);
                    if (m_windowRates.size() > kRateWindows)
                        m_windowRates.pop_front();
                    m_rate = *std::max_element(m_windowRates.begin(), m_windowRates.end());
                    measured = true;
                }
                if (measured) {
                    // What these channels took stands for the channels of the next start.
                    m_earlyFromMs = -1;
                    m_earlyRate = 0;
                    m_measuredChannels = std::max(1, channels);
                    m_channelRate = m_rate / double(m_measuredChannels);
                    m_channelBegin = m_beginBytes / m_measuredChannels;
                }
            }
        }
    }
    // Channels whose writing no window has measured yet (all of them at a start) are held as
    // assumed: their beginning and first interval are on the disk before the next check. Also
    // while stopped: the channels of a start that found no room wait too, and the line a resume
    // needs holds them (with the line of the channels seen before the stop, a start on a full
    // disk resumed and stopped again in the same moment).
    const int unmeasured = std::max(0, channels - m_measuredChannels);
    m_countedChannels = channels;
    m_lineBegin = std::max(m_beginBytes, qint64(unmeasured) * m_channelBegin);
    // One interval of writing at the most the recorder took in one window lately (its files take
    // the disk in steps, so a window's share varies by what all of them reserved in it), and what
    // they take after a check has stopped recording, until they are closed.
    double interval = startRate() * double(m_intervalMs + kStopMs) / 1000.0;
    if (m_windowRates.empty())
        interval = std::max(interval, double(m_beginBytes));  // no rate yet: what beginning takes
    const double assumed = double(unmeasured) * double(channelFirstBytes());
    // At a start what was seen of the files so far is part of what is assumed for them; channels
    // that join a measured recording come on top of it.
    interval = m_measuredChannels == 0 ? std::max(interval, assumed) : interval + assumed;
    m_marginMiB = qint64(std::ceil(interval / double(1 << 20)));
}

qint64 bvLocalDiskMng::channelFirstBytes() const
{
    return m_channelBegin + qint64(m_channelRate * double(m_intervalMs + kStopMs) / 1000.0);
}

qint64 bvLocalDiskMng::resumeBytes() const
{
    // The streams of the recording stayed open: what arrived since the stop, as far as their
    // caches hold it, and the room every file reserves again when it begins (as assumed for
    // channels not measured). A channel that had not begun keeps no stream, so nothing waits of
    // what was never measured.
    const qint64 stoppedMs = m_stoppedAtMs < 0 ? 0 : std::min(clockMs() - m_stoppedAtMs, kWaitingCapMs);
    return qint64(startRate() * double(std::max<qint64>(0, stoppedMs)) / 1000.0) + m_lineBegin;
}

bool bvLocalDiskMng::roomToBegin(int beginning, int switchedOn) const
{
    QString current;
    qint64 line = 0, first = 0;
    int counted = 0;
    {
        std::lock_guard<std::mutex> lock(m_viewMutex);
        current = m_currentView;
        line = m_lineView;
        counted = m_countedView;
        first = m_channelFirstView;
    }
    if (current.isEmpty())
        return false;
    // Channels switched on since the last check are in no line yet.
    const qint64 extra = qint64(std::min(beginning, std::max(0, switchedOn - counted))) * first;
    return freeMiB(current) > line + ((extra + (1 << 20) - 1) >> 20);
}

void bvLocalDiskMng::checkSoon()
{
    m_pThreadWrap->postWork([this] { scanDisk(); });
}

double bvLocalDiskMng::startRate() const { return unmeasuredStart() ? std::max(m_rate, m_earlyRate) : m_rate; }

void bvLocalDiskMng::checkEarly()
{
    // Only on the worker (a check a test runs itself asks for none), one at a time.
    if (!m_periodic || m_earlyPending || QThread::currentThread() == thread())
        return;
    m_earlyPending = true;
    QTimer::singleShot(int(kEarlyMs), [this] {
        m_earlyPending = false;
        scanDisk();
    });
}

bool bvLocalDiskMng::isNeedDelOldFile(const QStringList &fullVolumes, const QDate &day, QList<BvLocalRecordFileInfo> &rows,
                                      QString &table)
{
    // Overwrite makes room for a running recording, and for one stopped for want of room when
    // deleting closed recordings makes room on one of the paths: deleting without ever recording
    // again would only lose them.
    if (!(m_policy >= 1 || (m_policy == 0 && (!m_current.isEmpty() || roomCanBeMade()))))
        return false;
    table = BvLocalRecordFileInfoTable::getOldestRecordFile(rows, 0, fullVolumes, day);
    return !table.isEmpty();
}

bool bvLocalDiskMng::isCurSelDirFull()
{
    const LocalSavePath *cur = nullptr;
    for (const LocalSavePath &p : m_paths)
        if (p.status == 2)
            cur = &p;
    if (cur && cur->freeMiB > reserveInForce(cur->reservedMiB) && !m_current.isEmpty())
        return false;
    for (LocalSavePath &p : m_paths)
        if (p.status == 2 && p.freeMiB <= reserveInForce(p.reservedMiB))
            p.status = 1;
    return true;
}

bool bvLocalDiskMng::getNextDir(QString &next)
{
    const LocalSavePath *keep = nullptr;
    for (const LocalSavePath &p : m_paths)
        if (p.status == 2)
            keep = &p;
    if (keep) {
        next = keep->path;
        return true;
    }
    for (LocalSavePath &p : m_paths)
        if (p.status == 1 && p.freeMiB > reserveInForce(p.reservedMiB)) {
            p.status = 2;
            next = p.path;
            return true;
        }
    return false;
}

bool bvLocalDiskMng::isNeedDelOutDateFile(const QString &table, const QDate &day) const
{
    if (m_policy < 1)
        return false;
    QDate d;
    return BvLocalRecordFileInfoTable::bOutdateTable(d, table, m_policy, day) && d.addDays(m_policy) < day;
}

void bvLocalDiskMng::scanDisk()
{
    QString announce;
    bool changed = false, stoppedNow = false, resumedNow = false, early = false;
    QStringList low;
    {
        std::lock_guard<std::mutex> lock(bvLocalRecDiskModel::s_localSaveMutex);
        takePending();
        QStringList fullVolumes;
        int enabled = 0;
        const bool everyFull = isEveryDirFull(fullVolumes, enabled);
        low = m_lowFolders;
        const QDate day = today();
        QString next = m_current;
        if (everyFull) {
            bool freed = false, room = false, goOn = false;
            QList<BvLocalRecordFileInfo> rows;
            QString table;
            if (isNeedDelOldFile(fullVolumes, day, rows, table)) {
                const int policy = m_policy;
                const int limit = policy == 0 ? std::max(1, recordingChannels()) : rows.size();
                // Overwrite: the oldest files only as far as it takes to be above the line again,
                // into the next day's when the oldest day's are not enough.
                const qint64 need = policy == 0 ? bytesNeeded() : 0;
                const auto wanted = [policy, day](const BvLocalRecordFileInfo &r) {
                    if (policy == 0)
                        return true;
                    const QDate started = (r.StartTime.isValid() ? r.StartTime : r.SaveStartTime).date();
                    return started.isValid() && started.addDays(policy) <= day;
                };
                qint64 bytes = 0;
                int removed = 0;
                while (!table.isEmpty()) {
                    qint64 b = 0;
                    const int n = delOldVideoFile(table, rows, limit - removed, wanted, need - bytes, &b);
                    removed += n;
                    bytes += b;
                    if (policy != 0 || n == 0 || removed >= limit || bytes >= need)
                        break;
                    rows.clear();
                    table = BvLocalRecordFileInfoTable::getOldestRecordFile(rows, 0, fullVolumes, day);
                }
                freed = removed > 0;
                if (freed)
                    qInfo().noquote() << "local recording: deleted" << (bytes >> 10) << "KiB of the oldest recordings,"
                                      << (need >> 20) << "MiB were missing";
                if (freed && policy == 0) {
                    // A stopped recorder resumes now, not a check later, where the deletions made
                    // room above the line.
                    for (LocalSavePath &p : m_paths)
                        if (p.status == 1 || p.status == 2) {
                            p.freeMiB = freeMiB(p.path);
                            room = room || p.freeMiB > reserveInForce(p.reservedMiB);
                        }
                    if (room && isCurSelDirFull())
                        getNextDir(next);
                    // Short of the line, a running recorder goes on while the next check can
                    // delete more. When nothing more may go it stops now: at the next check the
                    // writing meanwhile would have taken what the stop needs of the reserve.
                    if (!room && !m_stopped) {
                        QList<BvLocalRecordFileInfo> rest;
                        BvLocalRecordFileInfoTable::getOldestRecordFile(rest, 0, fullVolumes, day);
                        const QStringList held = heldFiles();
                        goOn = std::any_of(rest.begin(), rest.end(),
                                           [&held](const BvLocalRecordFileInfo &r) { return !held.contains(r.filePath); });
                    }
                }
            }
            // Otherwise recording stops until a save path has room again (a stop closes the files
            // being written, which the next check may delete in turn).
            if (!room && !goOn)
                next.clear();
            if (next.isEmpty() && !m_stopped && !m_current.isEmpty()) {
                m_stopped = true;
                m_stoppedAtMs = clockMs();
                stoppedNow = true;
            }
        } else if (enabled > 0) {
            if (isCurSelDirFull())
                getNextDir(next);
            // Retention: recordings whose day is more than N days back go, room or not.
            const QStringList tables = m_policy >= 1 ? BvLocalRecordFileInfoTable::dayTables() : QStringList();
            for (const QString &table : tables) {
                if (!isNeedDelOutDateFile(table, day))
                    break;
                const QList<BvLocalRecordFileInfo> rows = BvLocalRecordFileInfoTable::getAllRecordFiles(table);
                const int policy = m_policy;
                delOldVideoFile(table, rows, rows.size(), [policy, day](const BvLocalRecordFileInfo &r) {
                    return r.SaveTime.isValid() && r.SaveStartTime.date().addDays(policy) < day;
                });
            }
        }
        if (next != m_current) {
            m_current = next;
            changed = true;
            announce = next;
            if (!next.isEmpty() && m_stopped) {
                // Room for the line and all that the resume writes at once: it is the burst.
                m_stopped = false;
                m_resumed = true;
                resumedNow = true;
                m_resumeBytes = 0;
                m_resumeMiB = 0;
            }
        }
        early = unmeasuredStart() && !m_sizes.empty() && !m_stopped;
        publish();
        // What the GUI set during the check goes into force now, not a check later: the copies
        // it reads already show it, and the recorder was given its path in use by the save, which
        // a move this check made among the old paths must not undo.
        if (takePending())
            changed = false;
    }
    // Emitted after the lock: a receiver on this thread may read the save paths.
    for (const QString &f : qAsConst(low))
        emit diskFullReq(f);
    if (changed)
        emit diskPathChange(announce);
    if (stoppedNow) {
        qWarning().noquote() << "local recording: every save path is full; stopped";
        emit allSavePathsFull();
    }
    if (resumedNow) {
        qInfo().noquote() << "local recording: room again on" << announce << "; recording resumes";
        emit recordingResumed(announce);
    }
    emit UpdataFreesize();
    if (early)
        checkEarly();
}

// The windows of a start: what the next start from nothing must not inherit.
void bvLocalDiskMng::forgetMeasurements(qint64 lastRateMs)
{
    m_windowRates.clear();
    m_rate = 0;
    m_beginBytes = 0;
    m_windowBytes = 0;
    m_burstWindows = 0;
    m_measuredChannels = 0;
    m_lastRateMs = lastRateMs;
    m_earlyFromMs = -1;
    m_earlyRate = 0;
}

void bvLocalDiskMng::initDiskMng(int intervalMs)
{
    if (m_pThreadWrap->isThreadRun())
        return;
    {
        std::lock_guard<std::mutex> lock(bvLocalRecDiskModel::s_localSaveMutex);
        m_intervalMs = intervalMs;
        // A watch begun again knows nothing of the time between: the next recording is a start
        // from nothing.
        m_sizes.clear();
        forgetMeasurements(-1);
        m_channelRate = kChannelBytesPerSec;
        m_channelBegin = kChannelBeginBytes;
        m_resumed = false;
        m_earlyPending = false;
    }
    m_periodic = true;
    m_pThreadWrap->startWork(intervalMs, [this] { scanDisk(); }, true);
}

void bvLocalDiskMng::stopWork()
{
    if (!m_pThreadWrap->isThreadRun())
        return;
    m_pThreadWrap->stopWork();
    m_pThreadWrap->waitStopped();
    m_periodic = false;
}

bool bvLocalDiskMng::isThreadRun() const { return m_pThreadWrap->isThreadRun(); }
