/*
 * Turns face matches into table rows with a check box each. SetAttendanceRecord appends rows,
 * data() formats them on request, and ClearCurRecord frees them. Ticks reach setRowCheck from two
 * sides: setData changes one row and then signals the summary state, while oncheckstatechange
 * changes all rows and signals nothing but the reset.
 */
#include "attendance/BvAttendanceDataModel.h"

#include "attendance/CheckRows.h"
#include "base/XmlLanguage.h"

namespace {

// Going through QVariant accepts a number as well as a numeric string; a value that cannot be
// converted gives 0, the epoch. Qt::UTC keeps the local time zone out of the shown text: 86400
// reads as 1970-01-02 00:00:00 everywhere.
QDateTime utcSeconds(const QJsonValue &v)
{
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(v.toVariant().toULongLong()), Qt::UTC);
}

}  // namespace

BvAttendanceDataModel::BvAttendanceDataModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Six headers make columns 0 to 5: the check box, four texts from data(), and Replay, for
    // which data() supplies no text.
    m_headers << tr(" ");
    for (int id : {157, 761, 1833, 1834})
        m_headers << LoadStringFromID(id);
    m_headers << tr("Replay");
}

BvAttendanceDataModel::~BvAttendanceDataModel()
{
    ClearCurRecord();
}

int BvAttendanceDataModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int BvAttendanceDataModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant BvAttendanceDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return attendance::headerText(m_headers, section, orientation, role);
}

QVariant BvAttendanceDataModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (index.row() >= m_rows.size())
        return QVariant();
    const BvAttendanceRecordObj *r = m_rows.at(index.row());
    if (role == Qt::CheckStateRole)
        return index.column() == 0 ? QVariant(r->checkState) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 1: return index.row() + 1;
    case 2: return r->name;
    case 3: return r->startTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case 4: return r->endTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default: return QVariant();
    }
}

Qt::ItemFlags BvAttendanceDataModel::flags(const QModelIndex &index) const
{
    return attendance::checkRowFlags(index);
}

void BvAttendanceDataModel::setRowCheck(int row, int state)
{
    attendance::storeRowCheck(m_rows.at(row), m_checked, state);
}

bool BvAttendanceDataModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::CheckStateRole && value.isValid() && index.isValid() && index.row() < m_rows.size()) {
        setRowCheck(index.row(), value.toInt());
        emit dataChanged(index, index, {Qt::CheckStateRole});
        analyseDataChange();
    }
    return true;
}

void BvAttendanceDataModel::analyseDataChange()
{
    emit checkstatetoheadview(attendance::headerCheckState(m_rows));
}

// Resets the model instead of announcing each row, which also makes views drop their selection and
// current index.
void BvAttendanceDataModel::oncheckstatechange(int state)
{
    beginResetModel();
    for (int i = 0; i < m_rows.size(); ++i)
        setRowCheck(i, state);
    endResetModel();
}

void BvAttendanceDataModel::ClearCurRecord()
{
    beginResetModel();
    qDeleteAll(m_rows);
    m_rows.clear();
    m_checked.clear();
    endResetModel();
}

// Adds to the rows already present, so a fresh list needs ClearCurRecord first. Matches keep their
// given order and are not merged: two matches of one person give two rows.
void BvAttendanceDataModel::SetAttendanceRecord(const QList<QJsonObject> &matches, const QMap<int, QString> &names)
{
    beginResetModel();
    for (const QJsonObject &m : matches) {
        const int faceId = m.value(QStringLiteral("MatchedFaceId")).toVariant().toInt();
        auto name = names.constFind(faceId);
        // A missing MatchedFaceId also converts to 0, so such matches are dropped along with those
        // of faces absent from names.
        if (faceId == 0 || name == names.cend())
            continue;
        auto *r = new BvAttendanceRecordObj;
        r->name = *name;
        r->startTime = utcSeconds(m.value(QStringLiteral("StartTime")));
        r->endTime = utcSeconds(m.value(QStringLiteral("EndTime")));
        r->channel = m.value(QStringLiteral("Chn")).toVariant().toInt();
        m_rows.append(r);
    }
    endResetModel();
}
