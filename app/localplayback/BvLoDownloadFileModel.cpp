/*
 * Keeps the export state of each record in lists that run parallel to the files and share the row
 * number as index. setRecfileInfo sizes them together and must come before the other row calls.
 * Checks arrive one at a time through setData or all together through headerViewStateToTable, and
 * both keep the list of checked rows and the row states in step. The copying side then reports
 * through updateDownloadState and updateDownloadFilePath, and data() turns it all into text and
 * the roles the delegate draws from.
 */
#include "localplayback/BvLoDownloadFileModel.h"

#include "base/XmlLanguage.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Marks a row that has no copy yet. data() hides it, but targetPath() returns it as it stands, so
// callers there have to compare with it.
const char kNull[] = "null";
const char kForm[] = "yyyy-MM-dd hh:mm:ss";
}  // namespace

BvLoDownloadFileModel::BvLoDownloadFileModel(QObject *parent) : QAbstractTableModel(parent)
{
    // The six titles also set columnCount(), so their number and order must match the cases 0 to 5
    // in data().
    for (int id : {107, 267, 77, 248, 268, 1115})
        m_titles << LoadStringFromID(id);
}

void BvLoDownloadFileModel::setRecfileInfo(const QList<BvLocalRecordFileInfo> &files)
{
    beginResetModel();
    m_files = files;
    // Checks are row numbers of the old list and would point at other files if they were kept.
    m_checked.clear();
    m_states = QList<int>();
    m_progress = QList<int>();
    m_targets.clear();
    for (int i = 0; i < files.size(); ++i) {
        m_states << NotChosen;
        m_progress << 0;
        m_targets << QLatin1String(kNull);
    }
    endResetModel();
}

bool BvLoDownloadFileModel::IsDownloadCompleted() const
{
    // Only checked rows count; with nothing checked the answer is true.
    for (int r : m_checked)
        if (state(r) != Copied)
            return false;
    return true;
}

void BvLoDownloadFileModel::updateDownloadState(int row, int progress, int st)
{
    if (row < 0 || row >= m_states.size())
        return;
    m_states[row] = st;
    m_progress[row] = progress;
    // Only the row changes: a copy's progress steps leave the view's selection and scroll alone.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void BvLoDownloadFileModel::updateDownloadFilePath(int row, const QString &path)
{
    // Emits no dataChanged itself: the path appears when the row is next drawn, for instance after
    // updateDownloadState.
    if (row >= 0 && row < m_targets.size())
        m_targets[row] = path;
}

bool BvLoDownloadFileModel::checkedSize(double *mib) const
{
    double total = 0;
    for (int r : m_checked) {
        // Opening the file proves that it can be read, which its size alone would not. On failure
        // *mib keeps its old value; with nothing checked it becomes 0.
        QFile f(m_files.value(r).filePath);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        total += double(f.size()) / 1048576.0;
    }
    *mib = total;
    return true;
}

// The table is flat, so a valid parent has neither rows nor columns.
int BvLoDownloadFileModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_files.size(); }

int BvLoDownloadFileModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_titles.size(); }

QVariant BvLoDownloadFileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_files.size())
        return QVariant();
    const int row = index.row();
    const BvLocalRecordFileInfo &f = m_files[row];
    switch (index.column()) {
    case 0:
        if (role == CheckedRole)
            return m_checked.contains(row);
        if (role == Qt::CheckStateRole)
            return m_checked.contains(row) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return row + 1;
        break;
    case 1:
        if (role == Qt::DisplayRole)
            return f.StartTime.toString(QLatin1String(kForm));
        break;
    case 2:
        // The end of the recording stands in when no save time is set.
        if (role == Qt::DisplayRole)
            return (f.SaveTime.isValid() ? f.SaveTime : f.EndTime).toString(QLatin1String(kForm));
        break;
    case 3:
        if (role == Qt::DisplayRole) {
            // Read from disk at each request rather than cached, so it costs a file open per drawn
            // row; 1572864 bytes show as "1.50M".
            QFile file(f.filePath);
            if (!file.open(QIODevice::ReadOnly))
                return 1;
            return QString::asprintf("%0.2fM", double(file.size()) / 1048576.0);
        }
        break;
    case 4:
        if (role == Qt::DisplayRole) {
            switch (state(row)) {
            case NotChosen: return LoadStringFromID(835);
            case Chosen: return LoadStringFromID(836);
            // Left empty because the delegate paints the progress bar here.
            case InProgress: return QVariant();
            default: return LoadStringFromID(838);
            }
        }
        if (role == ProgressRole && state(row) == InProgress && m_progress.value(row) > 0)
            return m_progress.value(row);
        break;
    case 5:
        if ((role == TargetRole || role == Qt::DisplayRole) && m_targets.value(row) != QLatin1String(kNull))
            return m_targets.value(row);
        break;
    }
    return QVariant();
}

// The row is not range-checked here; the caller has to do it. Checking a row that was already
// copied puts it back to Chosen, so IsDownloadCompleted() turns false again.
void BvLoDownloadFileModel::setChecked(int row, bool on)
{
    if (on) {
        // A row may be listed only once, since setData compares the length of this list with the
        // number of files.
        if (!m_checked.contains(row))
            m_checked << row;
        m_states[row] = Chosen;
    } else {
        m_checked.removeOne(row);
        m_states[row] = NotChosen;
    }
}

bool BvLoDownloadFileModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_files.size() || (role != CheckedRole && role != Qt::CheckStateRole))
        return false;
    beginResetModel();
    // Only 2, the value of Qt::Checked, checks the row. A plain true converts to 1 and unchecks
    // it.
    setChecked(index.row(), value.toInt() == 2);
    endResetModel();
    // Tells the header 0 for none, 2 for all and 1 for some: two checked rows out of three give 1.
    emit checkStateToHeaderView(m_checked.isEmpty() ? 0 : m_checked.size() == m_files.size() ? 2 : 1);
    return true;
}

Qt::ItemFlags BvLoDownloadFileModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant BvLoDownloadFileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    return QVariant();
}

void BvLoDownloadFileModel::headerViewStateToTable(int st)
{
    m_checked.clear();
    double total = 0;
    for (int r = 0; r < m_files.size(); ++r) {
        // A partial header state (1) clears the rows just as 0 does.
        if (st != 2) {
            m_states[r] = NotChosen;
            continue;
        }
        m_states[r] = Chosen;
        QFile f(m_files[r].filePath);
        // An unreadable file ends the choice there.
        if (!f.open(QIODevice::ReadOnly))
            return;
        total += double(f.size()) / 1048576.0;
        m_checked << r;
    }
    emit updateSelectFileSizeReq(st == 2 ? total : 0);
    beginResetModel();
    endResetModel();
}
