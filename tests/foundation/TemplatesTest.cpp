/*
 * Reads each database schema as text, collects the table names it declares, and asks the matching
 * SQLite file in the run folder for its real tables and column types. Missing tables fail, extra
 * ones do not, though their integer columns are checked as well.
 */
#include "common/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// Every table that the schema declares is in the template the build made from it.
TEST(Templates, EachOpensWithTheDeclaredTables)
{
    const std::pair<const char *, const char *> pairs[] = {
        {"base.sql", "base.db"}, {"alarm.sql", "Alarm.db"}, {"local.sql", "Local.db"}};
    for (const auto &[sql, db] : pairs) {
        QFile schema(bvtest::sourceDir() + "/resources/db/" + sql);
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly)) << sql;
        const QString text = QString::fromUtf8(schema.readAll());
        QStringList declared;
        // Skips IF NOT EXISTS and an opening quote, so CREATE TABLE IF NOT EXISTS "Foo" captures
        // Foo.
        QRegularExpression re("CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?\"?(\\w+)",
                              QRegularExpression::CaseInsensitiveOption);
        for (auto it = re.globalMatch(text); it.hasNext();)
            declared << it.next().captured(1);
        // An empty list would let the comparison below pass without checking a table.
        ASSERT_FALSE(declared.isEmpty()) << sql;

        const QString conn = QString("tpl-%1").arg(db);
        {
            // The inner block destroys this handle and its queries before removeDatabase, as Qt
            // requires.
            QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", conn);
            d.setDatabaseName(bvtest::runDir() + "/" + db);
            // Read-only, SQLite does not create a missing file, so an absent template fails at
            // open.
            d.setConnectOptions("QSQLITE_OPEN_READONLY");
            ASSERT_TRUE(d.open()) << db;
            const QStringList tables = d.tables();
            for (const QString &t : declared)
                EXPECT_TRUE(tables.contains(t)) << db << " lacks " << t.toStdString();
            // Integer columns are declared exactly "INTEGER": the backup merge relies on it.
            for (const QString &t : tables) {
                QSqlQuery q(d);
                ASSERT_TRUE(q.exec(QString("PRAGMA table_info(\"%1\")").arg(t)));
                while (q.next()) {
                    const QString type = q.value(2).toString();
                    // BIGINT or a lower-case integer also match here, and then fail the exact
                    // comparison.
                    if (type.contains("INT", Qt::CaseInsensitive)) {
                        EXPECT_EQ(type, "INTEGER") << db << "." << t.toStdString() << "."
                                                   << q.value(1).toString().toStdString();
                    }
                }
            }
        }
        QSqlDatabase::removeDatabase(conn);
    }
}

}  // namespace
