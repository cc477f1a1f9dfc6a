#include "attendance/BvAttendanceDataModel.h"

#include "base/XmlLanguage.h"

namespace {

QDateTime utcSeconds(const QJsonValue &v)
{
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(v.toVariant().toULongLong()), Qt::UTC);
}

}  // namespace

BvAttendanceDataModel::BvAttendanceDataModel(QObject *parent) : QAbstractTableModel(parent)
{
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
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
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
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void BvAttendanceDataModel::setRowCheck(int row, int state)
{
    BvAttendanceRecordObj *r = m_rows.at(row);
    r->checkState = state;
    if (state == 0)
        m_checked.removeOne(r);
    else if (state == 2 && !m_checked.contains(r))
        m_checked.append(r);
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
    int n = 0;
    for (const BvAttendanceRecordObj *r : m_rows)
        if (r->checkState == 2)
            ++n;
    emit checkstatetoheadview(n == 0 ? 0 : (n == m_rows.size() ? 2 : 1));
}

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

void BvAttendanceDataModel::SetAttendanceRecord(const QList<QJsonObject> &matches, const QMap<int, QString> &names)
{
    beginResetModel();
    for (const QJsonObject &m : matches) {
        const int faceId = m.value(QStringLiteral("MatchedFaceId")).toVariant().toInt();
        auto name = names.constFind(faceId);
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
