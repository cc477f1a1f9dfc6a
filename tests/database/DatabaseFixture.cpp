/*
 * Gives each test its own data and database folders under one temporary directory, with the run
 * folder shared, and opens, queries and releases the connections there. TearDown releases them
 * while the directory still exists, because m_dir is destroyed only after it. The scalar helpers
 * read through a blocking job, so their result is complete on return.
 */
#include "DatabaseFixture.h"

#include "common/TestSupport.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"

#include <QSqlQuery>

void DatabaseTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    // Long enough that the timer seldom writes a batch during a test; one that needs the tick sets
    // a shorter interval before openMain.
    bvDatabaseSetup::setFlushInterval(5000);
}

void DatabaseTest::TearDown()
{
    bvDatabaseSetup::releaseAll();
}

bvDatabasePaths DatabaseTest::paths() const
{
    bvDatabasePaths p;
    p.dataFolder = m_dir.path() + QStringLiteral("/data");
    p.runFolder = bvtest::runDir();
    p.dbFolder = m_dir.path() + QStringLiteral("/sqldatabase");
    return p;
}

bool DatabaseTest::openMain(QString *error)
{
    QString e;
    const bool ok = bvDatabaseSetup::openMain(paths(), &e);
    if (error)
        *error = e;
    return ok;
}

bool DatabaseTest::reopenLocalIn(const QString &dbFolder, QString *error)
{
    bvDatabasePaths p = paths();
    p.dbFolder = dbFolder;
    DataBaseWrap::releaseDB(QStringLiteral("Local"));
    return bvDatabaseSetup::openLocal(p, error);
}

bool waitFor(const std::function<bool()> &cond, int timeoutMs)
{
    return bvtest::waitUntil(cond, timeoutMs);
}

QString baseScalar(const QString &sql)
{
    return dbScalar(QStringLiteral("base"), sql);
}

QString dbScalar(const QString &connection, const QString &sql)
{
    // Kept when the job is skipped or the query fails; a query without rows gives a null string
    // instead.
    QString out = "<failed>";
    DataBaseWrap::getSqlDB(connection)->sendSqlexec([&](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        if (q.exec(sql))
            out = q.next() ? q.value(0).toString() : QString();
    });
    return out;
}
