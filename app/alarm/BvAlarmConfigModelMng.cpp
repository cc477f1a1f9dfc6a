/*
 * Keeps the strategies and their linkage rows in two lists, joined by StrategyID and loaded by the
 * constructor. Adding, deleting and saving go to the tables first and touch the lists only after
 * the write succeeded, so the lookups can answer from memory alone. Editing calls address a
 * strategy by its position in m_strategies, which moves down when an earlier one is deleted;
 * channel lookups go by strategy ID.
 */
#include "alarm/BvAlarmConfigModelMng.h"

#include "base/XmlLanguage.h"
#include "model/bvChannelData.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMutex>

namespace {

QMutex s_mutex;
BvAlarmConfigModelMng *s_manager = nullptr;
bool s_destroyed = false;

void destroyManager()
{
    QMutexLocker lock(&s_mutex);
    s_destroyed = true;  // stays reachable to the end, as the alarm distributor's shared one
}

}  // namespace

// Callers must expect null: the post routine runs as the application object goes down, and from
// then on the existing manager is no longer handed out.
BvAlarmConfigModelMng *BvAlarmConfigModelMng::getAlarmConfigModelMng()
{
    QMutexLocker lock(&s_mutex);
    if (s_destroyed)
        return nullptr;
    if (!s_manager) {
        s_manager = new BvAlarmConfigModelMng(nullptr);
        qAddPostRoutine(destroyManager);
    }
    return s_manager;
}

// Must be set before the first getAlarmConfigModelMng(), since only the constructor calls it. The
// reader itself must not ask for the manager: s_mutex is still held then and is not recursive.
std::function<void(const QList<BvChannelAlarmStrategy> &)> &BvAlarmConfigModelMng::assignmentsReader()
{
    static std::function<void(const QList<BvChannelAlarmStrategy> &)> reader;
    return reader;
}

BvAlarmConfigModelMng::BvAlarmConfigModelMng(QObject *parent) : QObject(parent)
{
    m_strategies = BvAlarmConfigStrategyTable::getAllStrategy();
    m_rows = BvAlarmConfigTable::getAllStrategys();
    const QList<BvChannelAlarmStrategy> assigned = BvChannelAlarmStrategyTable::getAllChannelAlarmStrategys();
    if (assignmentsReader())
        assignmentsReader()(assigned);
}

void BvAlarmConfigModelMng::changeAlarmConfigStrategysToListWidget(QListWidget *list)
{
    // Runs before the null check, so even a call without a list leaves a first strategy behind
    // when there was none.
    if (m_strategies.isEmpty())
        addAlarmConfigStrategy(LoadStringFromID(502).arg(1));
    if (!list)
        return;
    for (const BvAlarmConfigStrategy &s : qAsConst(m_strategies)) {
        auto *item = new QListWidgetItem(s.Name, list);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setSizeHint(QSize(0, 25));
    }
}

int BvAlarmConfigModelMng::addAlarmConfigStrategy(const QString &name)
{
    BvAlarmConfigStrategy s;
    s.Name = name;
    QList<BvAlarmConfig> rows;
    for (ALARM_TYPE t : {ALARM_MOTION, ALARM_IO, ALARM_VIDEO_LOSS, ALARM_PIR}) {
        BvAlarmConfig r;
        r.AlarmType = t;
        rows.append(r);
    }
    if (!BvAlarmConfigStrategyTable::addAlarmConfigStrateg(s, rows)) {
        Msg() << LoadStringFromID(503);
        return -1;
    }
    m_strategies.append(s);
    m_rows.append(rows);
    return m_strategies.size() - 1;
}

bool BvAlarmConfigModelMng::delAlarmConfigStrategy(int index)
{
    if (index < 0 || index >= m_strategies.size()) {
        Msg() << LoadStringFromID(113);
        return false;
    }
    // The ID is copied first because the rows are still matched by it after the table delete.
    const unsigned long long id = m_strategies.at(index).ID;
    if (!BvAlarmConfigStrategyTable::delAlarmConfigStrateg(id)) {
        Msg() << LoadStringFromID(55);
        return false;
    }
    // Runs backwards so that removeAt() shifts only rows already visited.
    for (int i = m_rows.size() - 1; i >= 0; --i)
        if (m_rows.at(i).StrategyID == id)
            m_rows.removeAt(i);
    m_strategies.removeAt(index);
    return true;
}

QList<BvAlarmConfig> BvAlarmConfigModelMng::getAlarmConfig(int index) const
{
    QList<BvAlarmConfig> out;
    if (index < 0 || index >= m_strategies.size())
        return out;
    const unsigned long long id = m_strategies.at(index).ID;
    for (const BvAlarmConfig &r : m_rows)
        if (r.StrategyID == id)
            out.append(r);
    // The filler rows exist only in the returned copy: a strategy with one stored row yields three
    // fillers, while m_rows still holds one.
    while (out.size() < 4)
        out.append(BvAlarmConfig(id));
    return out;
}

bool BvAlarmConfigModelMng::SaveAlarmConfig(const BvAlarmConfig &row)
{
    if (!BvAlarmConfigTable::modifyAlarmStrategy(row))
        return false;
    for (BvAlarmConfig &r : m_rows)
        if (r.StrategyID == row.StrategyID && r.AlarmType == row.AlarmType) {
            // Matching goes by strategy and kind, so the caller's row may carry another ID; the
            // one in memory is kept.
            const unsigned long long id = r.ID;
            r = row;
            r.ID = id;
        }
    return true;
}

bool BvAlarmConfigModelMng::getAlarmCoconfig(const bvChannelData *ch, ALARM_TYPE type, BvAlarmConfig *out) const
{
    // A negative ID means no strategy. It has to be caught before the cast below, where -1 would
    // turn into the largest quint64.
    if (!ch || ch->m_alarmStrategyID < 0)
        return false;
    for (const BvAlarmConfig &r : m_rows)
        if (r.StrategyID == quint64(ch->m_alarmStrategyID) && r.AlarmType == type) {
            // A null out just asks whether a row exists.
            if (out)
                *out = r;
            return true;
        }
    return false;
}

QList<BvAlarmConfig> BvAlarmConfigModelMng::getAlarmCoconfigs(const bvChannelData *ch) const
{
    QList<BvAlarmConfig> out;
    if (!ch || ch->m_alarmStrategyID < 0)
        return out;
    for (const BvAlarmConfig &r : m_rows)
        if (r.StrategyID == quint64(ch->m_alarmStrategyID))
            out.append(r);
    return out;
}

// The pointer goes into m_strategies, so use it before the next add or delete and do not store it.
const BvAlarmConfigStrategy *BvAlarmConfigModelMng::SearchAlarmStrategyById(unsigned long long id) const
{
    for (const BvAlarmConfigStrategy &s : m_strategies)
        if (s.ID == id)
            return &s;
    return nullptr;
}
