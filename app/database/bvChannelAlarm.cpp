/*
 * Keeps the linkage rows in one static ordered map and moves them to and from the "Alarm" database
 * by value. Loaded rows are sorted on the thread that read them and merged on the GUI thread. A
 * save copies the flagged rows, updates them in one job and returns to the GUI thread to clear the
 * flags. The map orders by channel ID first and kind second, so the rows of one channel lie side
 * by side.
 */
#include "database/bvChannelAlarm.h"

#include "base/BvDelivery.h"
#include "database/BvChannelAlarmConfigTable.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"

#include <QDebug>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>

#include <limits>
#include <memory>

std::map<bvChannelAlarm::Key, BvChannelAlarmConfig> bvChannelAlarm::m_alarmChs;

bvChannelAlarm::bvChannelAlarm(QObject *parent) : QObject(parent), m_table(new BvChannelAlarmConfigTable(this)) {}

bvChannelAlarm::~bvChannelAlarm() = default;

void bvChannelAlarm::readAlarmConfig()
{
    m_table->getAllChannelAlarmConfigs();
}

namespace {

const char kAlarmConfigUpdate[] =
    "UPDATE TChannelAlarmConfig SET TriggerCapture = :TriggerCapture,TriggerRecord = :TriggerRecord,"
    "TriggerPopup = :TriggerPopup,TriggerSound = :TriggerSound ,IntelligentBit = :IntelligentBit where "
    "ChannelID = :ChannelID and AlarmType = :AlarmType;";

// Compares exactly the five columns the update writes. If capture was saved as 1 and set back to 0
// while the job ran, the rows differ, the flag stays and the next save writes the 0.
bool sameSwitches(const BvChannelAlarmConfig &a, const BvChannelAlarmConfig &b)
{
    return a.m_triggerCapture == b.m_triggerCapture && a.m_triggerRecord == b.m_triggerRecord
           && a.m_triggerPopup == b.m_triggerPopup && a.m_triggerSound == b.m_triggerSound
           && a.m_intelligentBit == b.m_intelligentBit;
}

}  // namespace

// With no flagged row the job still runs and both signals are still emitted, so a page waiting for
// the answer is released in that case too.
void bvChannelAlarm::saveAlarmConfig()
{
    QVector<BvChannelAlarmConfig> rows;
    for (const auto &kv : m_alarmChs)
        if (kv.second.m_modified != 0)
            rows.append(kv.second);
    QPointer<bvChannelAlarm> self(this);
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->postSqlexec([self, rows](bvDataBase *db) {
        bool ok = db && db->isOpen();
        const bool began = ok && db->beginTransaction();
        if (ok && !began)
            qDebug() << "sql errno: BEGIN IMMEDIATE failed";
        if (ok) {
            // A query separate from the connection's shared one, which carries the BEGIN and
            // COMMIT around these updates.
            QSqlQuery q(*db->getDB());
            for (const BvChannelAlarmConfig &r : rows) {
                const bool one = bvDbJobs::execPrepared(q, QLatin1String(kAlarmConfigUpdate),
                                                        {{":TriggerCapture", r.m_triggerCapture},
                                                         {":TriggerRecord", r.m_triggerRecord},
                                                         {":TriggerPopup", r.m_triggerPopup},
                                                         {":TriggerSound", r.m_triggerSound},
                                                         {":IntelligentBit", r.m_intelligentBit},
                                                         {":ChannelID", QVariant(qulonglong(r.m_channelId))},
                                                         {":AlarmType", qint32(r.m_alarmType)}});
                if (!one) {
                    qDebug() << "sql errno:" << q.lastError().text();
                    ok = false;
                }
            }
            // The commit also runs after a failed update, which keeps the updates that succeeded.
            // As `ok` is then false, no flag is cleared and the next save writes all of these rows
            // again.
            if (began && !db->commitTransaction())
                ok = false;
        }
        BvDelivery::run([self, rows, ok]() {
            // A row changed again while the job ran keeps its flag: what it holds now is not
            // what was written.
            if (ok)
                for (const BvChannelAlarmConfig &w : rows)
                    if (BvChannelAlarmConfig *now = find(w.m_channelId, int(w.m_alarmType)))
                        if (sameSwitches(*now, w))
                            now->m_modified = 0;
            // Checked only after the flags were handled: the map is static and outlives the
            // instance that asked for the save, while the signals need that instance.
            if (!self)
                return;
            emit self->StopWaitreq();
            emit self->saved(ok);
        });
    });
}

void bvChannelAlarm::addAlarmConfigs(const BvChannelAlarmConfig &row)
{
    // Replaces the whole row, its modified flag included. A pointer from `find` to this row stays
    // valid and sees the new values.
    m_alarmChs[Key(row.m_channelId, int(row.m_alarmType))] = row;
}

void bvChannelAlarm::handOver(const QVector<BvChannelAlarmConfig> &rows)
{
    if (rows.isEmpty())
        return;
    // The rows are sorted into a map here, on the thread that read them: inserted one by one on
    // the GUI thread, the start-up's rows of 64,000 channels held it for more than 100 ms.
    auto sorted = std::make_shared<std::map<Key, BvChannelAlarmConfig>>();
    // When two rows share a channel and kind, the later one wins.
    for (const BvChannelAlarmConfig &row : rows)
        (*sorted)[Key(row.m_channelId, int(row.m_alarmType))] = row;
    BvDelivery::run([sorted]() {
        if (m_alarmChs.empty()) {
            // Takes over the sorted map in one step, however many rows it has. An empty store has
            // no row that a caller could still point to.
            m_alarmChs.swap(*sorted);
            return;
        }
        // Rows already held are changed in place: what `find` handed out stays valid.
        for (const auto &kv : *sorted)
            m_alarmChs[kv.first] = kv.second;
    });
}

// The pointer remains valid while other rows are added, because a std::map does not move its
// elements; `clear` ends its life.
BvChannelAlarmConfig *bvChannelAlarm::find(unsigned long long channelId, int alarmType)
{
    auto it = m_alarmChs.find(Key(channelId, alarmType));
    return it == m_alarmChs.end() ? nullptr : &it->second;
}

QVector<BvChannelAlarmConfig> bvChannelAlarm::rowsOf(unsigned long long channelId)
{
    QVector<BvChannelAlarmConfig> rows;
    // Starts at the smallest key the channel can have. For channel 7 with kinds 0, 4 and 17 the
    // search lands on (7, 0), and the loop stops at the first key of a higher channel.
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
    // Every pointer handed out by `find` is invalid from here on.
    m_alarmChs.clear();
}
