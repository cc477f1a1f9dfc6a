#include "alarmconfig/bvFaceAlarmConfigmodel.h"

#include "base/XmlLanguage.h"
#include "model/bvChannelData.h"

#include <QJsonArray>

bvFaceAlarmConfigmodel::bvFaceAlarmConfigmodel(QObject *parent) : QAbstractTableModel(parent)
{
    m_headers << LoadStringFromID(722) << LoadStringFromID(75);
}

int bvFaceAlarmConfigmodel::channelNo() const { return m_channel ? int(m_channel->m_chNo) : 0; }

void bvFaceAlarmConfigmodel::initData(const QJsonObject &faceAlarm, bvChannelData *channel)
{
    if (channel)
        m_channel = channel;
    beginResetModel();
    m_rows.clear();
    for (const QJsonValue &g : faceAlarm.value(QLatin1String("Group")).toArray())
        m_rows.append(g.toObject());
    endResetModel();
}

QJsonObject bvFaceAlarmConfigmodel::getObject() const
{
    QJsonArray groups;
    for (const QJsonObject &g : m_rows)
        groups.append(g);
    return QJsonObject{{QStringLiteral("Group"), groups}};
}

int bvFaceAlarmConfigmodel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int bvFaceAlarmConfigmodel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant bvFaceAlarmConfigmodel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const QJsonObject &g = m_rows.at(index.row());
    if (role == Qt::DisplayRole && index.column() == 0)
        return g.value(QLatin1String("Name")).toString();
    if (role == kSwitchRole) {
        const QJsonArray flags = g.value(QLatin1String("ChnFlags")).toArray();
        const int n = channelNo();
        return n / 8 < flags.size() ? (flags.at(n / 8).toInt() >> (n % 8)) & 1 : 0;
    }
    return QVariant();
}

bool bvFaceAlarmConfigmodel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != kSwitchRole)
        return false;
    QJsonObject &g = m_rows[index.row()];
    QJsonArray flags = g.value(QLatin1String("ChnFlags")).toArray();
    const int n = channelNo();
    while (flags.size() <= n / 8)
        flags.append(0);
    const int bit = 1 << (n % 8);
    const int now = flags.at(n / 8).toInt();
    flags[n / 8] = value.toInt() == 1 ? (now | bit) : (now & ~bit);
    g.insert(QStringLiteral("ChnFlags"), flags);
    emit dataChanged(index, index, {});
    return true;
}

QVariant bvFaceAlarmConfigmodel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
}

Qt::ItemFlags bvFaceAlarmConfigmodel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
