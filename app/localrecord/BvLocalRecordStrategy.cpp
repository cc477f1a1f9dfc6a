#include "localrecord/BvLocalRecordStrategy.h"

#include "localrecord/LocalRecordSql.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {

using localrec::execLogged;
using localrec::runBlocking;

const char *const kDayColumns[BvLocalRecordStrategy::kDays] = {"SundayPlan",   "MondayPlan", "TuesdayPlan", "WednesdayPlan",
                                                               "ThursdayPlan", "FridayPlan", "SaturdayPlan"};

void bindStrategy(QSqlQuery &q, const BvLocalRecordStrategy &s)
{
    q.bindValue(QStringLiteral(":name"), s.Name);
    q.bindValue(QStringLiteral(":stream"), s.LocalRecordStreamType);
    q.bindValue(QStringLiteral(":rtype"), s.RecordType);
    q.bindValue(QStringLiteral(":ttype"), s.TemplateType);
    for (int d = 0; d < BvLocalRecordStrategy::kDays; ++d)
        q.bindValue(QStringLiteral(":d%1").arg(d), BvLocalRecordStrategy::QBitArray2String64(s.cells, d));
    q.bindValue(QStringLiteral(":switch"), s.switchFileTime);
}

QString dayColumns(bool asMarks)
{
    QStringList cols;
    for (int d = 0; d < BvLocalRecordStrategy::kDays; ++d)
        cols << (asMarks ? QStringLiteral(":d%1").arg(d) : QString::fromLatin1(kDayColumns[d]));
    return cols.join(QStringLiteral(", "));
}

}  // namespace

int BvLocalRecordStrategy::cellIndex(const QDateTime &t)
{
    const QTime tm = t.time();
    return (t.date().dayOfWeek() % 7) * kCells + tm.hour() * 2 + (tm.minute() > 29 ? 1 : 0);
}

bool BvLocalRecordStrategy::wantsRecording(const QDateTime &t) const
{
    if (RecordType != 0 || !t.isValid())
        return false;
    return (cells[size_t(cellIndex(t))] & 1) != 0;
}

QString BvLocalRecordStrategy::QBitArray2String64(const Cells &cells, int day)
{
    QString text;
    if (day < 0 || day >= kDays)
        return text;
    for (int c = 0; c < kCells; ++c)
        text += QString::number(cells[size_t(day * kCells + c)]) + QLatin1Char(',');
    return text;
}

BvLocalRecordStrategy::Cells BvLocalRecordStrategy::quint642QbitArray(const QStringList &dayTexts)
{
    Cells cells{};
    for (int d = 0; d < kDays && d < dayTexts.size(); ++d) {
        const QStringList parts = dayTexts.at(d).split(QLatin1Char(','));
        for (int c = 0; c < kCells && c < parts.size(); ++c) {
            bool ok = false;
            const ushort v = parts.at(c).toUShort(&ok);
            cells[size_t(d * kCells + c)] = ok ? uchar(v & 0xff) : 0;
        }
    }
    return cells;
}

QList<BvLocalRecordStrategy> BvLocalRecordStrategyTable::getAllStrategys()
{
    QList<BvLocalRecordStrategy> out;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("SELECT ID, Name, LocalRecordStreamType, RecordType, TemplateType, %1, switchFileTime "
                                 "FROM TLocalRecordStrategy")
                      .arg(dayColumns(false)));
        if (!execLogged(q))
            return;
        while (q.next()) {
            BvLocalRecordStrategy s;
            s.ID = q.value(0).toULongLong();
            s.Name = q.value(1).toString();
            s.LocalRecordStreamType = q.value(2).toInt();
            s.RecordType = q.value(3).toInt();
            s.TemplateType = q.value(4).toInt();
            QStringList days;
            for (int d = 0; d < BvLocalRecordStrategy::kDays; ++d)
                days << q.value(5 + d).toString();
            s.cells = BvLocalRecordStrategy::quint642QbitArray(days);
            s.switchFileTime = q.value(12).toInt();
            out.append(s);
        }
    });
    return out;
}

bool BvLocalRecordStrategyTable::addRecordStrategy(BvLocalRecordStrategy &s)
{
    s.ID = 0;
    quint64 id = 0;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("INSERT INTO TLocalRecordStrategy (Name, LocalRecordStreamType, RecordType, TemplateType, %1, "
                                 "switchFileTime) VALUES (:name, :stream, :rtype, :ttype, %2, :switch)")
                      .arg(dayColumns(false), dayColumns(true)));
        bindStrategy(q, s);
        if (execLogged(q))
            id = q.lastInsertId().toULongLong();
    });
    s.ID = id;
    return id != 0;
}

bool BvLocalRecordStrategyTable::modifyRecordStrategy(const BvLocalRecordStrategy &s)
{
    bool ok = false;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QStringList sets;
        for (int d = 0; d < BvLocalRecordStrategy::kDays; ++d)
            sets << QStringLiteral("%1 = :d%2").arg(QLatin1String(kDayColumns[d])).arg(d);
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("UPDATE TLocalRecordStrategy SET Name = :name, LocalRecordStreamType = :stream, RecordType = :rtype, "
                                 "TemplateType = :ttype, %1, switchFileTime = :switch WHERE ID = :id")
                      .arg(sets.join(QStringLiteral(", "))));
        bindStrategy(q, s);
        q.bindValue(QStringLiteral(":id"), s.ID);
        ok = execLogged(q);
    });
    return ok;
}

bool BvLocalRecordStrategyTable::delRecordStrategy(quint64 id)
{
    bool ok = false;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("DELETE FROM TLocalRecordStrategy WHERE ID = :id"));
        q.bindValue(QStringLiteral(":id"), id);
        ok = execLogged(q);
    });
    return ok;
}

QList<BvLocalRecordPlan> BvLocalRecordStrategyTable::getAllLocalRecordSchedules()
{
    QList<BvLocalRecordPlan> out;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("SELECT ChannelID, StrategyID, IsChecked, IsStart FROM TLocalRecordSchedule"));
        if (!execLogged(q))
            return;
        while (q.next()) {
            BvLocalRecordPlan p;
            p.ChannelID = q.value(0).toULongLong();
            p.StrategyID = q.value(1).toULongLong();
            p.IsChecked = q.value(2).toBool();
            p.IsStart = q.value(3).toBool();
            out.append(p);
        }
    });
    return out;
}

bool BvLocalRecordStrategyTable::saveLocalRecordSchedules(const QList<BvLocalRecordPlan> &plans)
{
    bool ok = true;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen()) {
            ok = false;
            return;
        }
        const bool begun = db->execSql(QStringLiteral("BEGIN IMMEDIATE"));
        for (const BvLocalRecordPlan &p : plans) {
            QSqlQuery d(*db->getDB());
            d.prepare(QStringLiteral("DELETE FROM TLocalRecordSchedule WHERE ChannelID = :ch"));
            d.bindValue(QStringLiteral(":ch"), p.ChannelID);
            ok = execLogged(d) && ok;
            QSqlQuery q(*db->getDB());
            q.prepare(QStringLiteral("INSERT INTO TLocalRecordSchedule (ChannelID, StrategyID, IsChecked, IsStart) "
                                     "VALUES (:ch, :st, :checked, :start)"));
            q.bindValue(QStringLiteral(":ch"), p.ChannelID);
            q.bindValue(QStringLiteral(":st"), qint64(p.StrategyID));
            q.bindValue(QStringLiteral(":checked"), p.IsChecked);
            q.bindValue(QStringLiteral(":start"), p.IsStart);
            ok = execLogged(q) && ok;
        }
        if (begun && !db->execSql(QStringLiteral("COMMIT"))) {
            db->rollbackTransaction();
            ok = false;
        }
    });
    return ok;
}
