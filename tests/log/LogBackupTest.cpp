// Backups of found logs: .xlsx and .csv as other programs read them (Python's openpyxl and csv),
// the round trip of both, and the files opening refuses, each named by its fault.
#include "common/TestSupport.h"
#include "logpage/BvLogBackup.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QVector<BvLogRow> awkwardRows()
{
    auto row = [](QString group, QString channel, QString type, QString time, QString content) {
        BvLogRow r;
        r.GroupName = group;
        r.ChannelName = channel;
        r.Type = type;
        r.HappenTime = time;
        r.Content = content;
        return r;
    };
    return {row("=1+1", "a,\"b\"", "-x", "2024-05-20 10:00:00", "line\nbreak"),
            row("Hof Süd", "", "'quoted", "2024-05-20 10:00:01", "@sum\ttab"),
            row("", "CH2", "Alarm", "", "")};
}

// Runs a Python snippet on the file; its standard output.
QString python(const QString &code, const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), code, path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

TEST(LogBackupTest, OtherProgramsReadBothFormatsAndBothOpenAgain)
{
    QTemporaryDir dir;
    const QVector<BvLogRow> rows = awkwardRows();
    const QString xlsx = dir.filePath("logs.xlsx");
    const QString csv = dir.filePath("logs.csv");
    ASSERT_TRUE(BvLogBackup::write(xlsx, rows));
    ASSERT_TRUE(BvLogBackup::write(csv, rows));

    // Every cell a text cell: "=1+1" is that text, not a formula.
    EXPECT_EQ(python("import openpyxl,sys\n"
                     "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                     "print(ws.max_row, ws.max_column, ws['A2'].data_type, ws['A2'].value, ws['A3'].value,"
                     " ws['E1'].value, repr(ws['E2'].value))",
                     xlsx),
              "4 5 s =1+1 Hof Süd Details 'line\\nbreak'");
    EXPECT_EQ(python("import csv,sys\n"
                     "r=list(csv.reader(open(sys.argv[1],encoding='utf-8',newline='')))\n"
                     "print(len(r), r[0][4], r[1][0], r[1][1], repr(r[1][4]), r[2][2], repr(r[2][4]))",
                     csv),
              "4 Details '=1+1 a,\"b\" 'line\\nbreak' ''quoted \"'@sum\\ttab\"");

    for (const QString &path : {xlsx, csv}) {
        QVector<BvLogRow> back;
        BvLogBackup::ReadFault fault;
        ASSERT_TRUE(BvLogBackup::read(path, back, fault)) << path.toStdString() << " " << fault.reason;
        ASSERT_EQ(back.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(back[i].DeviceName, rows[i].GroupName) << i;
            EXPECT_EQ(back[i].ChannelName, rows[i].ChannelName) << i;
            EXPECT_EQ(back[i].Type, rows[i].Type) << i;
            EXPECT_EQ(back[i].HappenTime, rows[i].HappenTime) << i;
            EXPECT_EQ(back[i].Content, rows[i].Content) << i;
        }
    }
}

TEST(LogBackupTest, OpeningRefusesAFileAtItsFirstFault)
{
    struct Case
    {
        const char *fixture;
        int row, column, reason;
    } cases[] = {
        {"wrong-header.csv", 1, 0, 9652}, {"six-columns.csv", 2, 6, 9653}, {"six-columns.xlsx", 2, 6, 9653},
        {"number-cell.xlsx", 2, 4, 9654}, {"broken-quoting.csv", 2, 2, 9655}, {"not-utf8.csv", 0, 0, 9658},
        {"long-text.csv", 2, 5, 9659},    {"zip-bomb.xlsx", 0, 0, 9657},
        // One cell at XFD100000 is refused where it stands, without walking the empty grid.
        {"far-cell.xlsx", 100000, 16384, 9653}, {"outside-dimension.xlsx", 0, 0, 9657},
    };
    for (const Case &c : cases) {
        QVector<BvLogRow> rows{BvLogRow()};
        BvLogBackup::ReadFault fault;
        EXPECT_FALSE(BvLogBackup::read(bvtest::fixturePath(QStringLiteral("logbackup/") + c.fixture), rows, fault))
            << c.fixture;
        EXPECT_EQ(fault.row, c.row) << c.fixture;
        EXPECT_EQ(fault.column, c.column) << c.fixture;
        EXPECT_EQ(fault.reason, c.reason) << c.fixture;
        EXPECT_EQ(rows.size(), 1) << c.fixture;  // untouched
    }
    // One row more than a backup may hold; and a quote inside an unquoted field.
    QByteArray many = "Group Name,Channel Name,Type,Time,Details\r\n";
    for (int i = 0; i < BvLogBackup::kMaxRows; ++i)
        many += "g,CH1,Alarm,2024-05-06 08:00:00,x\r\n";
    QVector<BvLogRow> rows;
    BvLogBackup::ReadFault fault;
    EXPECT_FALSE(BvLogBackup::readCsv(many, rows, fault));
    EXPECT_EQ(fault.row, BvLogBackup::kMaxRows + 1);
    EXPECT_EQ(fault.reason, 9656);
    EXPECT_FALSE(BvLogBackup::readCsv("Group Name,Channel Name,Type,Time,Details\na\"b,,,,\n", rows, fault));
    EXPECT_EQ(fault.reason, 9655);
    // A last line without its line end still counts; an empty file has no header.
    EXPECT_TRUE(BvLogBackup::readCsv("Group Name,Channel Name,Type,Time,Details\r\ng,,,,x", rows, fault));
    EXPECT_EQ(rows.size(), 1);
    EXPECT_FALSE(BvLogBackup::readCsv("", rows, fault));
    EXPECT_EQ(fault.reason, 9652);
}
