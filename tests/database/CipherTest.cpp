// The encrypted "base" connection beside the plain "Alarm" one in one process.
#include "DatabaseFixture.h"

#include "common/TestSupport.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#ifdef BV_TEST_LINKS_SYSTEM_SQLITE
#include <sqlite3.h>
#else
#include <dlfcn.h>
#endif
#include <sys/stat.h>

namespace {

QString cipherScalar(const char *name, const QString &sql)
{
    QString out = "<failed>";
    DataBaseWrap::getSqlDB(name)->sendSqlexec([&](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        if (q.exec(sql))
            out = q.next() ? q.value(0).toString() : QString();
    });
    return out;
}

QString systemSqliteVersion()
{
#ifdef BV_TEST_LINKS_SYSTEM_SQLITE
    return QString::fromLatin1(sqlite3_libversion());
#else
    // Kept out of the global scope, as the sanitized build's SQLCipher load requires.
    void *lib = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
    auto version = lib ? reinterpret_cast<const char *(*)()>(dlsym(lib, "sqlite3_libversion")) : nullptr;
    return version ? QString::fromLatin1(version()) : QString();
#endif
}

QByteArray head(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
}

TEST_F(DatabaseTest, BaseIsEncryptedWhileAlarmStaysPlainSqliteInTheSameProcess)
{
    // The system SQLite is in this process too: SQLCipher must not bind to it, nor it to
    // SQLCipher.
    const QString systemVersion = systemSqliteVersion();
    ASSERT_FALSE(systemVersion.isEmpty());
    QString error;
    ASSERT_TRUE(openMain(&error)) << error.toStdString();

    const QString base = paths().databaseFolder() + "/base.db";
    EXPECT_NE(head(base), QByteArray("SQLite format 3\0", 16));
    EXPECT_EQ(head(paths().databaseFolder() + "/Alarm.db"), QByteArray("SQLite format 3\0", 16));
    EXPECT_FALSE(QFile::exists(base + ".keying"));

    EXPECT_FALSE(cipherScalar("base", "PRAGMA cipher_version").isEmpty());
    EXPECT_TRUE(cipherScalar("Alarm", "PRAGMA cipher_version").isEmpty());
    EXPECT_EQ(cipherScalar("Alarm", "SELECT sqlite_version()"), systemVersion);
    EXPECT_NE(cipherScalar("base", "SELECT sqlite_version()"), systemVersion);

    // The template's seed rows came through the keying.
    EXPECT_EQ(cipherScalar("base", "SELECT Name FROM TGroup WHERE ID = 2"), "customgroup");

    // Both used at once from their own threads.
    for (int i = 0; i < 50; ++i) {
        DataBaseWrap::getSqlDB("base")->postSqlexec([](bvDataBase *db) { db->execSql("INSERT INTO TCruisePlan (Name) VALUES ('p')"); });
        DataBaseWrap::getSqlDB("Alarm")->postSqlexec([](bvDataBase *db) { db->execSql("INSERT INTO TSystemLog (Content) VALUES ('l')"); });
    }
    EXPECT_EQ(cipherScalar("base", "SELECT count(*) FROM TCruisePlan"), "50");
    EXPECT_EQ(cipherScalar("Alarm", "SELECT count(*) FROM TSystemLog"), "50");

    // The key file and the keyed base are owner-only whatever the umask.
    for (const QString &path : {paths().keyFile(), base}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        EXPECT_EQ(st.st_mode & 0777, 0600u) << path.toStdString();
    }
}

TEST_F(DatabaseTest, ReopenKeepsTheDataAndAWrongKeyFailsAtOpen)
{
    ASSERT_TRUE(openMain());
    cipherScalar("base", "INSERT INTO TCruisePlan (Name) VALUES ('kept')");
    bvDatabaseSetup::releaseAll();
    ASSERT_TRUE(openMain());
    EXPECT_EQ(cipherScalar("base", "SELECT Name FROM TCruisePlan"), "kept");
    bvDatabaseSetup::releaseAll();

    const QString base = paths().databaseFolder() + "/base.db";
    const QByteArray before = head(base);
    QFile key(paths().keyFile());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write("abcde\nthis-is-not-the-right-key-at-all\n");
    key.close();
    QString error;
    EXPECT_FALSE(openMain(&error));
    EXPECT_TRUE(error.contains("Wrong key", Qt::CaseInsensitive)) << error.toStdString();
    EXPECT_EQ(head(base), before);  // never replaced by the template
    bvDatabaseSetup::releaseAll();

    // Missing key file: refused, the file and the missing key stay as they are.
    QFile::remove(paths().keyFile());
    EXPECT_FALSE(openMain(&error));
    EXPECT_TRUE(error.contains("missing")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(paths().keyFile()));
    EXPECT_EQ(head(base), before);
}

TEST_F(DatabaseTest, APlainBaseLeftByAnInterruptedFirstStartIsKeyedInPlace)
{
    QDir().mkpath(paths().databaseFolder());
    const QString base = paths().databaseFolder() + "/base.db";
    ASSERT_TRUE(QFile::copy(bvtest::runDir() + "/base.db", base));
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "seed-plain");
        d.setDatabaseName(base);
        ASSERT_TRUE(d.open());
        QSqlQuery(d).exec("INSERT INTO TCruisePlan (Name) VALUES ('before keying')");
        d.close();
    }
    QSqlDatabase::removeDatabase("seed-plain");
    QString error;
    ASSERT_TRUE(openMain(&error)) << error.toStdString();
    EXPECT_NE(head(base), QByteArray("SQLite format 3\0", 16));
    EXPECT_EQ(cipherScalar("base", "SELECT Name FROM TCruisePlan"), "before keying");
}

TEST_F(DatabaseTest, DriverRefusesAPlainFileWithoutCreateKeyAndOtherCaseNamesUseQsqlite)
{
    QCoreApplication::addLibraryPath(bvtest::runDir() + "/plugins");
    ASSERT_TRUE(QSqlDatabase::isDriverAvailable("SQLITECIPHER"));
    const QString copy = m_dir.path() + "/plain.db";
    ASSERT_TRUE(QFile::copy(bvtest::runDir() + "/base.db", copy));
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("SQLITECIPHER", "plain-check");
        d.setDatabaseName(copy);
        d.setUserName("abcde");
        d.setPassword("0123456789abcdef0123");
        EXPECT_FALSE(d.open());
        EXPECT_TRUE(d.lastError().text().contains("not encrypted")) << d.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase("plain-check");

    // "Base" is not "base": it opens with QSQLITE and reads the plain template.
    DataBaseWrap *w = DataBaseWrap::getSqlDB("Base");
    w->setDBpath(copy);
    EXPECT_EQ(cipherScalar("Base", "SELECT Name FROM TGroup WHERE ID = 1"), "root");
    DataBaseWrap::releaseDB("Base");
}

}  // namespace

// A page damaged where the open does not read (the rows of a table, not the schema) is found
// at the open, which fails naming the file, instead of a later read dropping the rows behind it
// without a word; the file is left as it was.
TEST_F(DatabaseTest, ADamagedPageFailsTheOpenAndLeavesTheFileAsItWas)
{
    struct Case
    {
        const char *connection;
        const char *file;
        const char *insert;
        int pageOffset;  // where in the file's last page the bytes are overwritten
    };
    // The keyed file refuses any changed byte of a page; a plain file's damage is found in the
    // page's own head.
    const Case cases[] = {
        {"base", "base.db", "INSERT INTO TCruisePlan (Name) VALUES (hex(zeroblob(12000)))", 100},
        {"Alarm", "Alarm.db", "INSERT INTO TSystemLog (Content) VALUES (hex(zeroblob(12000)))", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(openMain());
        // A long row of its own lies in the last pages of the file.
        ASSERT_NE(cipherScalar(c.connection, QString::fromLatin1(c.insert)), "<failed>");
        bvDatabaseSetup::releaseAll();
        const QString path = paths().databaseFolder() + '/' + c.file;
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            const qint64 size = f.size();
            ASSERT_GE(size, 4 * 4096);
            ASSERT_TRUE(f.seek(size - 4096 + c.pageOffset));
            f.write(QByteArray(64, '\xa5'));
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray damaged = f.readAll();
        f.close();

        QString error;
        EXPECT_FALSE(openMain(&error));
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.file) + ": ")) << error.toStdString();
        EXPECT_TRUE(error.contains("damaged")) << error.toStdString();
        // The check's first findings only: the message box shows it whole.
        EXPECT_LT(error.size(), 400) << error.toStdString();
        bvDatabaseSetup::releaseAll();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), damaged);
        f.close();
        QFile::remove(path);
    }
}
