#include "DatabaseFixture.h"

#include "common/TestSupport.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

void DatabaseTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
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

bool waitFor(const std::function<bool()> &cond, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

QString baseScalar(const QString &sql)
{
    QString out = "<failed>";
    DataBaseWrap::getSqlDB("base")->sendSqlexec([&](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        if (q.exec(sql))
            out = q.next() ? q.value(0).toString() : QString();
    });
    return out;
}
