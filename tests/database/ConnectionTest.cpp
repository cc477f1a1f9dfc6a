// Connections, worker threads, jobs in issue order and the batched writer.
#include "DatabaseFixture.h"

#include "database/DataBaseWrap.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDataBase.h"
#include "database/bvgroupTable.h"

#include <QElapsedTimer>

#include <atomic>
#include <QSqlQuery>
#include <QThread>

namespace {

// A null content counts the whole table, while a non-null one, even an empty string, counts just
// the rows equal to it. The blocking job has finished before n is returned. A result of -1 means
// the job was skipped or the query gave no row, so a failure cannot pass for an empty table.
int countLogs(const QString &content = QString())
{
    int n = -1;
    DataBaseWrap::getSqlDB("Alarm")->sendSqlexec([&](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        if (content.isNull()) {
            q.exec("SELECT count(*) FROM TSystemLog");
        } else {
            q.prepare("SELECT count(*) FROM TSystemLog WHERE Content = :c");
            q.bindValue(":c", content);
            q.exec();
        }
        if (q.next())
            n = q.value(0).toInt();
    });
    return n;
}

bvSqlStatement logRow(const QString &content)
{
    return bvSqlStatement("INSERT INTO TSystemLog (UserID, HappenTime, LogType, Content, Comment) "
                          "VALUES (:UserID, :HappenTime, :LogType, :Content, :Comment)")
        .bind(":UserID", 1)
        .bind(":HappenTime", "2026-01-01 00:00:00")
        .bind(":LogType", 1)
        .bind(":Content", content)
        .bind(":Comment", QString(""));
}

class ConnReceiver : public QObject
{
public:
    QList<QDataBaseEvent> events;
    void customEvent(QEvent *e) override
    {
        // Qt deletes a posted event once it is delivered, so a copy is kept for the checks. Events
        // of other types are passed over by the cast.
        if (auto *d = dynamic_cast<QDataBaseEvent *>(e))
            events.append(*d);
    }
};

TEST_F(DatabaseTest, WrappersAreSharedPerNameAndFreshAfterRelease)
{
    DataBaseWrap *a = DataBaseWrap::getSqlDB("Alarm");
    EXPECT_EQ(a, DataBaseWrap::getSqlDB("Alarm"));
    // SetUp opens no connection, so getSqlDB hands out a wrapper whose thread has not been
    // started.
    EXPECT_FALSE(a->isDataThreadWork());
    // A blocking job on a thread that never started is skipped, not waited for.
    bool ran = false;
    EXPECT_FALSE(a->sendSqlexec([&](bvDataBase *) { ran = true; }));
    EXPECT_FALSE(ran);
    ASSERT_TRUE(openMain());
    DataBaseWrap *alarm = DataBaseWrap::getSqlDB("Alarm");
    EXPECT_TRUE(alarm->isDataThreadWork());
    DataBaseWrap::releaseDB("Alarm");
    DataBaseWrap *fresh = DataBaseWrap::getSqlDB("Alarm");
    // The state is checked rather than the pointer, since a new object may be given the address of
    // a freed one.
    EXPECT_FALSE(fresh->isDataThreadWork());
    DataBaseWrap::releaseDB("never-opened");  // ignored
}

TEST_F(DatabaseTest, QueuedAndBlockingJobsRunInIssueOrderOnTheDatabaseThread)
{
    ASSERT_TRUE(openMain());
    DataBaseWrap *w = DataBaseWrap::getSqlDB("Alarm");
    QList<int> order;
    QThread *jobThread = nullptr;
    for (int i = 0; i < 20; ++i) {
        // Jobs 4, 9, 14 and 19 block and the others are queued, so each blocking job has four
        // queued ones ahead of it that it must not overtake.
        if (i % 5 == 4)
            w->sendSqlexec([&order, i](bvDataBase *) { order.append(i); });
        else
            w->postSqlexec([&order, &jobThread, i](bvDataBase *) {
                order.append(i);
                jobThread = QThread::currentThread();
            });
    }
    // An empty blocking job serves as a barrier: once it returns, the jobs issued before it are
    // done, and order and jobThread can be read here without a lock.
    w->sendSqlexec([](bvDataBase *) {});
    ASSERT_EQ(order.size(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_NE(jobThread, QThread::currentThread());
}

TEST_F(DatabaseTest, BatchIsWrittenAtTheTimerTickInOrderAndGoesOnAfterAFailedRow)
{
    // Replaces the 5000 ms of SetUp, so that the tick comes soon but still after the first count
    // below.
    bvDatabaseSetup::setFlushInterval(300);
    ASSERT_TRUE(openMain());
    DataBaseWrap *w = DataBaseWrap::getSqlDB("Alarm");
    w->postSql(logRow("a"));
    // The failing row sits between good ones: of four statements three are stored, which shows
    // that an error neither stops the batch nor undoes "a".
    w->postSql(bvSqlStatement("INSERT INTO NoSuchTable (x) VALUES (:x)").bind(":x", 1));
    w->postSqlList({logRow("b"), logRow("c")});
    // Not written before the tick.
    EXPECT_EQ(countLogs(), 0);
    ASSERT_TRUE(waitFor([] { return countLogs() == 3; }, 5000));
    QStringList contents;
    w->sendSqlexec([&](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        q.exec("SELECT Content FROM TSystemLog ORDER BY ID");
        while (q.next())
            contents << q.value(0).toString();
    });
    EXPECT_EQ(contents, QStringList({"a", "b", "c"}));
}

TEST_F(DatabaseTest, BatchValuesAreBoundNotSpliced)
{
    ASSERT_TRUE(openMain());
    DataBaseWrap *w = DataBaseWrap::getSqlDB("Alarm");
    // Pasted into the statement, this text would close the string literal and drop the table. As a
    // bound value it is stored as it is, and countLogs finds it by exact match.
    const QString nasty = "x'); DROP TABLE TSystemLog; --";
    w->postSql(logRow(nasty));
    w->sqlStop();
    EXPECT_EQ(countLogs(nasty), 1);
}

TEST_F(DatabaseTest, StopAndReleaseWriteThePendingBatchAtOnce)
{
    ASSERT_TRUE(openMain());  // 5000 ms interval: only stop or release can write in time
    DataBaseWrap *w = DataBaseWrap::getSqlDB("Alarm");
    w->postSql(logRow("stop"));
    w->sqlStop();
    // The connection goes on working after sqlStop: this count runs on it, and the rows posted
    // next are still accepted.
    EXPECT_EQ(countLogs("stop"), 1);

    // Queued from another thread, then released at once.
    QThread *t = QThread::create([w] { w->postSqlList({logRow("r1"), logRow("r2")}); });
    t->start();
    // Both rows must be queued before the release starts, or the count below would depend on which
    // thread is faster.
    t->wait();
    delete t;
    DataBaseWrap::releaseDB("Alarm");
    // A separate connection reads the file itself, so the count shows what the release left on
    // disk.
    QSqlDatabase check = QSqlDatabase::addDatabase("QSQLITE", "check-release");
    check.setDatabaseName(paths().databaseFolder() + "/Alarm.db");
    ASSERT_TRUE(check.open());
    QSqlQuery q(check);
    ASSERT_TRUE(q.exec("SELECT count(*) FROM TSystemLog WHERE Content IN ('r1','r2')"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    // The query and the database handle are let go before removeDatabase, which otherwise warns
    // that the connection is still in use.
    q = QSqlQuery();
    check.close();
    check = QSqlDatabase();
    QSqlDatabase::removeDatabase("check-release");
}

TEST_F(DatabaseTest, NotifyUiPostsOnlyToAReceiverAndPrefersIds)
{
    ConnReceiver r;
    bvgroupTable::notifyUI(1030, 2, true, nullptr, "x");
    bvgroupTable::notifyUI(1030, 2, true, &r, "text", {7, 8});
    bvgroupTable::notifyUI(1032, 4, false, &r, "12");
    // Three calls give two events, as the one without a receiver posts nothing. Delivery needs the
    // event loop, which waitFor spins.
    ASSERT_TRUE(waitFor([&] { return r.events.size() == 2; }));
    EXPECT_EQ(r.events[0].m_ids, QList<quint64>({7, 8}));
    EXPECT_TRUE(r.events[0].m_text.isEmpty());
    EXPECT_EQ(r.events[0].m_target, &r);
    EXPECT_EQ(int(r.events[1].type()), 1032);
    EXPECT_EQ(r.events[1].m_text, "12");
    EXPECT_FALSE(r.events[1].m_ok);
}

TEST_F(DatabaseTest, BlockingJobFromTheDatabaseThreadRunsInsteadOfDeadlocking)
{
    ASSERT_TRUE(openMain());
    DataBaseWrap *w = DataBaseWrap::getSqlDB("Alarm");
    bool inner = false;
    // The inner call is made on the database thread itself. If it were queued, it would wait for
    // the outer job to end while the outer job waits for it.
    w->sendSqlexec([&](bvDataBase *) { w->sendSqlexec([&](bvDataBase *) { inner = true; }); });
    EXPECT_TRUE(inner);
}

TEST_F(DatabaseTest, ReleaseOfAStuckConnectionReturnsInBoundedTime)
{
    ASSERT_TRUE(openMain());
    DataBaseWrap *w = DataBaseWrap::getSqlDB("Alarm");
    // The job can outlive the release and even this function, so it shares ownership of both flags
    // instead of referring to locals.
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    w->postSqlexec([release, ended](bvDataBase *) {
        while (!release->load())
            QThread::msleep(5);
        *ended = true;
    });
    // Two waits of 300 ms make about 600 ms, well below the 3000 ms allowed further down.
    DataBaseWrap::setReleaseTimeout(300);
    QElapsedTimer t;
    t.start();
    DataBaseWrap::releaseDB("Alarm");
    // Flush and thread end each wait at most the release timeout, not for the stuck job.
    EXPECT_LT(t.elapsed(), 3000);
    *release = true;  // the abandoned thread ends on its own and cleans up after itself
    EXPECT_TRUE(waitFor([ended] { return ended->load(); }));
    // The timeout is a static setting that SetUp does not touch, so it is put back for the tests
    // that follow.
    DataBaseWrap::setReleaseTimeout(30000);
    EXPECT_FALSE(DataBaseWrap::getSqlDB("Alarm")->isDataThreadWork());
}

}  // namespace
