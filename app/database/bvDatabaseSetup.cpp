#include "database/bvDatabaseSetup.h"

#include "database/BvDevForCMSLogin.h"
#include "database/BvDelGroupChannelTable.h"
#include "database/BvEquipmentTable.h"
#include "database/BvTreeViewTable.h"
#include "database/BvUserTable.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDatabaseKey.h"
#include "database/bvgroupTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <atomic>

namespace {

std::atomic<int> g_flushMs{5000};

bool isPlainSqlite(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Copies the template into place through a temporary file, so that a crash never leaves half
// a database under the live name. An existing file is never touched.
bool fromTemplate(const QString &templ, const QString &target, bool *created, QString *error)
{
    *created = false;
    if (QFileInfo::exists(target))
        return true;
    const QString tmp = target + QStringLiteral(".new");
    QFile::remove(tmp);
    if (!QFile::copy(templ, tmp)) {
        if (error)
            *error = QStringLiteral("The database template %1 cannot be copied.").arg(templ);
        return false;
    }
    QFile::setPermissions(tmp, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!QFile::rename(tmp, target)) {
        QFile::remove(tmp);
        if (error)
            *error = QStringLiteral("The database %1 cannot be created.").arg(target);
        return false;
    }
    *created = true;
    return true;
}

// What a check of every page of the open file finds wrong; empty when it is whole. A damaged
// page is otherwise met only by the read that reaches it, and the rows behind it (views,
// groups, device logins, log rows) would be missing without a word.
QString damage(bvDataBase *db)
{
    QSqlQuery q(*db->getDB());
    if (!q.exec(QStringLiteral("PRAGMA quick_check")))
        return q.lastError().text();
    // Its first findings are enough to say what is wrong: it lists up to a hundred, in rows
    // or in lines of one row.
    QStringList found;
    bool more = false;
    while (q.next()) {
        for (const QString &line : q.value(0).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line == QLatin1String("ok") || line.startsWith(QLatin1String("***")))
                continue;
            if (found.size() == 3) {
                more = true;
                break;
            }
            found << line;
        }
    }
    if (found.isEmpty() && q.lastError().isValid())
        found << q.lastError().text();
    if (more)
        found << QStringLiteral("...");
    return found.join(QStringLiteral("; "));
}

bool waitOpen(DataBaseWrap *wrap, QString *error)
{
    bool open = false;
    QString why;
    wrap->sendSqlexec([&](bvDataBase *db) {
        open = db && db->isOpen();
        if (db && !open)
            why = db->openError();
        if (open) {
            const QString found = damage(db);
            if (!found.isEmpty()) {
                open = false;
                why = QStringLiteral("The database file is damaged and was left as it is (%1).").arg(found);
            }
        }
    });
    if (!open && error)
        *error = why.isEmpty() ? QStringLiteral("The database cannot be opened.") : why;
    return open;
}

bool startPlain(const bvDatabasePaths &paths, const QString &name, const QString &file, QString *error)
{
    const QString target = paths.databaseFolder() + QLatin1Char('/') + file;
    bool created = false;
    if (!fromTemplate(paths.runFolder + QLatin1Char('/') + file, target, &created, error))
        return false;
    DataBaseWrap *w = DataBaseWrap::getSqlDB(name);
    w->setFlushInterval(g_flushMs.load());
    w->setDBpath(target);
    if (!waitOpen(w, error)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(file, *error);
        return false;
    }
    return true;
}

}  // namespace

QString bvDatabasePaths::databaseFolder() const
{
    return dbFolder.isEmpty() ? runFolder + QStringLiteral("/sqldatabase") : dbFolder;
}

QString bvDatabasePaths::keyFile() const
{
    return dataFolder + QStringLiteral("/config/dbkey");
}

void bvDatabaseSetup::setFlushInterval(int ms)
{
    if (ms > 0)
        g_flushMs = ms;
}

bool bvDatabaseSetup::openMain(const bvDatabasePaths &paths, QString *error)
{
    QCoreApplication::addLibraryPath(paths.runFolder + QStringLiteral("/plugins"));
    QDir().mkpath(paths.databaseFolder());

    const QString basePath = paths.databaseFolder() + QStringLiteral("/base.db");
    const bool existed = QFileInfo::exists(basePath);
    bvDatabaseKey key;
    if (QFileInfo::exists(paths.keyFile())) {
        if (!bvDatabaseKey::load(paths.keyFile(), &key, error))
            return false;
    } else if (existed && !isPlainSqlite(basePath)) {
        // A new key could never open this file; keep both as they are.
        if (error)
            *error = QStringLiteral("The database key file %1 is missing: base.db cannot be opened.")
                         .arg(paths.keyFile());
        return false;
    } else if (!bvDatabaseKey::create(paths.keyFile(), &key, error)) {
        return false;
    }

    bool created = false;
    if (!fromTemplate(paths.runFolder + QStringLiteral("/base.db"), basePath, &created, error))
        return false;
    DataBaseWrap *base = DataBaseWrap::getSqlDB(QStringLiteral("base"));
    base->setCredentials(key.user, key.password);
    // A file still plain (new from the template, or a first start cut short) is keyed on open.
    base->setPwdExist(created || isPlainSqlite(basePath));
    base->setFlushInterval(g_flushMs.load());
    base->setDBpath(basePath);
    if (!waitOpen(base, error)) {
        if (error)
            *error = QStringLiteral("base.db: %1").arg(*error);
        return false;
    }
    return startPlain(paths, QStringLiteral("Alarm"), QStringLiteral("Alarm.db"), error);
}

bool bvDatabaseSetup::openLocal(const bvDatabasePaths &paths, QString *error)
{
    QDir().mkpath(paths.databaseFolder());
    return startPlain(paths, QStringLiteral("Local"), QStringLiteral("Local.db"), error);
}

void bvDatabaseSetup::repairBase(const std::function<void(QSqlQuery *)> &first)
{
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([&first](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        const bool began = db->beginTransaction();
        QSqlQuery q(*db->getDB());
        if (first)
            first(&q);
        BvEquipmentTable::repairEmapObjTable(&q);
        bvgroupTable::repairGrpObjTable(&q);
        BvUserTable::repairUserReghtsTable(&q);
        BvTreeViewTable::repairTreeTables(&q);
        BvDelGroupChannelTable::repairTable(&q);
        BvDevForCMSLoginTable::repairDevLoginTable(&q);
        q.finish();
        if (began)
            db->commitTransaction();
    });
}

void bvDatabaseSetup::releaseAll()
{
    DataBaseWrap::releaseDB(QStringLiteral("Local"));
    DataBaseWrap::releaseDB(QStringLiteral("Alarm"));
    DataBaseWrap::releaseDB(QStringLiteral("base"));
}
