/*
 * Backs an editable table of the recording save paths. Its rows are a working copy: reload() fills
 * them from the snapshot bvLocalDiskMng publishes, and ticks, reserves and folders edited here
 * stay in m_rows until SaveDiskChangeState() checks them, writes them to the settings and passes
 * them to the disk check and the recorder. While the check runs, two queued signals from it
 * refresh the free space and the mark of the path in use, cell by cell, so edits not yet saved
 * survive. Sizes are held in whole MiB and shown and typed in GiB.
 */
#include "localrecord/bvLocalRecDiskModel.h"

#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordOperator.h"
#include "localrecord/BvLocalRecordService.h"

#include "base/XmlLanguage.h"
#include "settings/BvAppSettingItem.h"
#include "settings/BvAppSettings.h"

#include <QDir>
#include <QSettings>
#include <QStorageInfo>

#include <algorithm>

std::mutex bvLocalRecDiskModel::s_localSaveMutex;

namespace {
// MiB in, GiB text out, rounded to three decimals: 3072 gives "3.000" and 1000 (0.97656) gives
// "0.977". The rounding matters where the text is parsed back, see setData().
QString gib(qint64 mib) { return QString::number(double(mib) / 1024.0, 'f', 3); }
}  // namespace

bvLocalRecDiskModel *bvLocalRecDiskModel::getInstance()
{
    BvLocalRecordService *service = BvLocalRecordService::instance();
    return service ? service->diskModel() : nullptr;
}

bvLocalRecDiskModel::bvLocalRecDiskModel(bvLocalDiskMng *disks, BvLocalRecordOperator *recorder, QObject *parent)
    : QAbstractTableModel(parent), m_disks(disks), m_recorder(recorder)
{
    // headerData() indexes this list by column number, so its order must follow the column
    // enumerators.
    m_titles << QString() << LoadStringFromID(107) << LoadStringFromID(1115) << LoadStringFromID(1116) << LoadStringFromID(1117)
             << LoadStringFromID(1118) << LoadStringFromID(1119) << LoadStringFromID(1174);
    // Both come from the check's worker: the copies are read here, on the GUI thread.
    connect(m_disks, &bvLocalDiskMng::UpdataFreesize, this, &bvLocalRecDiskModel::UpdataDiskFreesize, Qt::QueuedConnection);
    connect(m_disks, &bvLocalDiskMng::diskPathChange, this, &bvLocalRecDiskModel::SwitchPath, Qt::QueuedConnection);
    // No rows until the save paths are applied or a screen opens: the default folder is made
    // only when it is to be shown.
}

int bvLocalRecDiskModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int bvLocalRecDiskModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant bvLocalRecDiskModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles[section];
    return QVariant();
}

QVariant bvLocalRecDiskModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const Row &r = m_rows[index.row()];
    // Answers for every role here, so the check column never shows text.
    if (index.column() == CheckColumn)
        return role == Qt::CheckStateRole ? QVariant(r.checkState) : QVariant();
    if (role == Qt::EditRole && index.column() == ReserveColumn)
        return r.retainText;
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case NumberColumn: return index.row() + 1;
    case PathColumn: return r.path;
    case TotalColumn: return gib(r.total);
    case FreeColumn: return gib(r.free);
    case ReserveColumn: return r.retainText;
    // Only a path being written says so. Stopped for want of room none is in use and nothing
    // records, so every cell is empty: the channels' rows say "Disk full" (their status 5), and
    // the free column shows each path at its reserve.
    case StateColumn: return r.isCurrent && recording() ? LoadStringFromID(1120) : QString();
    default: return QVariant();
    }
}

bool bvLocalRecDiskModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return false;
    Row &r = m_rows[index.row()];
    if (index.column() == CheckColumn && role == Qt::CheckStateRole) {
        // A row holds 0 or 2 only, the values of Qt::Unchecked and Qt::Checked; a partial tick
        // counts as off.
        r.checkState = value.toInt() == Qt::Checked ? 2 : 0;
        emit dataChanged(index, index, {role});
        emit checkStateToHeaderView(headerState());
        return true;
    }
    if (index.column() == ReserveColumn && role == Qt::EditRole) {
        // A path that has filled up since its reserve was set keeps it (else nothing could be
        // saved once a disk is full); a new reserve is held to the free space.
        const qint64 limit = r.savedReserved >= 0 ? std::max(r.free, r.savedReserved + 1) : r.free;
        qint64 reserved = 0;
        // The limit allows one MiB above the saved reserve because the shown text may be rounded
        // up: a saved 1000 MiB shows as 0.977, which is 1000.448 MiB and would be refused against
        // 1000 when the user confirms it unchanged on a full disk.
        if (!parseReserve(value.toString(), limit, r.systemDisk, reserved))
            return false;
        r.reserved = reserved;
        r.retainText = QString::number(value.toString().trimmed().toDouble(), 'f', 3);
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }
    return false;
}

Qt::ItemFlags bvLocalRecDiskModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == CheckColumn)
        f |= Qt::ItemIsUserCheckable;
    if (index.column() == ReserveColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

// Sizes are read from the volume at the call and cut to whole MiB; an invalid volume counts as 0
// total and 0 free. savedReserved is not set here: reload() fills it in for the paths in force,
// while rows from addPath() are new.
bvLocalRecDiskModel::Row bvLocalRecDiskModel::measured(const QString &path, qint64 reserved)
{
    const QStorageInfo info(path);
    Row r;
    r.path = path;
    r.total = info.isValid() ? info.bytesTotal() >> 20 : 0;
    r.free = info.isValid() ? info.bytesAvailable() >> 20 : 0;
    r.systemDisk = info.isRoot();
    r.reserved = reserved;
    r.retainText = gib(reserved);
    return r;
}

// Replaces every row, so edits not yet saved are lost. Data folders (status 3) are left out. With
// no save path set up, one suggested row stands in; the disk check knows nothing of it until it is
// saved.
void bvLocalRecDiskModel::reload()
{
    beginResetModel();
    m_rows.clear();
    m_defaultRow = false;
    for (const LocalSavePath &p : m_disks->savePaths()) {
        if (p.status == 3)
            continue;
        Row r = measured(p.path, p.reservedMiB);
        r.savedReserved = p.reservedMiB;
        r.isCurrent = p.status == 2 ? 1 : 0;
        r.checkState = p.status != 0 ? 2 : 0;
        m_rows << r;
    }
    if (m_rows.isEmpty()) {
        const QString dir = defaultFolder();
        m_rows << measured(dir, defaultReserve(QStorageInfo(dir).bytesAvailable() >> 20));
        m_defaultRow = true;
    }
    endResetModel();
    emit checkStateToHeaderView(headerState());
}

void bvLocalRecDiskModel::addPath(const QString &dir)
{
    beginResetModel();
    // The suggested row gives way to the first folder the user picks.
    if (m_defaultRow)
        m_rows.clear();
    m_defaultRow = false;
    // 3 GiB kept free where the volume allows it; a small volume keeps a tenth.
    const qint64 free = QStorageInfo(dir).bytesAvailable() >> 20;
    // From 6144 MiB free the reserve is 3072; at 6143 it is 614.
    Row r = measured(dir, free >= 6 * 1024 ? 3072 : free / 10);
    r.checkState = 2;
    m_rows << r;
    endResetModel();
    emit checkStateToHeaderView(headerState());
}

QString bvLocalRecDiskModel::startFolder(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    const QString &path = m_rows[row].path;
    // A folder that is gone falls back to the first three characters of its path, the drive root
    // in a path such as "D:/rec".
    return QDir(path).exists() ? path : path.left(3);
}

bool bvLocalRecDiskModel::setRowPath(int row, const QString &dir)
{
    if (row < 0 || row >= m_rows.size() || dir.isEmpty())
        return false;
    // Only a folder on the same volume is accepted, so the row's total, free space and reserve
    // still hold for the new path.
    const auto &volume = BvLocalRecordFileInfoTable::volumeOf();
    if (volume(dir) != volume(m_rows[row].path))
        return false;
    m_rows[row].path = dir;
    emit dataChanged(index(row, PathColumn), index(row, PathColumn));
    return true;
}

QString bvLocalRecDiskModel::rowPath(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].path : QString(); }

qint64 bvLocalRecDiskModel::rowReserve(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].reserved : -1; }

bool bvLocalRecDiskModel::rowInUse(int row) const { return row >= 0 && row < m_rows.size() && m_rows[row].isCurrent; }

int bvLocalRecDiskModel::headerState() const
{
    int checked = 0;
    for (const Row &r : m_rows)
        checked += r.checkState == 2 ? 1 : 0;
    // 0 none, 1 some, 2 all. None is tested first, so an empty table gives 0 although its count of
    // ticks equals its count of rows.
    return checked == 0 ? 0 : checked == m_rows.size() ? 2 : 1;
}

bool bvLocalRecDiskModel::recording() const { return m_recorder && m_recorder->isRecord(); }

// On refusal nothing is written or applied and the rows keep the user's edits; the caller gets the
// text to show.
int bvLocalRecDiskModel::SaveDiskChangeState()
{
    QVector<LocalSavePath> paths;
    bool first = true;
    for (const Row &r : qAsConst(m_rows)) {
        LocalSavePath p;
        p.path = r.path;
        p.reservedMiB = r.reserved;
        const bool on = r.checkState == 2;
        // The first ticked row becomes the path in use: ticks off, on, on give status 0, 2, 1.
        p.status = on ? (first ? 2 : 1) : 0;
        first = first && !on;
        paths << p;
    }
    // The path in use may not be dropped, moved or given another reserve under a running
    // recording.
    const QString current = m_disks->getRecrodDir();
    // Since the path in use must keep status 2, ticking a row above it is refused too. While
    // recording is stopped for want of room getRecrodDir() is empty, so this test is skipped and
    // the paths can be changed.
    if (!current.isEmpty() && recording()) {
        qint64 inForce = -1;
        for (const LocalSavePath &p : m_disks->savePaths())
            if (p.path == current)
                inForce = p.reservedMiB;
        bool kept = false;
        for (const LocalSavePath &p : qAsConst(paths))
            kept = kept || (p.path == current && p.status == 2 && p.reservedMiB == inForce);
        if (!kept)
            return kPathInUseText;
    }
    WriteSaveVideoPath(paths);
    applySavePaths(paths);
    return kSavedText;
}

void bvLocalRecDiskModel::applySavePaths(const QVector<LocalSavePath> &paths)
{
    // Must come first: the recorder's directory and the rows of reload() are both read back from
    // m_disks.
    m_disks->setSavePaths(paths);
    if (m_recorder)
        m_recorder->setSaveDir(m_disks->getRecrodDir());
    reload();
}

void bvLocalRecDiskModel::onCheckStateChange(int state)
{
    beginResetModel();
    // A partial state (1) ticks every row, as 2 does.
    for (Row &r : m_rows)
        r.checkState = state == 0 ? 0 : 2;
    endResetModel();
}

void bvLocalRecDiskModel::updataCheck()
{
    // Nothing changes in the rows; the empty reset makes attached views read them again.
    beginResetModel();
    endResetModel();
    emit checkStateToHeaderView(headerState());
}

void bvLocalRecDiskModel::UpdataDiskFreesize()
{
    // Cells change in place: a reset would close a reserve the user is typing.
    for (const LocalSavePath &p : m_disks->savePaths()) {
        // Rows are matched by path, so a disabled or unsaved row keeps the free space read when it
        // was made.
        if (p.status != 1 && p.status != 2)
            continue;
        for (Row &r : m_rows)
            if (r.path == p.path)
                r.free = p.freeMiB;
    }
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, FreeColumn), index(m_rows.size() - 1, StateColumn));
}

void bvLocalRecDiskModel::SwitchPath()
{
    // Reads the directory afresh instead of using the signal's path: the call is queued, and the
    // path may have changed again since. An empty directory clears the mark on every row.
    const QString current = m_disks->getRecrodDir();
    for (Row &r : m_rows)
        r.isCurrent = !current.isEmpty() && r.path == current ? 1 : 0;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows.size() - 1, StateColumn));
}

QVector<LocalSavePath> bvLocalRecDiskModel::initSaveVideoPath()
{
    QVector<LocalSavePath> out;
    QSettings *s = BvAppSettingItemBase::settings();
    if (!s)
        return out;
    const int n = s->beginReadArray(QStringLiteral("LocalRecordSaveMng"));
    for (int i = 0; i < n; ++i) {
        s->setArrayIndex(i);
        LocalSavePath p;
        p.path = s->value(QStringLiteral("Filepath")).toString();
        p.status = s->value(QStringLiteral("status"), 1).toInt();
        p.reservedMiB = s->value(QStringLiteral("reservedSize"), 3072).toLongLong();
        // A path whose folder does not exist now is left out of the result; its entry stays in the
        // settings until the next WriteSaveVideoPath().
        if (!p.path.isEmpty() && QDir(p.path).exists())
            out.append(p);
    }
    s->endArray();
    return out;
}

void bvLocalRecDiskModel::WriteSaveVideoPath(const QVector<LocalSavePath> &paths)
{
    QSettings *s = BvAppSettingItemBase::settings();
    if (!s)
        return;
    // Removed first, or a shorter list would leave the entries of a longer one behind.
    s->remove(QStringLiteral("LocalRecordSaveMng"));
    s->beginWriteArray(QStringLiteral("LocalRecordSaveMng"), paths.size());
    int current = -1;
    for (int i = 0; i < paths.size(); ++i) {
        s->setArrayIndex(i);
        s->setValue(QStringLiteral("Filepath"), paths[i].path);
        s->setValue(QStringLiteral("status"), paths[i].status);
        s->setValue(QStringLiteral("reservedSize"), paths[i].reservedMiB);
        // The same reserve as GiB text; initSaveVideoPath() reads reservedSize, not this.
        s->setValue(QStringLiteral("retainSize"), gib(paths[i].reservedMiB));
        if (paths[i].status == 2 && current < 0)
            current = i;
    }
    s->endArray();
    // Zero-based index of the first path with status 2, or -1 when none has it.
    s->setValue(QStringLiteral("curSavePathInfoIndex"), current);
    s->sync();
}

// Takes GiB text with both bounds included; the system disk must keep at least 3 GiB. reservedMiB
// is left untouched on failure.
bool bvLocalRecDiskModel::parseReserve(const QString &text, qint64 freeMiB, bool systemDisk, qint64 &reservedMiB)
{
    bool ok = false;
    const double x = text.trimmed().toDouble(&ok);
    if (!ok || x > double(freeMiB) / 1024.0 || x < (systemDisk ? 3.0 : 0.0))
        return false;
    // The fraction is cut, not rounded: 2.5 gives 2560, and 0.488 (499.7) gives 499.
    reservedMiB = qint64(x * 1024.0);
    return true;
}

QString bvLocalRecDiskModel::defaultFolder()
{
    const BvAppSettings *s = BvAppSettings::instance();
    const QString dir = (s ? s->dataFolder() : QDir::homePath()) + QStringLiteral("/localRecordFile");
    // Creates the folder as a side effect of asking for it; one that exists already is left as it
    // is.
    QDir().mkpath(dir);
    return dir;
}

// Below 12288 MiB free all but 1024 is reserved: 12000 gives 10976, and 500 gives 0 rather than a
// negative figure. From 12288 up the reserve is a flat 9216, which leaves at least 3072 to record
// into.
qint64 bvLocalRecDiskModel::defaultReserve(qint64 freeMiB) { return freeMiB < 12288 ? std::max<qint64>(0, freeMiB - 1024) : 9216; }
