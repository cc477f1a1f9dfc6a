#pragma once
// The local database of a benchmark round: its data and database folders under the round's
// temporary folder, its templates from the run folder.
#include "BuildPaths.h"

#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDatabaseSetup.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QString>
#include <benchmark/benchmark.h>

namespace bvbench {

inline bool openLocalDatabase(const QString &root, QString *error)
{
    bvDatabasePaths paths;
    paths.dataFolder = root + "/data";
    paths.runFolder = QStringLiteral(BV_RUN_DIR);
    paths.dbFolder = root + "/db";
    return bvDatabaseSetup::openLocal(paths, error);
}

// The statement that makes one day's table of the local recordings' index.
inline QString recordDayTableSql(const QString &table)
{
    return QString("CREATE TABLE %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupDevId INTEGER, ChannelId INTEGER, "
                   "filePath TEXT, SaveTime TEXT, StartTime TEXT, EndTime TEXT, Factory INTEGER, SaveStartTime TEXT)")
        .arg(table);
}

// The local recordings' index as the recorder leaves it: a table a day with `files` half-hour
// recordings a channel, channels first .. first + channels - 1 on `day` and `olderChannels`
// channels from first on each of the `days - 1` days before it. The files of `day` are made
// (empty) under root/rec/yyyyMMdd, where every row points.
inline bool fillRecordIndex(const QString &root, QDate day, int days, int first, int channels, int olderChannels,
                            int files)
{
    bool ok = true;
    const QString folder = root + "/rec/" + day.toString("yyyyMMdd");
    QDir().mkpath(folder);
    DataBaseWrap::getSqlDB("Local")->sendSqlexec([&](bvDataBase *db) {
        db->execSql("BEGIN IMMEDIATE");
        for (int d = 0; d < days; ++d) {
            const QString table = "TLocalRecordFileInfo_" + day.addDays(-d).toString("yyyyMMdd");
            db->execSql(recordDayTableSql(table));
            QSqlQuery q(*db->getDB());
            q.prepare(QString("INSERT INTO %1 (GroupDevId, ChannelId, filePath, SaveTime, StartTime, EndTime, Factory, SaveStartTime) "
                              "VALUES (1, :ch, :path, :save, :start, :end, 0, :savestart)")
                          .arg(table));
            const int last = first + (d == 0 ? channels : olderChannels);
            for (int c = first; c < last; ++c)
                for (int f = 0; f < files; ++f) {
                    const QDateTime start(day.addDays(-d), QTime(f / 2, (f % 2) * 30));
                    const QString path = folder + QString("/%1_%2.mp4").arg(c).arg(f);
                    if (d == 0)
                        QFile(path).open(QIODevice::WriteOnly);
                    q.bindValue(":ch", c);
                    q.bindValue(":path", path);
                    q.bindValue(":save", start.addSecs(1799).toString("yyyyMMdd hh:mm:ss"));
                    q.bindValue(":start", start.toString("yyyyMMdd hh:mm:ss"));
                    q.bindValue(":end", start.addSecs(1798).toString("yyyyMMdd hh:mm:ss"));
                    q.bindValue(":savestart", start.toString("yyyyMMdd hh:mm:ss"));
                    ok = q.exec() && ok;
                }
        }
        db->execSql("COMMIT");
    });
    return ok;
}

// The index's day search of channels first .. first + count - 1, in ms.
inline double indexDaySearchMs(int first, int count, QDate day)
{
    QElapsedTimer t;
    t.start();
    int rows = 0;
    for (int c = first; c < first + count; ++c)
        rows += BvLocalRecordFileInfoTable::searchRecByDay(quint64(c), QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59, 59)))
                    .size();
    benchmark::DoNotOptimize(rows);
    return t.nsecsElapsed() / 1e6;
}

}  // namespace bvbench
