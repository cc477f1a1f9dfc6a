#include "localrecord/bvLocalDiskMng.h"

#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/bvLocalRecDiskModel.h"

#include "base/bvDiskWorkThreadWrap.h"

#include "sdkwrapper/LocalDiskBudget.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QElapsedTimer>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>

#include <utility>

#include <algorithm>
#include <cmath>
#include <map>

#include <sys/stat.h>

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
    : QObject(parent), m_pThreadWrap(new bvDiskWorkThreadWrap(this))
{
    freeMiB = [](const QString &path) {
        QStorageInfo s(path);
        return s.isValid() ? qint64(s.bytesAvailable() >> 20) : qint64(0);
    };
    volumeOf = [](const QString &path) { return BvLocalRecordFileInfoTable::volumeOf()(path); };
    today = [] { return QDate::currentDate(); };
    heldFiles = [] { return QStringList(); };
    canRecord = [] { return true; };
    channelsOn = [] { return 0; };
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

void bvLocalDiskMng::setBudgetFreeBytes(std::function<qint64(const QString &)> freeBytes)
{
    std::lock_guard<std::mutex> lock(bvLocalRecDiskModel::s_localSaveMutex);
    m_budgetFreeBytes = std::move(freeBytes);
    for (auto &kv : m_state)
        kv.second.budget->setFreeBytes(m_budgetFreeBytes);
}

void bvLocalDiskMng::updateBudget()
{
    // Every enabled path has a budget of its own, the one its writers take from: the files still
    // closing on a path recording left take from that path's, the files begun on the next one
    // from the next one's, from their first byte. A budget stays the same object while its path
    // stays enabled (what its writers have in flight and hold is counted in it).
    std::map<QString, PathState> kept;
    for (const LocalSavePath &p : m_paths) {
        if (p.status != 1 && p.status != 2)
            continue;
        auto it = m_state.find(p.path);
        PathState st = it != m_state.end() ? it->second : PathState{};
        if (!st.budget) {
            st.budget = std::make_shared<LocalDiskBudget>();
            st.budget->setFreeBytes(m_budgetFreeBytes);
        }
        st.budget->setVolume(p.path, p.reservedMiB << 20);
        kept[p.path] = st;
    }
    m_state.swap(kept);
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
    // Stopped for want of room, a save does not lift the stop by itself: the next check resumes
    // when one of the paths saved has room (a path added, a reserve made smaller).
    if (m_stopped) {
        if (!m_current.isEmpty())
            m_resumeAt = m_current;
        m_current.clear();
    }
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

bool bvLocalDiskMng::hasSavePath() const
{
    std::lock_guard<std::mutex> lock(m_viewMutex);
    return std::any_of(m_pathsView.begin(), m_pathsView.end(),
                       [](const LocalSavePath &p) { return p.status == 1 || p.status == 2; });
}

void bvLocalDiskMng::publish()
{
    updateBudget();
    m_rateView = rate();
    const auto in = m_current.isEmpty() ? m_state.end() : m_state.find(m_current);
    m_beginLineView = in == m_state.end() ? 0 : takeLine(m_current);
    m_beginStretchView = in == m_state.end() ? 0 : takeStretch(m_current);
    std::lock_guard<std::mutex> lock(m_viewMutex);
    m_pathsView = m_paths;
    m_currentView = m_current;
    m_currentBudgetView = in == m_state.end() ? nullptr : in->second.budget;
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
            // What a file's size says it frees is not always what the disk gains (blocks, other
            // programs): the disk itself says when the room is made.
            if (needBytes > 0 && bytes < needBytes && roomMadeNow())
                break;
        }
    }
    if (freed)
        *freed = bytes;
    if (removed > 0)
        for (auto &kv : m_state)
            kv.second.budget->measure();  // the writers waiting for room have it now, not 100 ms later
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

bool bvLocalDiskMng::roomMadeNow()
{
    for (auto &kv : m_state)
        kv.second.budget->measure();
    for (LocalSavePath &p : m_paths)
        if (p.status == 1 || p.status == 2)
            p.freeMiB = freeMiB(p.path);
    return bytesNeeded() <= 1;
}

double bvLocalDiskMng::rate() const
{
    return m_rate > 0 ? m_rate : m_startRate;
}

bool bvLocalDiskMng::isFull(qint64 roomBytes) const
{
    return roomBytes <= 0 || double(roomBytes) < rate() * double(kLeadMs) / 1000.0;
}

bool bvLocalDiskMng::starting() const
{
    return m_startStretch && m_sizes.empty();
}

qint64 bvLocalDiskMng::takeLine(const QString &path) const
{
    // Beyond what the files take as they begin (what they took at a begin measured, at least
    // kFileBeginBytes a channel switched on) and what the files that left the path gave back
    // as they closed (the room they had reserved ahead: files begun there take it again): a
    // stretch of writing, never less than kMinResumeBytes (nothing measured has no rate to
    // weigh). A resume where recording stopped needs the next check's writing; a move, and the
    // first files of a start (whose room may be what the last files gave back), a stretch worth
    // the move. A stop because writers found no room: the room there was then did not hold them.
    const auto st = m_state.find(path);
    const qint64 given = st == m_state.end() ? 0 : st->second.givenBack;
    const qint64 beginning = std::max(m_beginBytes, qint64(m_channelsOn) * kFileBeginBytes);
    return std::max(given, beginning) + takeStretch(path);
}

qint64 bvLocalDiskMng::takeStretch(const QString &path) const
{
    const bool resume = !m_startStretch && (path == m_resumeAt || path == m_current);
    const double stretch = rate() * double(resume ? kResumeMs : kMoveMs) / 1000.0;
    const qint64 least = kMinResumeBytes + (m_stopWaited && path == m_resumeAt ? std::max<qint64>(0, m_roomAtStop) : 0);
    return std::max(qint64(stretch), least);
}

bool bvLocalDiskMng::canTake(const LocalSavePath &p) const
{
    // Not moved to while files that left it are closing: what their closing gives back is not
    // yet seen. (Where recording stopped, the stop's closing files were weighed at the stop.)
    const auto st = m_state.find(p.path);
    if (st == m_state.end() || (st->second.held > 0 && p.path != m_current && p.path != m_resumeAt))
        return false;
    const qint64 room = roomOf(p);
    return room > 0 && room >= takeLine(p.path);
}

qint64 bvLocalDiskMng::roomOf(const LocalSavePath &p) const
{
    const auto st = m_state.find(p.path);
    return st == m_state.end() ? 0 : st->second.budget->available();
}

qint64 bvLocalDiskMng::bytesNeeded() const
{
    // The writing until the next periodic check and a stop, above the lead, less the room there
    // is; where recording would have to go (or begin) first, at least the room it is taken with.
    const double ahead = rate() * double(m_intervalMs + kStopMs + kLeadMs) / 1000.0 + double(m_beginBytes);
    qint64 need = 0;
    for (const LocalSavePath &p : m_paths)
        if (p.status == 1 || p.status == 2) {
            qint64 line = qint64(ahead);
            if (p.path != m_current || m_sizes.empty())
                line = std::max(line, takeLine(p.path));
            const qint64 n = std::max<qint64>(1, line - roomOf(p));
            need = need == 0 ? n : std::min(need, n);
        }
    return need;
}

QString bvLocalDiskMng::pathOf(const QString &file) const
{
    QString found;
    for (const LocalSavePath &p : m_paths)
        if ((p.status == 1 || p.status == 2) && p.path.size() > found.size() &&
            file.startsWith(p.path.endsWith(QLatin1Char('/')) ? p.path : p.path + QLatin1Char('/')))
            found = p.path;
    return found;
}

double bvLocalDiskMng::recordedRate() const
{
    // The newest day with closed recordings on the save paths: per channel, what its newest few
    // recordings of some seconds took a second. Their times are whole seconds: short ones are
    // left out.
    constexpr int kPerChannel = 3;
    constexpr qint64 kLeastSpanMs = 2000;
    constexpr int kDays = 7;
    const QStringList tables = BvLocalRecordFileInfoTable::dayTables();
    int days = 0;
    for (auto t = tables.rbegin(); t != tables.rend() && days < kDays; ++t, ++days) {
        const QList<BvLocalRecordFileInfo> rows = BvLocalRecordFileInfoTable::getAllRecordFiles(*t);
        std::map<quint64, std::pair<qint64, qint64>> perChannel;  // bytes, milliseconds
        std::map<quint64, int> counted;
        for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
            if (!r->SaveTime.isValid() || !r->StartTime.isValid() || !r->EndTime.isValid() || pathOf(r->filePath).isEmpty() ||
                counted[r->ChannelId] >= kPerChannel)
                continue;
            const qint64 span = r->StartTime.msecsTo(r->EndTime);
            const qint64 size = QFileInfo(r->filePath).size();
            if (span < kLeastSpanMs || size <= 0)
                continue;
            ++counted[r->ChannelId];
            perChannel[r->ChannelId].first += size;
            perChannel[r->ChannelId].second += span;
        }
        if (perChannel.empty())
            continue;
        double rate = 0;
        for (const auto &kv : perChannel)
            rate += double(kv.second.first) * 1000.0 / double(kv.second.second);
        return rate;
    }
    return 0;
}

bool bvLocalDiskMng::roomCanBeMade() const
{
    // Under s_localSaveMutex. Closed recordings, oldest day first, until one enabled path would
    // have room to resume (the room it is taken with).
    qint64 need = 0;
    for (const LocalSavePath &p : m_paths)
        if (p.status == 1 || p.status == 2) {
            const qint64 n = std::max<qint64>(1, takeLine(p.path) - roomOf(p));
            need = need == 0 ? n : std::min(need, n);
        }
    std::map<QString, qint64> found;
    QSet<QString> full;
    for (const LocalSavePath &p : m_paths)
        if (p.status == 1 || p.status == 2)
            full << volumeOf(p.path);
    for (const QString &table : BvLocalRecordFileInfoTable::dayTables())
        for (const BvLocalRecordFileInfo &r : BvLocalRecordFileInfoTable::getAllRecordFiles(table)) {
            if (!r.SaveTime.isValid())
                continue;
            const QString v = volumeOf(r.filePath);
            if (!full.contains(v))
                continue;
            qint64 &bytes = found[v];
            bytes += QFileInfo(r.filePath).size();
            if (bytes >= need)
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

int bvLocalDiskMng::measurePaths()
{
    int enabled = 0;
    m_channelsOn = channelsOn ? channelsOn() : 0;
    for (LocalSavePath &p : m_paths)
        if (p.status == 1 || p.status == 2) {
            ++enabled;
            p.freeMiB = freeMiB(p.path);
        }
    for (auto &kv : m_state)
        kv.second.budget->measure();
    measureRate();
    // Writers of the path in use that found no room in its budget are what full is: the room did
    // not hold the writing.
    m_writersWaited = false;
    for (auto &kv : m_state) {
        const qint64 refusals = kv.second.budget->refusals();
        if (kv.first == m_current && !m_stopped && refusals > kv.second.refusals)
            m_writersWaited = true;
        kv.second.refusals = refusals;
    }
    if (m_startStretch && !m_startRateKnown) {
        m_startRate = recordedRate();
        m_startRateKnown = true;
    }
    m_lowFolders.clear();
    for (const QString &f : qAsConst(m_dataFolders))
        if (!f.isEmpty() && freeMiB(f) <= m_lowMiB)
            m_lowFolders << f;
    return enabled;
}

void bvLocalDiskMng::measureRate()
{
    // What the recorder's files took of the disk since the last check: those held now (a new one
    // counts whole, less the room it reserved as it began) and those held then and closed since.
    const qint64 now = clockMs();
    std::map<QString, qint64> sizes;
    qint64 begun = 0;
    for (auto &kv : m_state) {
        kv.second.aheadNow = 0;
        kv.second.held = 0;
    }
    for (const QString &f : heldFiles()) {
        const Footprint file = footprintOf(f), index = footprintOf(f + QStringLiteral(".rix"));
        sizes[f] = file.taken + index.taken;
        const auto st = m_state.find(pathOf(f));
        if (st != m_state.end()) {
            st->second.aheadNow += file.ahead() + index.ahead();
            ++st->second.held;
        }
        if (!m_sizes.count(f))
            begun += file.ahead() + index.ahead();
    }
    qint64 bytes = 0;
    for (const auto &kv : sizes) {
        const auto last = m_sizes.find(kv.first);
        bytes += std::max<qint64>(0, kv.second - (last == m_sizes.end() ? 0 : last->second));
    }
    for (const auto &kv : m_sizes)
        if (!sizes.count(kv.first))
            bytes += std::max<qint64>(0, takenWithIndex(kv.first) - kv.second);
    m_sizes.swap(sizes);
    // The files still closing on a path recording left may have reserved more since it left:
    // what they give back is the most they were seen to hold ahead.
    for (auto &kv : m_state)
        if (kv.first != m_current && kv.second.held > 0)
            kv.second.givenBack = std::max(kv.second.givenBack, kv.second.aheadNow);
    // Files have begun since the start: later begins are weighed as any other.
    if (!m_sizes.empty())
        m_startStretch = false;
    if (!m_stopped)
        m_beginBytes = std::max(m_beginBytes, begun);
    if (m_stopped) {
        // Nothing is written because of the stop, not because less arrives: the rate holds.
        m_samples.clear();
        return;
    }
    const bool holding = m_holdUntilMs >= 0 && now < m_holdUntilMs;
    if (m_sizes.empty()) {
        // Nothing records: the next start is measured from nothing.
        m_samples.clear();
        if (!holding)
            m_rate = 0;
        return;
    }
    m_writtenTotal += std::max<qint64>(0, bytes - begun);
    if (holding) {
        // A resume's burst, what waited in the streams: the span begins after it.
        m_samples.clear();
        m_samples.emplace_back(now, m_writtenTotal);
        return;
    }
    m_samples.emplace_back(now, m_writtenTotal);
    while (m_samples.size() > 2 && m_samples[1].first <= now - kRateSpanMs)
        m_samples.pop_front();
    const qint64 span = now - m_samples.front().first;
    if (span >= kSoonMs * 4 / 5)
        m_rate = double(m_writtenTotal - m_samples.front().second) * 1000.0 / double(span);
}

qint64 bvLocalDiskMng::room() const
{
    std::shared_ptr<LocalDiskBudget> budget;
    {
        std::lock_guard<std::mutex> lock(m_viewMutex);
        budget = m_currentBudgetView;
    }
    return budget ? budget->available() : 0;
}

bool bvLocalDiskMng::roomToBegin(int channels, const QString &dir) const
{
    std::shared_ptr<LocalDiskBudget> budget;
    qint64 line = 0;
    {
        std::lock_guard<std::mutex> lock(m_viewMutex);
        // A recorder still on the path recording is moving away from begins nothing there: the
        // files would end empty at the move.
        if (m_currentView.isEmpty() || (!dir.isEmpty() && dir != m_currentView)) {
            m_refused = true;
            return false;
        }
        budget = m_currentBudgetView;
        // The channels about to begin may be more than the check counted (a start's first pass).
        line = std::max<qint64>(m_beginLineView, m_beginStretchView + qint64(channels) * kFileBeginBytes);
    }
    if (!budget)
        return false;
    budget->measure();
    const qint64 r = budget->available();
    // Beside files being written, a lead of the writing; from nothing, the room a path is taken
    // with (the check's own rule, so that a refusal and the check it asks for agree).
    const bool fromNothing = heldFiles().isEmpty();
    const bool room = r > 0 && (fromNothing ? r >= line : double(r) >= m_rateView * double(kLeadMs) / 1000.0);
    if (!room)
        m_refused = true;
    return room;
}

void bvLocalDiskMng::checkSoon()
{
    m_pThreadWrap->postWork([this] { scanDisk(); });
}

void bvLocalDiskMng::checkAt(qint64 ms)
{
    // Only on the worker (a check a test runs itself asks for none); the earliest asked for wins.
    if (!m_periodic || QThread::currentThread() == thread())
        return;
    const qint64 at = clockMs() + ms;
    if (m_soonDeadline >= 0 && m_soonDeadline <= at)
        return;
    m_soonDeadline = at;
    // The timer lives on the worker and may still fire in the loop's last pass after a stop;
    // the watch has ended by then, so it checks nothing.
    QTimer::singleShot(int(ms), [this, at] {
        if (m_periodic && m_soonDeadline == at)
            scanDisk();
    });
}

bool bvLocalDiskMng::isNeedDelOldFile(const QStringList &fullVolumes, const QDate &day, QList<BvLocalRecordFileInfo> &rows,
                                      QString &table)
{
    // Overwrite makes room only once a channel can record: for a running recording, and for one
    // stopped for want of room when deleting closed recordings makes room on one of the paths.
    // Deleting while nothing can record (its devices away) would only lose recordings.
    if (!(m_policy >= 1 || (m_policy == 0 && canRecord() && (!m_current.isEmpty() || roomCanBeMade()))))
        return false;
    table = BvLocalRecordFileInfoTable::getOldestRecordFile(rows, 0, fullVolumes, day);
    return !table.isEmpty();
}

bool bvLocalDiskMng::isCurSelDirFull(bool waits)
{
    const LocalSavePath *cur = nullptr;
    for (const LocalSavePath &p : m_paths)
        if (!m_current.isEmpty() && p.path == m_current && (p.status == 1 || p.status == 2))
            cur = &p;
    if (!cur)
        return true;
    const qint64 room = roomOf(*cur);
    // Writers that waited for room are full unless the room now holds a resume's worth (another
    // program gave back what it held).
    if (isFull(room) || (waits && m_writersWaited && room < takeLine(m_current)))
        return true;
    // Nothing begun yet (a start, or every file ended): the files that are to begin need the room
    // a path is taken with, as the recorder's begin asks (roomToBegin).
    return m_sizes.empty() && canRecord() && room < takeLine(m_current);
}

bool bvLocalDiskMng::getNextDir(QString &next)
{
    // The path recording stopped on first (a resume), then the others in order.
    for (int round = 0; round < 2; ++round)
        for (const LocalSavePath &p : m_paths) {
            if ((p.status != 1 && p.status != 2) || p.path == m_current || (round == 0) != (p.path == m_resumeAt))
                continue;
            if (canTake(p)) {
                next = p.path;
                return true;
            }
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
    bool changed = false, stoppedNow = false, resumedNow = false, found = false;
    qint64 nextMs = -1;
    QStringList low;
    {
        std::lock_guard<std::mutex> lock(bvLocalRecDiskModel::s_localSaveMutex);
        m_soonDeadline = -1;
        takePending();
        const bool refused = m_refused.exchange(false);
        const int enabled = measurePaths();
        low = m_lowFolders;
        const QDate day = today();
        QString next = m_current;
        bool deleted = false;
        // The path in use is full and no other path holds a stretch of writing: every enabled
        // path is full.
        const bool everyFull = enabled > 0 && isCurSelDirFull(true) && !getNextDir(next);
        if (everyFull) {
            QStringList fullVolumes;
            for (const LocalSavePath &p : m_paths)
                if ((p.status == 1 || p.status == 2) && !fullVolumes.contains(volumeOf(p.path)))
                    // The volume's mount point, not the path's first character: that is "/" for
                    // every path here and would give every volume's recordings to the full one's
                    // deletions.
                    fullVolumes << volumeOf(p.path);
            bool room = false, goOn = false;
            QList<BvLocalRecordFileInfo> rows;
            QString table;
            if (isNeedDelOldFile(fullVolumes, day, rows, table)) {
                const int policy = m_policy;
                const int limit = rows.size() + (policy == 0 ? (1 << 30) : 0);
                // Overwrite: the oldest files only as far as the writing until the next check
                // needs, into the next day's when the oldest day's are not enough.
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
                    if (policy != 0 || n == 0 || bytes >= need || roomMadeNow())
                        break;
                    rows.clear();
                    table = BvLocalRecordFileInfoTable::getOldestRecordFile(rows, 0, fullVolumes, day);
                }
                deleted = removed > 0;
                if (deleted)
                    qInfo().noquote() << "local recording: deleted" << (bytes >> 10) << "KiB of the oldest recordings,"
                                      << (need >> 10) << "KiB were missing";
                if (deleted && policy == 0) {
                    // Recording goes on where the deletions made the room: on the path in use
                    // when it has room now, else on the path that holds a stretch now (a
                    // stopped recorder resumes now, not a check later).
                    for (LocalSavePath &p : m_paths)
                        if (p.status == 1 || p.status == 2)
                            p.freeMiB = freeMiB(p.path);
                    for (auto &kv : m_state)
                        kv.second.budget->measure();
                    if (!m_current.isEmpty() && !isCurSelDirFull(false)) {
                        room = true;
                        next = m_current;
                    } else {
                        room = getNextDir(next);
                    }
                    // Short of room, a running recorder goes on while the next check can delete
                    // more (its writers wait for room meanwhile); when nothing more may go it stops.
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
            else if (!room)
                next = m_current;
            if (next.isEmpty() && !m_stopped && !m_current.isEmpty()) {
                for (const LocalSavePath &p : m_paths)
                    if (p.path == m_current)
                        m_roomAtStop = roomOf(p);
                m_stopped = true;
                m_resumeAt = m_current;
                // Closing, the files give back what they reserved ahead; beginning, they take it again.
                if (m_state.count(m_current))
                    m_state[m_current].givenBack = m_state[m_current].aheadNow;
                m_stopWaited = m_writersWaited;
                stoppedNow = true;
            }
        } else if (enabled > 0) {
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
            if (!next.isEmpty()) {
                // A move: the files closing on the path left give back what they reserved ahead,
                // which is no room to come back for.
                if (!m_current.isEmpty() && m_state.count(m_current))
                    m_state[m_current].givenBack = m_state[m_current].aheadNow;
                for (LocalSavePath &p : m_paths)
                    if (p.path == next)
                        p.status = 2;
                    else if (p.status == 2)
                        p.status = 1;
                if (m_state.count(next))
                    m_state[next].givenBack = 0;
            }
            m_current = next;
            changed = true;
            announce = next;
            if (!next.isEmpty() && m_stopped) {
                m_stopped = false;
                m_resumeAt.clear();
                m_stopWaited = false;
                m_roomAtStop = 0;
                resumedNow = true;
                // What waited in the streams comes at once: no rate.
                m_holdUntilMs = clockMs() + kBurstMs;
            }
        }
        const LocalSavePath *cur = nullptr;
        for (const LocalSavePath &p : m_paths)
            if (!m_current.isEmpty() && p.path == m_current)
                cur = &p;
        publish();
        const qint64 roomNow = cur ? roomOf(*cur) : 0;
        // Channels refused a begin, or waiting while files were deleted, begin at once.
        found = cur && !changed && (refused || deleted) && !isFull(roomNow);
        // The next check before the room is down to the lead; often while stopped or while a
        // recording is not measured yet.
        if (m_stopped)
            nextMs = kSoonMs;
        else if (cur && !m_sizes.empty())
            nextMs = m_rate <= 0 ? kSoonMs
                                 : std::max<qint64>(100, qint64((double(roomNow) - m_rate * double(kLeadMs) / 1000.0) *
                                                                1000.0 / m_rate));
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
    if (found)
        emit roomFound();
    emit UpdataFreesize();
    if (nextMs > 0 && nextMs < m_intervalMs)
        checkAt(nextMs);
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
        m_samples.clear();
        m_rate = 0;
        m_holdUntilMs = -1;
        m_soonDeadline = -1;
        m_beginBytes = 0;
        m_writersWaited = false;
        // A start: its first files need a stretch, weighed at the rate of the last recordings.
        m_startStretch = true;
        m_startRateKnown = false;
        m_startRate = 0;
        for (auto &kv : m_state) {
            kv.second.refusals = kv.second.budget->refusals();
            kv.second.givenBack = 0;
        }
    }
    m_periodic = true;
    m_pThreadWrap->startWork(intervalMs, [this] { scanDisk(); }, true);
}

void bvLocalDiskMng::stopWork()
{
    if (!m_pThreadWrap->isThreadRun())
        return;
    // Before the stop reaches the worker: a sooner check due after it then does nothing.
    m_periodic = false;
    m_pThreadWrap->stopWork();
    m_pThreadWrap->waitStopped();
    // The watch has ended, and a stop for want of room with it: the save paths given at the next
    // start are in use again until a check finds them full.
    std::lock_guard<std::mutex> lock(bvLocalRecDiskModel::s_localSaveMutex);
    m_stopped = false;
    m_resumeAt.clear();
    m_roomAtStop = 0;
    m_stopWaited = false;
}

bool bvLocalDiskMng::isThreadRun() const { return m_pThreadWrap->isThreadRun(); }
