#include "aialarm/bvalarmFDmodel.h"

#include "base/XmlLanguage.h"

bvalarmFDmodel::bvalarmFDmodel(const QStringList &headers)
    : m_headers(headers), m_policyNames{LoadStringFromID(1021), LoadStringFromID(1022), LoadStringFromID(1023)}
{
}

int bvalarmFDmodel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_alarmInfo.size(); }
int bvalarmFDmodel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_headers.size(); }

QString bvalarmFDmodel::policyName(int policy) const
{
    // A policy the table does not know is shown as its number rather than as nothing.
    return policy >= 0 && policy < m_policyNames.size() ? m_policyNames.at(policy) : QString::number(policy);
}

QVariant bvalarmFDmodel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_alarmInfo.contains(index.row()))
        return QVariant();
    const QMap<QString, QVariant> &row = m_alarmInfo[index.row()];
    const bool fixedPolicy = row.value(QStringLiteral("CanDel")).toInt() == 0;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::DisplayRole)
        return index.column() == 3 && fixedPolicy ? policyName(row.value(QStringLiteral("Policy")).toInt())
                                                  : QVariant();
    if (role == kAlarmOutRole)
        return index.column() == 5 ? row.value(QStringLiteral("AlarmOut")) : QVariant();
    if (role != Qt::EditRole)
        return QVariant();
    switch (index.column()) {
    case 0:
        return row.value(QStringLiteral("Policy")).toInt();
    case 1:
        return row.value(QStringLiteral("Name")).toString();
    case 2:
        return row.value(QStringLiteral("EnableAlarm")).toInt();
    case 3:
        return fixedPolicy ? QVariant() : QVariant(row.value(QStringLiteral("Policy")).toInt());
    case 4:
        return row.value(QStringLiteral("Similarity")).toInt();
    case 5:
    case 6:
        return row.value(QStringLiteral("PolicyConfigs"));
    case 7:
        return row.value(QStringLiteral("EnableChnAlarm"));
    default:
        return QVariant();
    }
}

bool bvalarmFDmodel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !value.isValid() || role != Qt::EditRole || !m_alarmInfo.contains(index.row()))
        return false;
    QMap<QString, QVariant> &row = m_alarmInfo[index.row()];
    switch (index.column()) {
    case 0:
        row[QStringLiteral("Policy")] = value.toInt();
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), 3));
        return true;
    case 1:
        row[QStringLiteral("Name")] = value.toString();
        return true;
    case 3:
        row[QStringLiteral("Policy")] = value.toInt();
        return true;
    case 5:
    case 6:
        row[QStringLiteral("PolicyConfigs")] = value;
        return true;
    case 7:
        row[QStringLiteral("EnableChnAlarm")] = value;
        return true;
    default:
        return false;
    }
}

QVariant bvalarmFDmodel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
}

Qt::ItemFlags bvalarmFDmodel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() >= 1 && index.column() <= 4)
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void bvalarmFDmodel::setAlarmInfo(const aialarm::GroupRows &rows)
{
    if (rows.isEmpty())
        return;
    beginResetModel();
    m_alarmInfo = rows;
    endResetModel();
}

void bvalarmFDmodel::ShowGroupinfo()
{
    beginResetModel();
    endResetModel();
}

void bvalarmFDmodel::Setsimilaritydata(int row, int value)
{
    if (m_alarmInfo.contains(row))
        m_alarmInfo[row][QStringLiteral("Similarity")] = value;
}

void bvalarmFDmodel::SetEnabledata(int row, int value)
{
    if (m_alarmInfo.contains(row))
        m_alarmInfo[row][QStringLiteral("EnableAlarm")] = value;
}
