// The SQLITECIPHER driver on its own: it must behave like QSQLITE for what the tables use.
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

// Drives the SQLITECIPHER plug-in through a named Qt connection, checking bound values, scrolling,
// errors, transactions and keys. Each test gets its own encrypted database in a temporary
// directory: SetUp opens it and TearDown drops the connection. The last test also calls both by
// hand to reopen one file, which works because m_dir lives as long as the fixture object and
// m_path stays the same.
class CipherDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt finds driver plug-ins through the library paths, so the folder has to be added before
        // the driver is looked up.
        QCoreApplication::addLibraryPath(bvtest::runDir() + "/plugins");
        ASSERT_TRUE(QSqlDatabase::isDriverAvailable("SQLITECIPHER"));
        m_path = m_dir.path() + "/t.db";
        db = QSqlDatabase::addDatabase("SQLITECIPHER", "driver-test");
        db.setDatabaseName(m_path);
        db.setUserName("abcde");
        db.setPassword("a-key-of-twenty-chars");
        db.setConnectOptions("QSQLITE_CREATE_KEY;QSQLITE_USE_CIPHER=sqlcipher");
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    void TearDown() override
    {
        db.close();
        // The member must let go of the connection first: removeDatabase() warns that it is still
        // in use while a QSqlDatabase copy refers to it.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("driver-test");
    }

    QTemporaryDir m_dir;
    QString m_path;
    QSqlDatabase db;
};

TEST_F(CipherDriverTest, ValuesPlaceholdersAndInsertIdsAsWithQsqlite)
{
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE t (ID INTEGER PRIMARY KEY AUTOINCREMENT, i INTEGER, d REAL, s TEXT, b BLOB)"));
    ASSERT_TRUE(q.prepare("INSERT INTO t (i, d, s, b) VALUES (:i, :d, :s, :b)"));
    // The length is given because the data starts with a zero byte; read as a C string it would be
    // empty.
    const QByteArray blob("\0\1\2\xff", 4);
    // 2^40 - 1 does not fit in 32 bits, so a driver that narrowed it to int would fail the
    // comparison below.
    q.bindValue(":i", QVariant(qulonglong(0xFFFFFFFFFFull)));
    q.bindValue(":d", 2.5);
    q.bindValue(":s", QString::fromUtf8("ünïcödé ' \" %1"));
    q.bindValue(":b", blob);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    EXPECT_EQ(q.lastInsertId().toLongLong(), 1);
    EXPECT_EQ(q.numRowsAffected(), 1);
    // The same prepared statement again, with a null.
    q.bindValue(":i", 7);
    q.bindValue(":d", 0.0);
    q.bindValue(":s", QVariant(QVariant::String));
    q.bindValue(":b", QByteArray());
    ASSERT_TRUE(q.exec());
    EXPECT_EQ(q.lastInsertId().toLongLong(), 2);

    ASSERT_TRUE(q.exec("SELECT i, d, s, b FROM t ORDER BY ID"));
    EXPECT_EQ(q.record().fieldName(2), "s");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toULongLong(), 0xFFFFFFFFFFull);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 2.5);
    EXPECT_EQ(q.value(2).toString(), QString::fromUtf8("ünïcödé ' \" %1"));
    EXPECT_EQ(q.value(3).toByteArray(), blob);
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.isNull(2));
    EXPECT_FALSE(q.next());
    // Scrollable by default: back to the first row.
    EXPECT_TRUE(q.first());
    EXPECT_EQ(q.value(0).toLongLong(), 0xFFFFFFFFFFll);
    EXPECT_TRUE(q.last());
    EXPECT_EQ(q.at(), 1);
}

TEST_F(CipherDriverTest, ErrorsTransactionsAndTables)
{
    QSqlQuery q(db);
    EXPECT_FALSE(q.exec("SELECT * FROM missing"));
    EXPECT_TRUE(q.lastError().isValid());
    // Two statements in one call are refused as a whole. Had the first one run, the plain CREATE
    // TABLE a below would fail because the table exists.
    EXPECT_FALSE(q.exec("CREATE TABLE a (x INTEGER); CREATE TABLE b (y INTEGER)"));
    ASSERT_TRUE(q.exec("CREATE TABLE a (x INTEGER)"));
    ASSERT_TRUE(db.transaction());
    ASSERT_TRUE(q.exec("INSERT INTO a VALUES (1)"));
    ASSERT_TRUE(db.rollback());
    ASSERT_TRUE(q.exec("SELECT count(*) FROM a"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_TRUE(db.tables().contains("a"));
    EXPECT_EQ(db.record("a").fieldName(0), "x");
}

TEST_F(CipherDriverTest, NoHandleForTheSystemSqliteAndKeyOnlyOpens)
{
    // The handle is SQLCipher's: never handed out where the system SQLite could take it.
    EXPECT_FALSE(db.driver()->handle().isValid());
    // Gives the file encrypted content, so that a wrong key has something to fail on.
    QSqlQuery(db).exec("CREATE TABLE k (x INTEGER)");
    TearDown();
    QSqlDatabase wrong = QSqlDatabase::addDatabase("SQLITECIPHER", "driver-wrong");
    wrong.setDatabaseName(m_path);
    wrong.setPassword("another-key-entirely");
    EXPECT_FALSE(wrong.open());
    EXPECT_TRUE(wrong.lastError().text().contains("Wrong key"));
    wrong = QSqlDatabase();
    QSqlDatabase::removeDatabase("driver-wrong");
    // Restores the member connection with the right key, both for the last check and for the
    // TearDown that the framework still runs.
    SetUp();
    EXPECT_TRUE(db.tables().contains("k"));
}

}  // namespace
