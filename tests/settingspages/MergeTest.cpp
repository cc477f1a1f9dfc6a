/*
 * Checks how data from a backup gets into the current database and settings file. Small SQLite and
 * INI files are built in a temporary folder, merged by CMergerCfgAndDatabase or BackupMerge, and
 * then read back over separate connections. The common rule is that a merge happens completely or
 * not at all, and that the backup disappears only after success. Tables of cases cover differing
 * columns, nulls, duplicate keys and language values; single tests cover damaged, missing and
 * encrypted backups and a target that cannot be written.
 */
#include "settings/merge/BackupMerge.h"
#include "settings/merge/CMergerCfgAndDatabase.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QDir>
#include <QTemporaryDir>

namespace mergetest_fixtures {

// Runs statements on a new plain SQLite file (or, with a password, an encrypted one).
bool makeDb(const QString &path, const QStringList &statements, const QString &password = QString())
{
    // Gives every call its own connection name, since addDatabase() replaces an existing
    // connection of the same name.
    static int serial = 0;
    const QString name = QStringLiteral("mergetest%1").arg(++serial);
    bool ok = true;
    {
        // The inner block ends the database and query objects before removeDatabase(); Qt warns
        // about a connection still in use if a copy is alive at that point.
        QSqlDatabase db = QSqlDatabase::addDatabase(
            password.isEmpty() ? QStringLiteral("QSQLITE") : QStringLiteral("SQLITECIPHER"), name);
        db.setDatabaseName(path);
        if (!password.isEmpty()) {
            // The same user name must appear in the CipherKey that later opens this file.
            db.setUserName(QStringLiteral("u"));
            db.setPassword(password);
            db.setConnectOptions(QStringLiteral("QSQLITE_CREATE_KEY;QSQLITE_USE_CIPHER=sqlcipher"));
        }
        ok = db.open();
        QSqlQuery q(db);
        for (const QString &s : statements) {
            // After the first failure the remaining statements are skipped, so the report names
            // the statement that caused it and not its consequences.
            if (ok && !q.exec(s)) {
                ADD_FAILURE() << s.toStdString() << ": " << q.lastError().text().toStdString();
                ok = false;
            }
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Gives one text per row with the cells joined by "|". Nulls are spelled out as NULL so they
// differ from empty texts, and a failed query gives an "ERROR" entry, which makes the comparison
// in the test fail with the reason visible.
QStringList rows(const QString &path, const QString &select)
{
    static int serial = 0;
    const QString name = QStringLiteral("mergeread%1").arg(++serial);
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        if (q.exec(select)) {
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                out << cells.join(QLatin1Char('|'));
            }
        } else {
            out << QStringLiteral("ERROR ") + q.lastError().text();
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

class MergeDatabase : public ::testing::Test
{
protected:
    QString current() const { return dir.path() + QStringLiteral("/base.db"); }
    QString backup() const { return dir.path() + QStringLiteral("/backup/base.db"); }
    // SQLite creates a missing file but not a missing folder, so "backup" must exist before
    // makeDb() writes there.
    void SetUp() override { QDir(dir.path()).mkpath(QStringLiteral("backup")); }
    QTemporaryDir dir;
};

struct MergeCase
{
    const char *name;
    QStringList backupSql;
    QStringList currentSql;
    // Besides the return value this decides two more checks: after a merge the backup is gone and
    // the error text empty, otherwise the backup remains and the error says something.
    bool merged;
    QString select;     // read from the current database afterwards
    QStringList expect;
};

const QStringList kCurrentUsers{QStringLiteral("CREATE TABLE TUser (ID INTEGER PRIMARY KEY, Name TEXT, Age INTEGER)")};

}  // namespace

using namespace mergetest_fixtures;

TEST_F(MergeDatabase, TableOfCases)
{
    // Some cases need a closer look. quote(Name) tells an empty text from a null, which plain
    // output would not. In the case with the extra column TGroup would fit by itself, but the
    // expected "0/0" shows that a misfit in TUser holds back the other table too. In the last case
    // the three "old" tables exist on both sides and must still stay empty, while TOnlyBackup has
    // no counterpart and does not make the merge fail.
    const MergeCase cases[] = {
        {"same columns: rows copied, a single quote unchanged",
         {QStringLiteral("CREATE TABLE TUser (ID INTEGER PRIMARY KEY, Name TEXT, Age INTEGER)"),
          QStringLiteral("INSERT INTO TUser VALUES (1, 'O''Brien', 40)")},
         kCurrentUsers, true, QStringLiteral("SELECT ID, Name, Age FROM TUser"), {QStringLiteral("1|O'Brien|40")}},
        {"current has one more column: it takes its default",
         {QStringLiteral("CREATE TABLE TUser (ID INTEGER PRIMARY KEY, Name TEXT)"),
          QStringLiteral("INSERT INTO TUser VALUES (2, 'a')")},
         {QStringLiteral("CREATE TABLE TUser (ID INTEGER PRIMARY KEY, Name TEXT, Age INTEGER DEFAULT 7)")}, true,
         QStringLiteral("SELECT ID, Name, Age FROM TUser"), {QStringLiteral("2|a|7")}},
        {"INTEGER null becomes 0, text null becomes an empty text",
         {QStringLiteral("CREATE TABLE TUser (ID INTEGER PRIMARY KEY, Name TEXT, Age INTEGER)"),
          QStringLiteral("INSERT INTO TUser VALUES (3, NULL, NULL)")},
         kCurrentUsers, true, QStringLiteral("SELECT ID, quote(Name), Age FROM TUser"), {QStringLiteral("3|''|0")}},
        {"backup column missing in current: nothing merged",
         {QStringLiteral("CREATE TABLE TGroup (ID INTEGER PRIMARY KEY)"), QStringLiteral("INSERT INTO TGroup VALUES (9)"),
          QStringLiteral("CREATE TABLE TUser (ID INTEGER PRIMARY KEY, Name TEXT, Age INTEGER, Extra TEXT)"),
          QStringLiteral("INSERT INTO TUser VALUES (4, 'b', 1, 'x')")},
         {QStringLiteral("CREATE TABLE TGroup (ID INTEGER PRIMARY KEY)"), kCurrentUsers.first()}, false,
         QStringLiteral("SELECT (SELECT count(*) FROM TGroup) || '/' || (SELECT count(*) FROM TUser)"),
         {QStringLiteral("0/0")}},
        {"existing key in current: nothing merged, current row kept",
         {QStringLiteral("CREATE TABLE TUser (ID INTEGER PRIMARY KEY, Name TEXT, Age INTEGER)"),
          QStringLiteral("INSERT INTO TUser VALUES (1, 'old one', 1)")},
         {kCurrentUsers.first(), QStringLiteral("INSERT INTO TUser VALUES (1, 'admin', 2)")}, false,
         QStringLiteral("SELECT ID, Name FROM TUser"), {QStringLiteral("1|admin")}},
        {"tables named with old in any case are skipped, absent tables ignored",
         {QStringLiteral("CREATE TABLE TUserOld (ID INTEGER)"), QStringLiteral("INSERT INTO TUserOld VALUES (1)"),
          QStringLiteral("CREATE TABLE OLDLog (ID INTEGER)"), QStringLiteral("INSERT INTO OLDLog VALUES (1)"),
          QStringLiteral("CREATE TABLE ThOlder (ID INTEGER)"), QStringLiteral("INSERT INTO ThOlder VALUES (1)"),
          QStringLiteral("CREATE TABLE TOnlyBackup (ID INTEGER)")},
         {QStringLiteral("CREATE TABLE TUserOld (ID INTEGER)"), QStringLiteral("CREATE TABLE OLDLog (ID INTEGER)"),
          QStringLiteral("CREATE TABLE ThOlder (ID INTEGER)")},
         true,
         QStringLiteral("SELECT (SELECT count(*) FROM TUserOld) + (SELECT count(*) FROM OLDLog) + "
                        "(SELECT count(*) FROM ThOlder)"),
         {QStringLiteral("0")}},
    };
    for (const MergeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The current file stays after every case and the backup after a failed one; CREATE TABLE
        // would fail on such a leftover.
        QFile::remove(current());
        QFile::remove(backup());
        ASSERT_TRUE(makeDb(backup(), c.backupSql));
        ASSERT_TRUE(makeDb(current(), c.currentSql));
        QString error;
        EXPECT_EQ(CMergerCfgAndDatabase::MergerDatabase(current(), backup(), true, {}, &error), c.merged)
            << error.toStdString();
        EXPECT_EQ(rows(current(), c.select), c.expect);
        // The backup goes only once it was merged: a failure keeps the only copy.
        EXPECT_EQ(QFileInfo::exists(backup()), !c.merged);
        EXPECT_EQ(error.isEmpty(), c.merged);
    }
}

TEST_F(MergeDatabase, CorruptBackupIsKeptAndReported)
{
    ASSERT_TRUE(makeDb(current(), {kCurrentUsers.first(), QStringLiteral("INSERT INTO TUser VALUES (1, 'admin', 2)")}));
    // The whole file is compared later, not just its rows, so a failed merge may not change a
    // single byte. The lambda closes the file before the merge opens it.
    const QByteArray before = [this] { QFile f(current()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // Two kinds of damage: content without any SQLite header, and a valid header text followed by
    // zeros. The first zero completes the 16 bytes of the header, so a check of the header text
    // alone would accept the second file.
    for (const QByteArray &junk : {QByteArray(4096, '\x5a'), QByteArray("SQLite format 3") + QByteArray(4000, '\0')}) {
        QFile f(backup());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
        f.close();
        QString error;
        EXPECT_FALSE(CMergerCfgAndDatabase::MergerDatabase(current(), backup(), true, {}, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(backup()));
        QFile cur(current());
        ASSERT_TRUE(cur.open(QIODevice::ReadOnly));
        EXPECT_EQ(cur.readAll(), before);
    }
}

TEST_F(MergeDatabase, MissingBackupIsNoError)
{
    ASSERT_TRUE(makeDb(current(), kCurrentUsers));
    // No backup is the normal state of a start with nothing to merge, so the result is true and
    // not a failure.
    EXPECT_TRUE(CMergerCfgAndDatabase::MergerDatabase(current(), backup(), true));
}

TEST_F(MergeDatabase, EncryptedBackupMergesWithItsKey)
{
    // Qt searches its library paths for driver plugins, so the folder must be added before the
    // driver is asked for.
    QCoreApplication::addLibraryPath(bvtest::runDir() + QStringLiteral("/plugins"));
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("SQLITECIPHER")))
        GTEST_SKIP() << "no SQLITECIPHER driver";
    const QString password = QStringLiteral("0123456789abcdefXYZ");
    ASSERT_TRUE(makeDb(backup(),
                       {QStringLiteral("CREATE TABLE TUser (ID INTEGER PRIMARY KEY, Name TEXT, Age INTEGER)"),
                        QStringLiteral("INSERT INTO TUser VALUES (5, 'kept', 3)")},
                       password));
    ASSERT_TRUE(makeDb(current(), kCurrentUsers));

    // Without the key the backup cannot be read: it must not be taken for an empty one.
    QString error;
    EXPECT_FALSE(CMergerCfgAndDatabase::MergerDatabase(current(), backup(), true, {}, &error));
    EXPECT_TRUE(QFileInfo::exists(backup()));

    // Right user name, wrong password: this must end like the attempt without a key, with the
    // backup kept.
    CMergerCfgAndDatabase::CipherKey wrong{QStringLiteral("u"), QStringLiteral("not the key at all!")};
    EXPECT_FALSE(CMergerCfgAndDatabase::MergerDatabase(current(), backup(), true, wrong, &error));
    EXPECT_TRUE(QFileInfo::exists(backup()));

    CMergerCfgAndDatabase::CipherKey key{QStringLiteral("u"), password};
    EXPECT_TRUE(CMergerCfgAndDatabase::MergerDatabase(current(), backup(), true, key, &error)) << error.toStdString();
    // Exactly one row also shows that the two failed attempts left nothing behind in the current
    // database.
    EXPECT_EQ(rows(current(), QStringLiteral("SELECT ID, Name, Age FROM TUser")), QStringList{QStringLiteral("5|kept|3")});
    EXPECT_FALSE(QFileInfo::exists(backup()));
}

namespace {

// Holds the entries written to both files, the key read afterwards and its expected value. There
// is no field for the result, because the merge must succeed in every case.
struct ConfigCase
{
    const char *name;
    QList<QPair<QString, QVariant>> backup;
    QList<QPair<QString, QVariant>> current;
    QString key;
    QVariant expect;
};

}  // namespace

TEST(MergeConfig, TableOfCases)
{
    const QString lang = QStringLiteral("function-customize/LanguageCurrent");
    const QString mask = QStringLiteral("function-customize/LanguageMask");
    const QString autologin = QStringLiteral("gen/autologin");
    // A value already in the current file normally wins. The language is the exception: the
    // backup's 8 replaces the current 2 if the mask contains it. Mask 9 is 8 + 1, so 8 is taken;
    // mask 1 lacks it, so 2 stays. If the current file has no language, the backup's value is
    // copied without looking at the mask.
    const ConfigCase cases[] = {
        {"missing key taken from the backup", {{autologin, true}}, {}, autologin, true},
        {"current value wins", {{autologin, true}}, {{autologin, false}}, autologin, false},
        {"language the edition lacks stays", {{lang, 8u}}, {{lang, 2u}, {mask, 1u}}, lang, 2u},
        {"language the edition offers is taken", {{lang, 8u}}, {{lang, 2u}, {mask, 9u}}, lang, 8u},
        {"language missing in current is taken unchecked", {{lang, 8u}}, {{mask, 1u}}, lang, 8u},
    };
    for (const ConfigCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString cur = dir.path() + QStringLiteral("/brevantovms.ini");
        const QString old = dir.path() + QStringLiteral("/backup.ini");
        {
            // Both objects must end before the merge, since their destructors write the pending
            // values to disk.
            QSettings b(old, QSettings::IniFormat);
            for (const auto &kv : c.backup)
                b.setValue(kv.first, kv.second);
            QSettings s(cur, QSettings::IniFormat);
            for (const auto &kv : c.current)
                s.setValue(kv.first, kv.second);
        }
        EXPECT_TRUE(CMergerCfgAndDatabase::MergerConfig(cur, old, true));
        QSettings s(cur, QSettings::IniFormat);
        // An INI file read back gives texts, so both sides are compared as text: true as "true"
        // and 8 as "8".
        EXPECT_EQ(s.value(c.key).toString(), c.expect.toString());
        EXPECT_FALSE(QFileInfo::exists(old));
        // A second start finds no backup and changes nothing.
        EXPECT_TRUE(CMergerCfgAndDatabase::MergerConfig(cur, old, true));
    }
}

TEST(MergeConfig, UnwritableCurrentKeepsTheBackup)
{
    QTemporaryDir dir;
    const QString old = dir.path() + QStringLiteral("/backup.ini");
    {
        // The block ends the object and so writes the backup file before the merge looks for it.
        QSettings b(old, QSettings::IniFormat);
        b.setValue(QStringLiteral("gen/autologin"), true);
    }
    // A folder where the settings file should be cannot be written.
    const QString cur = dir.path() + QStringLiteral("/folder.ini");
    ASSERT_TRUE(QDir().mkpath(cur));
    QString error;
    EXPECT_FALSE(CMergerCfgAndDatabase::MergerConfig(cur, old, true, &error));
    // The caller needs the reason as well as the failure, and the backup stays so that the merge
    // can be tried again.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(old));
}

TEST_F(MergeDatabase, NewBaseIsBuiltFromTemplateAndBackupOrNotAtAll)
{
    // mergeIntoNewBase() receives this folder rather than the backup's path, and finds
    // "backup/base.db" below it.
    const QString data = dir.path();  // holds "backup/"
    const QString templ = dir.path() + QStringLiteral("/template.db");
    // The test does not create the folder "sqldatabase", so the merge has to make it before the
    // live file can appear there.
    const QString live = dir.path() + QStringLiteral("/sqldatabase/base.db");
    ASSERT_TRUE(makeDb(templ, kCurrentUsers));

    // A backup that does not fit: the live file stays missing so start-up takes the template.
    ASSERT_TRUE(makeDb(backup(), {QStringLiteral("CREATE TABLE TUser (ID INTEGER PRIMARY KEY, Extra TEXT)")}));
    // The column Extra is not in the template's TUser, so the merge is refused.
    EXPECT_FALSE(BackupMerge::mergeIntoNewBase(data, live, templ));
    EXPECT_FALSE(QFileInfo::exists(live));
    // A file with the ending ".merge" beside the live one must not be left behind by a failed
    // attempt either.
    EXPECT_FALSE(QFileInfo::exists(live + QStringLiteral(".merge")));
    EXPECT_TRUE(QFileInfo::exists(backup()));

    // The refused backup was kept, so it has to be removed before a fitting one can be built under
    // the same name.
    QFile::remove(backup());
    ASSERT_TRUE(makeDb(backup(), {kCurrentUsers.first(), QStringLiteral("INSERT INTO TUser VALUES (8, 'b', 2)")}));
    EXPECT_TRUE(BackupMerge::mergeIntoNewBase(data, live, templ));
    // The table comes from the template and the row from the backup; the template itself holds no
    // users.
    EXPECT_EQ(rows(live, QStringLiteral("SELECT ID, Name FROM TUser")), QStringList{QStringLiteral("8|b")});
    EXPECT_FALSE(QFileInfo::exists(backup()));
    // An existing live database is never merged again.
    EXPECT_TRUE(BackupMerge::mergeIntoNewBase(data, live, templ));
}
