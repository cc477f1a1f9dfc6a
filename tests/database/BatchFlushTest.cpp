// The timer flush of a large batch gives way to jobs between slices: the jobs answer correctly,
// the batch still lands whole and in order, and failures stay with their own statements.
#include "DatabaseFixture.h"

#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QMutex>
#include <QSqlQuery>
#include <QStringList>

#include <set>

namespace {

constexpr int kBatchType = 1;  // LogType of the batch's rows
constexpr int kJobType = 2;    // LogType of rows written by jobs

bvSqlStatement batchRow(int i)
{
    return bvSqlStatement("INSERT INTO TSystemLog (UserID, HappenTime, LogType, Content, Comment) "
                          "VALUES (:UserID, :HappenTime, :LogType, :Content, :Comment)")
        .bind(":UserID", 1)
        .bind(":HappenTime", "2026-01-01 00:00:00")
        .bind(":LogType", kBatchType)
        .bind(":Content", QString::number(i))
        .bind(":Comment", QString(""));
}

QVector<bvSqlStatement> batchRows(int n)
{
    QVector<bvSqlStatement> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.append(batchRow(i));
    return rows;
}

// What a job sees of the batch: how many rows, and whether they are exactly rows 0..count-1.
struct BatchView
{
    int count = -1;
    bool prefix = false;
};

BatchView readBatchView(bvDataBase *db)
{
    BatchView v;
    QSqlQuery q(*db->getDB());
    if (q.exec(QString("SELECT count(*), min(CAST(Content AS INTEGER)), max(CAST(Content AS INTEGER)) "
                       "FROM TSystemLog WHERE LogType = %1")
                   .arg(kBatchType))
        && q.next()) {
        v.count = q.value(0).toInt();
        v.prefix = v.count == 0 || (q.value(1).toInt() == 0 && q.value(2).toInt() == v.count - 1);
    }
    return v;
}

// The batch's rows in the database at `file`, read on a connection of its own (-1 when it
// cannot be read).
int batchRowsInFile(const QString &file)
{
    int rows = -1;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "batch-file-reader");
        other.setDatabaseName(file);
        if (other.open()) {
            QSqlQuery q(other);
            if (q.exec(QString("SELECT count(*) FROM TSystemLog WHERE LogType = %1").arg(kBatchType)) && q.next())
                rows = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase("batch-file-reader");
    return rows;
}

QStringList batchContentsInIdOrder(DataBaseWrap *w)
{
    QStringList out;
    w->sendSqlexec([&](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        q.exec(QString("SELECT Content FROM TSystemLog WHERE LogType = %1 ORDER BY ID").arg(kBatchType));
        while (q.next())
            out << q.value(0).toString();
    });
    return out;
}

QStringList expectedContents(int n, const std::set<int> &skipped = {})
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        if (!skipped.count(i))
            out << QString::number(i);
    return out;
}

// Counts "sql errno:" lines from any thread while it lives.
class SqlErrorCounter
{
public:
    SqlErrorCounter()
    {
        s_count = 0;
        m_previous = qInstallMessageHandler(&SqlErrorCounter::handle);
    }
    ~SqlErrorCounter() { qInstallMessageHandler(m_previous); }
    int count() const
    {
        QMutexLocker lock(&s_mutex);
        return s_count;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &msg)
    {
        QMutexLocker lock(&s_mutex);
        if (msg.contains("sql errno:"))
            ++s_count;
    }
    QtMessageHandler m_previous = nullptr;
    static QMutex s_mutex;
    static int s_count;
};
QMutex SqlErrorCounter::s_mutex;
int SqlErrorCounter::s_count = 0;

// Sends blocking reads until the view holds `want` rows; counts the views that caught the
// flush half-way, which shows that the jobs did run between slices.
struct Observation
{
    int partialViews = 0;
    bool allPrefixes = true;
    bool done = false;
};

Observation readUntil(DataBaseWrap *w, int want)
{
    Observation o;
    for (int round = 0; round < 100000 && !o.done; ++round) {
        BatchView v;
        w->sendSqlexec([&](bvDataBase *db) { v = readBatchView(db); });
        o.allPrefixes = o.allPrefixes && v.prefix;
        if (v.count > 0 && v.count < want)
            ++o.partialViews;
        o.done = v.count == want;
    }
    return o;
}

class BatchFlushTest : public DatabaseTest
{
protected:
    DataBaseWrap *openAlarm()
    {
        // A short interval: the timer flush starts as soon as the batch is queued.
        bvDatabaseSetup::setFlushInterval(1);
        if (!openMain())
            return nullptr;
        return DataBaseWrap::getSqlDB("Alarm");
    }
};

constexpr int kRows = 60000;

TEST_F(BatchFlushTest, JobsDuringAFlushSeeWholeSlicesInOrderAndEverythingIssuedBeforeThem)
{
    DataBaseWrap *w = openAlarm();
    ASSERT_NE(w, nullptr);
    w->postSqlList(batchRows(kRows));

    int partialViews = 0;
    bool allPrefixes = true;
    bool queuedWriteSeen = true;
    int jobRows = 0;
    for (int round = 0; round < 100000; ++round) {
        // A queued write, then a blocking read in the same breath: the read must see the write.
        const QString marker = QString("job-%1").arg(round);
        w->postSqlexec([marker](bvDataBase *db) {
            // A job between slices runs outside the flush's transaction, so it can open its own.
            const bool began = db->beginTransaction();
            QSqlQuery q(*db->getDB());
            q.prepare("INSERT INTO TSystemLog (UserID, LogType, Content) VALUES (1, :t, :c)");
            q.bindValue(":t", kJobType);
            q.bindValue(":c", marker);
            q.exec();
            if (began)
                db->commitTransaction();
            else
                db->execSql("INSERT INTO TSystemLog (UserID, LogType, Content) VALUES (1, 9, 'begin failed')");
        });
        ++jobRows;
        BatchView v;
        int markers = -1;
        w->sendSqlexec([&](bvDataBase *db) {
            v = readBatchView(db);
            QSqlQuery q(*db->getDB());
            q.prepare("SELECT count(*) FROM TSystemLog WHERE LogType = :t AND Content = :c");
            q.bindValue(":t", kJobType);
            q.bindValue(":c", marker);
            if (q.exec() && q.next())
                markers = q.value(0).toInt();
        });
        queuedWriteSeen = queuedWriteSeen && markers == 1;
        allPrefixes = allPrefixes && v.prefix;
        if (v.count > 0 && v.count < kRows)
            ++partialViews;
        if (v.count == kRows)
            break;
    }
    EXPECT_GT(partialViews, 0) << "no job ran while the batch was being written";
    EXPECT_TRUE(allPrefixes) << "a job saw a batch row without all the rows queued before it";
    EXPECT_TRUE(queuedWriteSeen);
    int beginFailures = -1, jobRowsWritten = -1;
    w->sendSqlexec([&](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        q.exec("SELECT (SELECT count(*) FROM TSystemLog WHERE LogType = 9), "
               "(SELECT count(*) FROM TSystemLog WHERE LogType = 2)");
        if (q.next()) {
            beginFailures = q.value(0).toInt();
            jobRowsWritten = q.value(1).toInt();
        }
    });
    EXPECT_EQ(beginFailures, 0) << "a job ran inside the flush's transaction";
    EXPECT_EQ(jobRowsWritten, jobRows);
    // Interleaved with the jobs' rows, the batch is still whole and in its queue order.
    EXPECT_EQ(batchContentsInIdOrder(w), expectedContents(kRows));
}

TEST_F(BatchFlushTest, FlushCommandDuringAFlushWritesTheRestBeforeAnyLaterJob)
{
    DataBaseWrap *w = openAlarm();
    ASSERT_NE(w, nullptr);
    w->postSqlList(batchRows(kRows));
    // Wait until the flush is under way, then ask for the rest at once.
    BatchView v;
    for (int round = 0; round < 100000 && v.count <= 0; ++round)
        w->sendSqlexec([&](bvDataBase *db) { v = readBatchView(db); });
    ASSERT_LT(v.count, kRows) << "the flush ended before the command could interrupt it";
    // Rows queued while the flush runs belong behind the batch, and are also covered.
    w->postSql(batchRow(kRows));
    w->sqlStop();
    w->sendSqlexec([&](bvDataBase *db) { v = readBatchView(db); });
    EXPECT_EQ(v.count, kRows + 1);
    EXPECT_EQ(batchContentsInIdOrder(w), expectedContents(kRows + 1));
}

TEST_F(BatchFlushTest, FailingStatementsAreReportedAndTheOtherSlicesRowsKept)
{
    // Failures near the start, in the middle and at the very end of the batch, of both kinds:
    // a text that does not prepare, and a row that breaks a constraint when it runs.
    struct Failure
    {
        int position;
        bvSqlStatement statement;
    };
    const bvSqlStatement unknownTable = bvSqlStatement("INSERT INTO NoSuchTable (x) VALUES (:x)").bind(":x", 1);
    const bvSqlStatement duplicateId =
        bvSqlStatement("INSERT INTO TSystemLog (ID, UserID, LogType, Content) VALUES (:id, 1, 3, 'dup')")
            .bind(":id", 1);
    const QList<Failure> failures = {
        {100, unknownTable},
        {kRows / 2, duplicateId},
        {kRows / 2 + 1, unknownTable},
        {kRows, duplicateId},  // after the last good row
    };
    QVector<bvSqlStatement> rows;
    int next = 0;
    for (int i = 0; i <= kRows; ++i) {
        while (next < failures.size() && failures[next].position == i)
            rows.append(failures[next++].statement);
        if (i < kRows)
            rows.append(batchRow(i));
    }

    SqlErrorCounter errors;
    DataBaseWrap *w = openAlarm();
    ASSERT_NE(w, nullptr);
    w->postSqlList(rows);
    const Observation o = readUntil(w, kRows);
    ASSERT_TRUE(o.done);
    EXPECT_GT(o.partialViews, 0) << "no job ran while the batch was being written";
    EXPECT_TRUE(o.allPrefixes);
    w->sqlStop();  // the failing last statement has run too
    EXPECT_EQ(batchContentsInIdOrder(w), expectedContents(kRows));
    EXPECT_EQ(errors.count(), failures.size());
    int dupRows = -1;
    w->sendSqlexec([&](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        if (q.exec("SELECT count(*) FROM TSystemLog WHERE LogType = 3") && q.next())
            dupRows = q.value(0).toInt();
    });
    EXPECT_EQ(dupRows, 0);
}

}  // namespace

namespace {

// The log's flush commits its intermediate slices without waiting for the disk; every job that
// runs between them must still commit synced, and the rows must be in the file for any other
// reader once the flush is over.
TEST_F(BatchFlushTest, JobsBetweenUnsyncedSlicesStillCommitSyncedAndTheFileHoldsTheWholeBatch)
{
    DataBaseWrap *w = openAlarm();
    ASSERT_NE(w, nullptr);
    QString journal;
    w->sendSqlexec([&](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        if (q.exec("PRAGMA journal_mode") && q.next())
            journal = q.value(0).toString();
    });
    EXPECT_EQ(journal.toLower(), "wal");

    w->postSqlList(batchRows(kRows));
    int partialViews = 0;
    std::set<int> syncLevels;
    for (int round = 0; round < 100000; ++round) {
        BatchView v;
        int level = -1;
        w->sendSqlexec([&](bvDataBase *db) {
            v = readBatchView(db);
            QSqlQuery q(*db->getDB());
            if (q.exec("PRAGMA synchronous") && q.next())
                level = q.value(0).toInt();
            // A job's own commit copies the log back as usual; only the slices leave it.
            if (q.exec("PRAGMA wal_autocheckpoint") && q.next() && q.value(0).toInt() != 1000)
                level = -2;
        });
        syncLevels.insert(level);
        if (v.count > 0 && v.count < kRows)
            ++partialViews;
        if (v.count == kRows)
            break;
    }
    EXPECT_GT(partialViews, 0) << "no job ran while the batch was being written";
    EXPECT_EQ(syncLevels, std::set<int>{2}) << "a job ran at a lowered sync level or without checkpoints";

    // Another connection (as after a crash of the application) reads the whole batch.
    EXPECT_EQ(batchRowsInFile(paths().dbFolder + "/Alarm.db"), kRows);

    // The flush's end copied the log back: the database file alone, without its log (as a
    // power loss before any later checkpoint leaves it), holds the whole batch. The unsynced
    // slices run without automatic checkpoints, and a log that is never copied back grows
    // for as long as the client runs.
    w->sendSqlexec([](bvDataBase *db) { db->waitForCheckpoint(); });
    QTemporaryDir copy;
    ASSERT_TRUE(QFile::copy(paths().dbFolder + "/Alarm.db", copy.filePath("Alarm.db")));
    EXPECT_EQ(batchRowsInFile(copy.filePath("Alarm.db")), kRows);
}

// A burst fills the batch long before the next tick: once it holds kEarlyFlushRows statements
// it is written at once, whether they came one by one or as a list; fewer wait for the tick or
// the flush command, and nothing is lost.
TEST_F(BatchFlushTest, AFullBatchIsWrittenBeforeTheTickAndTheRestAtTheFlushCommand)
{
    bvDatabaseSetup::setFlushInterval(600000);
    ASSERT_TRUE(openMain());
    DataBaseWrap *w = DataBaseWrap::getSqlDB("Alarm");
    const int full = int(DataBaseWork::kEarlyFlushRows);
    const auto countUntil = [&](int want) {
        BatchView v;
        for (int round = 0; round < 100000 && v.count < want; ++round)
            w->sendSqlexec([&](bvDataBase *db) { v = readBatchView(db); });
        return v;
    };

    for (int i = 0; i < full - 1; ++i)
        w->postSql(batchRow(i));
    BatchView v;
    w->sendSqlexec([&](bvDataBase *db) { v = readBatchView(db); });
    EXPECT_EQ(v.count, 0) << "a batch below the mark was written before its tick";
    w->postSql(batchRow(full - 1));
    v = countUntil(full);
    EXPECT_EQ(v.count, full);
    EXPECT_TRUE(v.prefix);

    // A list that crosses the mark, then a few rows more that wait for the flush command.
    QVector<bvSqlStatement> list;
    for (int i = full; i < 2 * full + 10; ++i)
        list.append(batchRow(i));
    w->postSqlList(list);
    v = countUntil(2 * full + 10);
    EXPECT_EQ(v.count, 2 * full + 10);
    for (int i = 2 * full + 10; i < 2 * full + 20; ++i)
        w->postSql(batchRow(i));
    w->sendSqlexec([&](bvDataBase *db) { v = readBatchView(db); });
    EXPECT_EQ(v.count, 2 * full + 10);
    w->sendSqlexec({});
    EXPECT_EQ(batchContentsInIdOrder(w), expectedContents(2 * full + 20));
}

// The batch binds its rows itself on the log databases: every value type, rows of one text
// binding their names in another order, leaving one out or naming one the text lacks, must land
// (or fail) exactly as each row through a Qt SQL query of its own on the same connection.
TEST_F(BatchFlushTest, RowsOfEveryValueTypeAndBindOrderLandAsThroughQtSql)
{
    DataBaseWrap *w = openAlarm();
    ASSERT_NE(w, nullptr);
    // Columns without a type keep whatever type the value was bound with.
    ASSERT_TRUE(w->sendSqlexec([](bvDataBase *db) {
        db->execSql("CREATE TABLE TBindCheck (ID INTEGER PRIMARY KEY, Src INTEGER, K INTEGER, A, B, C)");
    }));
    const QString text = "INSERT INTO TBindCheck (Src, K, A, B, C) VALUES (:Src, :K, :A, :B, :C)";
    const QList<QVariantList> values = {
        {7, QString("x"), 1.5},
        // Texts of one column grow and shrink from row to row (the bound text's buffer is reused).
        {QString("a longer text of plain ascii"), QString("ab\x7f"), QString::fromUtf8("\xc3\xa9t\xc3\xa9")},
        {QString("ab"), QString::fromUtf8("\xf0\x9f\x93\xb7 camera"), QString("z")},
        {QString(), QString(""), QByteArray("\0\1", 2)},
        {qlonglong(1) << 40, 4000000000u, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC)},
        {true, QVariant(), QString::fromUtf8("Gr\xc3\xbc\xc3\x9f""e \xe6\x9d\xb1")},
        {QVariant(QVariant::Int), qulonglong(18000000000000000000ull), QByteArray()},
        {QVariant(QVariant::Double), QVariant(QVariant::String), QTime(1, 2, 3)},
    };
    // Each case in three bind orders, once without :C (NULL, not the row before's value) and
    // once with a name the text does not have.
    const QList<QStringList> orders = {{":A", ":B", ":C"}, {":C", ":A", ":B"}, {":B", ":C", ":A"},
                                       {":A", ":B"}, {":A", ":B", ":C", ":D"}};
    auto rowsOf = [&](int src) {
        QVector<bvSqlStatement> rows;
        int k = 0;
        for (const QVariantList &v : values)
            for (const QStringList &order : orders) {
                bvSqlStatement st(text);
                st.bind(":Src", src).bind(":K", k++);
                for (const QString &name : order)
                    st.bind(name, v.at(name == ":A" ? 0 : name == ":B" ? 1 : name == ":C" ? 2 : 0));
                rows.append(st);
            }
        return rows;
    };

    int qtFailures = 0;
    const QVector<bvSqlStatement> reference = rowsOf(2);
    w->sendSqlexec([&](bvDataBase *db) {
        for (const bvSqlStatement &st : reference) {
            QSqlQuery q(*db->getDB());  // a query of its own: nothing left from another row
            if (!q.prepare(text)) {
                ++qtFailures;
                continue;
            }
            for (const auto &v : st.values)
                q.bindValue(v.first, v.second);
            qtFailures += q.exec() ? 0 : 1;
        }
    });

    SqlErrorCounter errors;
    w->postSqlList(rowsOf(1));
    w->sqlStop();
    EXPECT_EQ(errors.count(), qtFailures);

    auto written = [&](int src) {
        QStringList out;
        w->sendSqlexec([&](bvDataBase *db) {
            QSqlQuery q(*db->getDB());
            q.exec(QString("SELECT K, typeof(A), quote(A), typeof(B), quote(B), typeof(C), quote(C) "
                           "FROM TBindCheck WHERE Src = %1 ORDER BY K")
                       .arg(src));
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < 7; ++i)
                    row << q.value(i).toString();
                out << row.join('|');
            }
        });
        return out;
    };
    const QStringList viaQt = written(2);
    EXPECT_EQ(viaQt.size(), reference.size() - qtFailures);
    EXPECT_EQ(written(1), viaQt);
}

}  // namespace
