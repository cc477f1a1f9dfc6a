/*
 * Finds the local recordings of a channel and turns them into what the playback page lists and
 * plays. searchesFor and alarmCodes split the chosen type codes, searchDay runs one kind of
 * search, and playRequest builds the JSON for the rows found. Rows carry their origin in
 * AlarmType: -1 scheduled, -2 manual, otherwise the alarm kind, and rowLook picks the look from
 * the same numbers. The remaining functions cover the month's day mask, the speed ladder and the
 * seek check. No state is kept between calls.
 */
#include "localplayback/LocalPlaybackIndex.h"

#include "localrecord/BvLocalAlarmRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/LocalRecordSql.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTimeZone>

namespace LocalPlaybackIndex {
namespace {

const char kAlarmBase[] = "TLocalAlarmRecordFileInfo";
const char kTextForm[] = "yyyyMMdd hh:mm:ss";

// The table name is data in this query, so it can be bound as a value. A failed query counts as a
// missing table.
bool tableExists(QSqlDatabase &db, const QString &table)
{
    QSqlQuery e(db);
    e.prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name = :n"));
    e.bindValue(QStringLiteral(":n"), table);
    return localrec::execLogged(e) && e.next() && e.value(0).toInt() > 0;
}

QList<BvLocalRecordFileInfo> manualRows(quint64 channelId, const QDateTime &begin, const QDateTime &end)
{
    QList<BvLocalRecordFileInfo> rows;
    // The lambda fills a local list by reference, which relies on runBlocking returning only after
    // the work is done. A closed database or a failed query gives an empty list.
    localrec::runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        // The times are "yyyyMMdd hh:mm:ss": their text order is their time order.
        q.prepare(QStringLiteral("SELECT ID, GroupDevId, ChannelId, filePath, StartTime, EndTime, Factory "
                                 "FROM TLocalManualRecordFileInfo WHERE ChannelId = :ch AND StartTime >= :b "
                                 "AND StartTime <= :e ORDER BY StartTime"));
        q.bindValue(QStringLiteral(":ch"), channelId);
        q.bindValue(QStringLiteral(":b"), begin.toString(QLatin1String(kTextForm)));
        q.bindValue(QStringLiteral(":e"), end.toString(QLatin1String(kTextForm)));
        if (!localrec::execLogged(q))
            return;
        while (q.next()) {
            BvLocalRecordFileInfo r = BvLocalRecordFileInfo::fromQuery(q, &BvLocalRecordFileInfoTable::parseTime);
            r.AlarmType = -2;
            // A clip that ends before it starts is treated as having no valid time and is dropped
            // below, as is one whose file is gone from disk.
            r.TimeValid = r.TimeValid && r.StartTime <= r.EndTime;
            if (r.TimeValid && QFileInfo::exists(r.filePath))
                rows.append(r);
        }
    });
    return rows;
}

QList<BvLocalRecordFileInfo> alarmRows(quint64 channelId, const QDateTime &begin, const QDateTime &end,
                                       const QList<int> &kinds)
{
    QList<BvLocalRecordFileInfo> rows;
    // With no alarm kind chosen the database is not touched.
    if (kinds.isEmpty())
        return rows;
    // Each day has its own table: a begin on 5 March 2024 reads
    // TLocalAlarmRecordFileInfo_20240305. Only the begin's day is looked up, so the period has to
    // lie within one day.
    const QString table = QStringLiteral("%1_%2").arg(QLatin1String(kAlarmBase), begin.date().toString(QStringLiteral("yyyyMMdd")));
    bool exists = false;
    localrec::runBlocking([&](bvDataBase *db) { exists = db && db->isOpen() && tableExists(*db->getDB(), table); });
    // A day without an alarm table has nothing to search.
    if (!exists)
        return rows;
    // The day's rows are filtered here rather than in SQL; the disk check comes last, so it runs
    // only for rows that passed the other tests.
    for (const BvLocalRecordFileInfo &r : BvLocalAlarmRecordFileInfoTable::getAllRecordFilesEx(table)) {
        // 400 is the all-types box: every alarm kind.
        if (r.ChannelId != channelId || !r.TimeValid || !(kinds.contains(400) || kinds.contains(r.AlarmType)))
            continue;
        // Narrowed to the searched period as the scheduled and manual rows are, so that a period
        // chosen on the page shows only what lies in it, whatever the kind.
        if (r.StartTime < begin || r.StartTime > end || !QFileInfo::exists(r.filePath))
            continue;
        rows.append(r);
    }
    return rows;
}

}  // namespace

QList<Kind> searchesFor(const QList<int> &codes)
{
    // Alarm is listed even when no alarm code was chosen; alarmRows then returns at once for its
    // empty kinds. The others follow in the order of the codes.
    QList<Kind> out{Alarm};
    for (int c : codes) {
        if (c == kScheduledCode)
            out << Scheduled;
        else if (c == kManualCode)
            out << Manual;
    }
    return out;
}

QList<int> alarmCodes(const QList<int> &codes)
{
    // Keeps what is neither scheduled nor manual, each code once, in order of first appearance.
    QList<int> out;
    for (int c : codes)
        if (c != kScheduledCode && c != kManualCode && !out.contains(c))
            out << c;
    return out;
}

QList<BvLocalRecordFileInfo> searchDay(Kind kind, quint64 channelId, const QDateTime &begin, const QDateTime &end,
                                       const QList<int> &alarmKinds)
{
    switch (kind) {
    case Scheduled: {
        QList<BvLocalRecordFileInfo> rows = BvLocalRecordFileInfoTable::searchRecByDay(channelId, begin, end);
        for (BvLocalRecordFileInfo &r : rows)
            r.AlarmType = -1;
        return rows;
    }
    case Manual:
        return manualRows(channelId, begin, end);
    case Alarm:
        return alarmRows(channelId, begin, end, alarmKinds);
    }
    return {};
}

quint32 monthDays(quint64 channelId, const QDate &month)
{
    const QDate first(month.year(), month.month(), 1);
    // Stepping back from the next month's first day gives the right length: February 2024 goes to
    // 1 March and back to the 29th.
    const QDate last = first.addMonths(1).addDays(-1);
    // The scheduled and alarm day tables.
    quint32 mask = BvLocalRecordFileInfoTable::searchRecByMon(channelId, first, last);
    // Manual clips: one table for every day.
    localrec::runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        // The first eight characters of the stored time are the date, so DISTINCT yields one row
        // per day that has clips.
        q.prepare(QStringLiteral("SELECT DISTINCT substr(StartTime, 1, 8) FROM TLocalManualRecordFileInfo "
                                 "WHERE ChannelId = :ch AND StartTime >= :b AND StartTime <= :e"));
        q.bindValue(QStringLiteral(":ch"), channelId);
        q.bindValue(QStringLiteral(":b"), first.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" 00:00:00"));
        q.bindValue(QStringLiteral(":e"), last.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" 23:59:59"));
        // On failure the mask keeps the scheduled and alarm days found above.
        if (!localrec::execLogged(q))
            return;
        while (q.next()) {
            // Bit 0 is the first of the month: a clip on the 5th sets bit 4, 0x10.
            const QDate d = QDate::fromString(q.value(0).toString(), QStringLiteral("yyyyMMdd"));
            if (d.isValid() && d >= first && d <= last)
                mask |= 1u << (d.day() - 1);
        }
    });
    return mask;
}

quint64 playTimeValue(const QDateTime &t)
{
    // The clock fields are relabelled as UTC, not converted, so the computer's time zone does not
    // shift the value.
    const QDateTime utc(t.date(), t.time(), Qt::UTC);
    // Microseconds, less half a second: 1970-01-01 00:00:10 gives 9500000. Midnight of that day
    // would be negative and is clamped to 0.
    const qint64 us = utc.toMSecsSinceEpoch() * 1000 - 500000;
    return us > 0 ? quint64(us) : 0;
}

QByteArray playRequest(const QList<BvLocalRecordFileInfo> &rows, bool syncPlay)
{
    QJsonArray list;
    for (const BvLocalRecordFileInfo &r : rows) {
        if (!r.TimeValid)
            continue;
        // QJsonObject keeps its keys in order, so the text is the same for the same rows.
        list.append(QJsonObject{{QStringLiteral("begin time"), qint64(playTimeValue(r.StartTime))},
                                {QStringLiteral("end time"), qint64(playTimeValue(r.EndTime))},
                                {QStringLiteral("path"), r.filePath}});
    }
    // No playable row gives an empty array instead of a request with an empty list.
    if (list.isEmpty())
        return {};
    QJsonObject o{{QStringLiteral("file list"), list}, {QStringLiteral("sync play"), syncPlay}};
    // Compact JSON has no line breaks of its own, so the added one appears only at the end.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

const Speed &speed(int code)
{
    // Static, so the returned reference stays valid after the call.
    static const Speed kSpeeds[9] = {
        {"1/16", ">>1/16", "16 times slower"}, {"1/8", ">>1/8", "8 times slower"},  {"1/4", ">>1/4", "4 times slower"},
        {"1/2", ">>1/2", "2 times slower"},    {"1x", "", "normal"},                {"2x", ">>2x", "2 times faster"},
        {"4x", ">>4x", "4 times faster"},      {"8x", ">>8x", "8 times faster"},    {"16x", ">>16x", "16 times faster"},
    };
    // A code outside 1 to 9 falls back to 5, normal speed, at index 4.
    return kSpeeds[(code >= 1 && code <= 9 ? code : 5) - 1];
}

// Climbs from 5 to 9 one step at a time. From 9, from a slow speed or on restart it goes to 6, the
// first fast step.
int nextFaster(int from, bool restart)
{
    if (restart || from > 8 || from < 5)
        return 6;
    return from + 1;
}

// The mirror of nextFaster: 5 goes down to 1 step by step, while 1, a fast speed or a restart
// leads to 4.
int nextSlower(int from, bool restart)
{
    if (restart || from < 2 || from > 5)
        return 4;
    return from - 1;
}

QByteArray modeRequest(const char *mode)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("operation type"), QString::fromLatin1(mode)}}).toJson(QJsonDocument::Compact);
}

RowLook rowLook(int alarmType)
{
    switch (alarmType) {
    // Manual and scheduled rows share one colour and differ only in the number; alarm kinds not
    // listed here take the default.
    case -2: return {0x40000, QColor(0, 255, 0)};
    case -1: return {0x1, QColor(0, 255, 0)};
    case 0: return {0x4, QColor(255, 255, 0)};
    case 1: return {0x8, QColor(0, 102, 178)};
    case 8: return {0x10000, QColor(158, 51, 255)};
    default: return {0x80, QColor(50, 160, 225)};
    }
}

// Compares the time of day only and ignores the date. After a last seek to 10:00:05, a new
// 10:00:05.001 counts as the same place and 10:00:05.002 as a new one. An unreadable last seek
// counts as new.
bool isNewSeek(const QString &lastSeek, const QTime &t)
{
    if (lastSeek.isEmpty())
        return true;
    const QTime last = QDateTime::fromString(lastSeek, QStringLiteral("yyyy-MM-dd hh:mm:ss")).time();
    return !last.isValid() || qAbs(last.msecsTo(t)) > 1;
}

}  // namespace LocalPlaybackIndex
