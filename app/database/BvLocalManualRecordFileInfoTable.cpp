#include "database/BvLocalManualRecordFileInfoTable.h"

#include "base/BvDelivery.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "base/QLocalPbDataEvent.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace {

const char kManualTimeForm[] = "yyyyMMdd hh:mm:ss";

QDateTime manualTime(const QString &text) { return QDateTime::fromString(text, QLatin1String(kManualTimeForm)); }
constexpr int kDaySearchEvent = 1047;

QString manualRecordTimeText(const QDateTime &t)
{
    return t.isValid() ? t.toString(QLatin1String(kManualTimeForm)) : QString(QLatin1String(""));
}

const QString kInsert = QStringLiteral(
    "INSERT INTO TLocalManualRecordFileInfo (GroupDevId, ChannelId, filePath, StartTime, EndTime, Factory) "
    "VALUES (:dev, :ch, :path, :start, :end, :factory)");

bool insertManual(QSqlQuery &q, const BvLocalRecordFileInfo &row)
{
    q.prepare(kInsert);
    q.bindValue(QStringLiteral(":dev"), row.GroupDevId);
    q.bindValue(QStringLiteral(":ch"), row.ChannelId);
    q.bindValue(QStringLiteral(":path"), row.filePath);
    q.bindValue(QStringLiteral(":start"), manualRecordTimeText(row.StartTime));
    q.bindValue(QStringLiteral(":end"), manualRecordTimeText(row.EndTime));
    q.bindValue(QStringLiteral(":factory"), row.Factory);
    const bool ok = q.exec();
    if (!ok)
        qDebug() << "sql errno:" << q.lastError().text();
    q.finish();
    return ok;
}

// A recording's row goes into the table when it starts, without an end, so that a crash leaves
// it to the start-up repair; its finish fills that row (a row whose start never reached the table
// is inserted then).
bool finishManual(QSqlQuery &q, const BvLocalRecordFileInfo &row)
{
    if (!bvDbJobs::execPrepared(q,
                                QStringLiteral("UPDATE TLocalManualRecordFileInfo SET GroupDevId = :dev, ChannelId = :ch, "
                                               "StartTime = :start, EndTime = :end, Factory = :factory "
                                               "WHERE filePath = :path AND (EndTime IS NULL OR EndTime = '')"),
                                {{":dev", row.GroupDevId},
                                 {":ch", row.ChannelId},
                                 {":start", manualRecordTimeText(row.StartTime)},
                                 {":end", manualRecordTimeText(row.EndTime)},
                                 {":factory", row.Factory},
                                 {":path", row.filePath}})) {
        q.finish();
        return false;
    }
    const int updated = q.numRowsAffected();
    q.finish();
    return updated > 0 || insertManual(q, row);
}

// The unfinished row of a recording that is dropped (its file went, or another start replaced it).
bool deleteUnfinished(QSqlQuery &q, const QString &path)
{
    const bool ok = bvDbJobs::execPrepared(
        q, QStringLiteral("DELETE FROM TLocalManualRecordFileInfo WHERE filePath = :path AND (EndTime IS NULL OR EndTime = '')"),
        {{":path", path}});
    q.finish();
    return ok;
}

DataBaseWrap *localDb() { return DataBaseWrap::getSqlDB(QStringLiteral("Local")); }

void postJob(std::function<bool(QSqlQuery &)> job) { bvDbJobs::postQuery(localDb(), std::move(job)); }

// Rows whose StartTime text lies within [from, to] and which match the condition's one bound
// value (a channel or a device ID).
QList<BvLocalRecordFileInfo> readManual(bvDataBase *db, const QString &column, quint64 id, const QString &from,
                                        const QString &to, const QString &order)
{
    QList<BvLocalRecordFileInfo> rows;
    if (!db || !db->isOpen())
        return rows;
    QSqlQuery q(*db->getDB());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ID, GroupDevId, ChannelId, filePath, StartTime, EndTime, Factory FROM "
                             "TLocalManualRecordFileInfo WHERE %1 = :id AND StartTime >= :b AND StartTime <= :e%2")
                  .arg(column, order));
    q.bindValue(QStringLiteral(":id"), qint64(id));
    q.bindValue(QStringLiteral(":b"), from);
    q.bindValue(QStringLiteral(":e"), to);
    if (!q.exec()) {
        qDebug() << "sql errno:" << q.lastError().text();
        return rows;
    }
    while (q.next())
        rows.append(BvLocalRecordFileInfo::fromQuery(q, &manualTime));
    return rows;
}

}  // namespace

BvLocalManualRecordFileInfoTable *BvLocalManualRecordFileInfoTable::instance()
{
    static BvLocalManualRecordFileInfoTable table;
    return &table;
}

void BvLocalManualRecordFileInfoTable::AddLocalManualRecordToList(BvLocalRecordFileInfo *row)
{
    if (!row)
        return;
    std::unique_ptr<BvLocalRecordFileInfo> &slot = m_pending[row->ChannelId];
    // A replaced row is another window's recording of the channel, which goes on: its row stays
    // in the table without an end, for the start-up repair to time from its file, instead of
    // leaving that file unindexed.
    slot.reset(row);
    BvLocalRecordFileInfo started = *row;
    started.EndTime = QDateTime();
    postJob([started](QSqlQuery &q) { return deleteUnfinished(q, started.filePath) && insertManual(q, started); });
}

void BvLocalManualRecordFileInfoTable::dropPending(quint64 channelId)
{
    auto it = m_pending.find(channelId);
    if (it == m_pending.end())
        return;
    const QString path = it->second->filePath;
    m_pending.erase(it);
    postJob([path](QSqlQuery &q) { return deleteUnfinished(q, path); });
}

void BvLocalManualRecordFileInfoTable::getChannelToDb(quint64 channelId, const QDateTime &end)
{
    auto it = m_pending.find(channelId);
    if (it == m_pending.end())
        return;
    if (!it->second->EndTime.isValid())
        it->second->EndTime = end;
    writeAndDrop(channelId);
}

bool BvLocalManualRecordFileInfoTable::setWebportDevtimeToDb(quint64 channelId, const QDateTime &time)
{
    auto it = m_pending.find(channelId);
    if (it == m_pending.end())
        return false;
    BvLocalRecordFileInfo &row = *it->second;
    if (!row.StartTime.isValid())
        row.StartTime = time;
    else if (!row.EndTime.isValid())
        row.EndTime = time;
    if (!row.StartTime.isValid() || !row.EndTime.isValid()) {
        // The start is known: the unfinished row gets it, for a day search after a crash.
        const BvLocalRecordFileInfo started = row;
        postJob([started](QSqlQuery &q) { return finishManual(q, started); });
        return false;
    }
    writeAndDrop(channelId);
    return true;
}

void BvLocalManualRecordFileInfoTable::writeAndDrop(quint64 channelId)
{
    auto it = m_pending.find(channelId);
    if (it == m_pending.end())
        return;
    const BvLocalRecordFileInfo finished = *it->second;
    m_pending.erase(it);
    postJob([finished](QSqlQuery &q) { return finishManual(q, finished); });
    if (finished.ChannelId != 0 && recordStored())
        recordStored()(finished.ChannelId);
}

std::function<void(quint64)> &BvLocalManualRecordFileInfoTable::recordStored()
{
    static std::function<void(quint64)> hook;
    return hook;
}

void BvLocalManualRecordFileInfoTable::AddManualRecord(const BvLocalRecordFileInfo &row)
{
    postJob([row](QSqlQuery &q) { return insertManual(q, row); });
}

void BvLocalManualRecordFileInfoTable::getAllToDb()
{
    if (!m_pending.empty())
        AddManualRecord();
    m_pending.clear();
}

void BvLocalManualRecordFileInfoTable::AddManualRecord()
{
    const QDateTime now = QDateTime::currentDateTime();
    QList<BvLocalRecordFileInfo> rows;
    for (const auto &kv : m_pending) {  // ascending channel ID
        BvLocalRecordFileInfo r = *kv.second;
        if (!r.EndTime.isValid())
            r.EndTime = now;
        rows.append(r);
        if (r.ChannelId != 0 && recordStored())
            recordStored()(r.ChannelId);
    }
    localDb()->sendSqlexec([&rows](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        const bool begun = db->beginTransaction();
        QSqlQuery q(*db->getDB());
        for (const BvLocalRecordFileInfo &r : qAsConst(rows))
            finishManual(q, r);  // a failed row is logged; the others go on
        if (begun && !db->commitTransaction())
            db->rollbackTransaction();
    });
}

QList<BvLocalRecordFileInfo> BvLocalManualRecordFileInfoTable::GetManualRecordbyChid(quint64 channelId, const QDate &first,
                                                                                    const QDate &last)
{
    const QString from = first.toString(QStringLiteral("yyyyMMdd 00:00:00"));
    const QString to = last.toString(QStringLiteral("yyyyMMdd 23:59:59"));
    QList<BvLocalRecordFileInfo> rows;
    localDb()->sendSqlexec([&](bvDataBase *db) { rows = readManual(db, QStringLiteral("ChannelId"), channelId, from, to, QString()); });
    return rows;
}

bool BvLocalManualRecordFileInfoTable::GetManualRecordbyChid(QList<BvLocalRecordFileInfo> &rows, quint64 channelId,
                                                             const QDateTime &start, const QDateTime &end,
                                                             QObject *receiver)
{
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    QList<BvLocalRecordFileInfo> *target = &rows;
    void *user = receiver;
    const QString from = manualRecordTimeText(start), until = manualRecordTimeText(end);
    localDb()->postSqlexec([=](bvDataBase *db) {
        QList<BvLocalRecordFileInfo> found = readManual(db, QStringLiteral("ChannelId"), channelId, from, until, QString());
        for (BvLocalRecordFileInfo &r : found)
            r.AlarmType = -2;
        // Applied on the GUI thread, only while the receiver (which holds the list) exists.
        BvDelivery::post(to, new QLocalPbDataEvent(kDaySearchEvent, channelId, 0, user),
                         [target, found](QObject *) { target->append(found); });
    });
    return true;
}

QList<BvLocalRecordFileInfo> BvLocalManualRecordFileInfoTable::GetManualRecordbyDevid(quint64 deviceId, const QDateTime &start,
                                                                                     const QDateTime &end)
{
    const QString from = manualRecordTimeText(start), to = manualRecordTimeText(end);
    QList<BvLocalRecordFileInfo> rows;
    localDb()->sendSqlexec([&](bvDataBase *db) {
        rows = readManual(db, QStringLiteral("GroupDevId"), deviceId, from, to, QStringLiteral(" ORDER BY StartTime DESC"));
    });
    return rows;
}

void BvLocalManualRecordFileInfoTable::DelManualRecord(const QDateTime &limit)
{
    const QString text = manualRecordTimeText(limit);
    if (text.isEmpty())
        return;  // an invalid limit would match every row ended "before" it
    localDb()->postSqlexec([text](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        // A row without an end (text '') is not "ended before" anything.
        q.prepare(QStringLiteral("DELETE FROM TLocalManualRecordFileInfo WHERE EndTime <> '' AND EndTime <= :limit"));
        q.bindValue(QStringLiteral(":limit"), text);
        if (!q.exec())
            qDebug() << "sql errno:" << q.lastError().text();
    });
}

QList<BvLocalRecordFileInfo> BvLocalManualRecordFileInfoTable::searchRowsWithoutEnd()
{
    QList<BvLocalRecordFileInfo> rows;
    bvDbJobs::sendQuery(localDb(), [&rows](QSqlQuery &q) {
        q.setForwardOnly(true);
        if (!bvDbJobs::execPrepared(q,
                                    QStringLiteral("SELECT ID, GroupDevId, ChannelId, filePath, StartTime, EndTime, Factory "
                                                   "FROM TLocalManualRecordFileInfo WHERE EndTime IS NULL OR EndTime = ''"),
                                    {}))
            return false;
        while (q.next())
            rows.append(BvLocalRecordFileInfo::fromQuery(q, &manualTime));
        return true;
    });
    return rows;
}

bool BvLocalManualRecordFileInfoTable::updateTimes(quint64 id, const QDateTime &start, const QDateTime &end)
{
    const QString from = manualRecordTimeText(start), to = manualRecordTimeText(end);
    if (from.isEmpty() || to.isEmpty())
        return false;
    return bvDbJobs::sendQuery(localDb(), [&](QSqlQuery &q) {
        return bvDbJobs::execPrepared(
                   q, QStringLiteral("UPDATE TLocalManualRecordFileInfo SET StartTime = :start, EndTime = :end WHERE ID = :id"),
                   {{":start", from}, {":end", to}, {":id", qint64(id)}}) &&
               q.numRowsAffected() > 0;
    });
}

void BvLocalManualRecordFileInfoTable::deleteRow(quint64 id)
{
    bvDbJobs::sendPrepared(localDb(), QStringLiteral("DELETE FROM TLocalManualRecordFileInfo WHERE ID = :id"),
                           {{":id", qint64(id)}});
}

bool BvLocalManualRecordFileInfoTable::delAllRecordFiles()
{
    bool ok = false;
    localDb()->sendSqlexec([&ok](bvDataBase *db) {
        ok = db && db->isOpen() && db->execSql(QStringLiteral("DELETE FROM TLocalManualRecordFileInfo"));
    });
    return ok;
}

BvLocalRecordFileInfo BvLocalRecordFileInfo::fromQuery(const QSqlQuery &q, QDateTime (*parse)(const QString &))
{
    BvLocalRecordFileInfo r;
    r.ID = q.value(0).toULongLong();
    r.GroupDevId = q.value(1).toULongLong();
    r.ChannelId = q.value(2).toULongLong();
    r.filePath = q.value(3).toString();
    r.StartTime = parse(q.value(4).toString());
    r.EndTime = parse(q.value(5).toString());
    r.Factory = q.value(6).toInt();
    r.TimeValid = r.StartTime.isValid() && r.EndTime.isValid();
    return r;
}
