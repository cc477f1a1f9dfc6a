#include "database/bvChannelAlarm.h"

#include "base/BvDelivery.h"
#include "database/BvChannelAlarmConfigTable.h"

#include <limits>

std::map<bvChannelAlarm::Key, BvChannelAlarmConfig> bvChannelAlarm::m_alarmChs;

bvChannelAlarm::bvChannelAlarm(QObject *parent) : QObject(parent), m_table(new BvChannelAlarmConfigTable(this)) {}

bvChannelAlarm::~bvChannelAlarm() = default;

void bvChannelAlarm::readAlarmConfig()
{
    m_table->getAllChannelAlarmConfigs();
}

void bvChannelAlarm::addAlarmConfigs(const BvChannelAlarmConfig &row)
{
    m_alarmChs[Key(row.m_channelId, int(row.m_alarmType))] = row;
}

void bvChannelAlarm::handOver(const QVector<BvChannelAlarmConfig> &rows)
{
    if (rows.isEmpty())
        return;
    BvDelivery::run([rows]() {
        for (const BvChannelAlarmConfig &row : rows)
            addAlarmConfigs(row);
    });
}

BvChannelAlarmConfig *bvChannelAlarm::find(unsigned long long channelId, int alarmType)
{
    auto it = m_alarmChs.find(Key(channelId, alarmType));
    return it == m_alarmChs.end() ? nullptr : &it->second;
}

QVector<BvChannelAlarmConfig> bvChannelAlarm::rowsOf(unsigned long long channelId)
{
    QVector<BvChannelAlarmConfig> rows;
    for (auto it = m_alarmChs.lower_bound(Key(channelId, std::numeric_limits<int>::min()));
         it != m_alarmChs.end() && it->first.first == channelId; ++it)
        rows.append(it->second);
    return rows;
}

int bvChannelAlarm::size()
{
    return int(m_alarmChs.size());
}

void bvChannelAlarm::clear()
{
    m_alarmChs.clear();
}
