// The page messages' parts that need no window.
#include "webconfig/WebPageMessages.h"
#include "webconfig/webWriteFile.h"

#include "utils/BvSpreadsheet.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace WebPageMessages;

// The channel list is the text the upgrade takes, built from two members of the page's message.
// Channelmask carries channels 0 to 31, and word k of Channelmask_EX carries the 32 channels from
// 32 * (k + 1) on. Numbers are joined with a space, lowest first.
TEST(WebUpgrade, ChannelListsAndFileTypes)
{
    // Mask 5 is binary 101, so channels 0 and 2. Bit 0 of the first extra word is 32, and of the
    // second 64. 2147483648 is 2^31: the top bit must come out as channel 31 and not be lost to a
    // signed reading. With no bit set, or no member at all, the text is still "0" and not empty.
    const QList<QPair<QJsonObject, QString>> cases {
        {{{"Channelmask", 5}}, "0 2"},
        {{{"Channelmask", 0}, {"Channelmask_EX", QJsonArray {1}}}, "32"},
        {{{"Channelmask", 0}, {"Channelmask_EX", QJsonArray {0, 1}}}, "64"},
        {{{"Channelmask", 0}, {"Channelmask_EX", QJsonArray {0, 0, 0, 0, 0, 0, 0, 0}}}, "0"},
        {{}, "0"},
        {{{"Channelmask", 2147483648.0}}, "31"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(upgradeChannels(c.first), c.second);
    // The numbers 7, 4 and 5 have texts of their own. 9 comes out with the same text as 0, so a
    // number without an entry still yields a usable type.
    EXPECT_EQ(upgradeFileType(7), QStringLiteral("srp6"));
    EXPECT_EQ(upgradeFileType(0), QStringLiteral("normal"));
    EXPECT_EQ(upgradeFileType(9), QStringLiteral("normal"));
    EXPECT_EQ(upgradeFileType(4), QStringLiteral("dovix ipc"));
    EXPECT_EQ(upgradeFileType(5), QStringLiteral("brevanto ipc"));
}

TEST(WebUpgrade, CloudBlockLayout)
{
    // Two values are longer than their fields on purpose: 5000 characters for a field of 4096, and
    // 40 for one of 32. The fields lie at 16, 80, 4176 (80 + 4096) and 8272 (4176 + 4096), and
    // 8272 + 32 gives the block's 8304 bytes.
    const QByteArray b = cloudBlock({{"EndPoint", "ep"}, {"CertPem", QString(5000, 'c')}, {"PrivateKey", "k"},
                                     {"ThingName", QString(40, 't')}});
    ASSERT_EQ(b.size(), 8304);
    // The block starts with its own length, low byte first: 8304 is 0x2070, so the bytes are 0x70
    // and 0x20.
    EXPECT_EQ(quint8(b[0]) | quint8(b[1]) << 8, 8304);
    // The third byte shows that a value shorter than its field is followed by zero.
    EXPECT_EQ(b.mid(16, 3), QByteArray("ep\0", 3));
    EXPECT_EQ(b.mid(80, 4096), QByteArray(4096, 'c')) << "cut to its field";
    // The key starting exactly here proves that the overlong certificate did not run into the next
    // field or shift it.
    EXPECT_EQ(b.at(4176), 'k');
    EXPECT_EQ(b.mid(8272, 32), QByteArray(32, 't')) << "a full field has no closing zero";
}

// Substitution is all or nothing: it needs the right test number and "Auto" in the server, user
// and password fields. When one condition fails, the object comes back equal to the one passed in,
// which is what the last three checks compare.
TEST(WebRemoteTest, RelayOnlyForAutoInTheNewerEmailTests)
{
    const Relay r {"relay.example", "AKIAEXAMPLE000000000", "secret", "noreply@relay.example"};
    const QJsonObject autoName {{"SMTP", "Auto"}, {"username", "Auto"}, {"SendEmailPW", "Auto"}, {"SendEmail", "Recorder"}};
    const QJsonObject out = substituteRelay(413, autoName, r);
    EXPECT_EQ(out.value("SMTP").toString(), QStringLiteral("relay.example"));
    EXPECT_EQ(out.value("username").toString(), QStringLiteral("AKIAEXAMPLE000000000"));
    EXPECT_EQ(out.value("SendEmailPW").toString(), QStringLiteral("secret"));
    EXPECT_EQ(out.value("SendEmail").toString(), QStringLiteral("Recorder<noreply@relay.example>"));
    QJsonObject withAt = autoName;
    // A sender with an "@" is already an address and stays as typed, while the test itself still
    // goes through the relay.
    withAt["SendEmail"] = "me@site.example";
    EXPECT_EQ(substituteRelay(427, withAt, r).value("SendEmail").toString(), QStringLiteral("me@site.example"));
    QJsonObject lower = autoName;
    // The word is matched by case, so "auto" is an ordinary user name. One such field keeps the
    // relay's server and password out as well.
    lower["username"] = "auto";
    EXPECT_EQ(substituteRelay(413, lower, r), lower);
    EXPECT_EQ(substituteRelay(301, autoName, r), autoName);
    QJsonObject noPw = autoName;
    // A missing password counts as not "Auto"; the relay does not fill in a field that the page
    // left out.
    noPw.remove("SendEmailPW");
    EXPECT_EQ(substituteRelay(412, noPw, r), noPw);
}

TEST(WebFiles, AccessKeysAndSpreadsheetLayouts)
{
    QTemporaryDir dir;
    {
        // The inner scope ends the file's life, which flushes and closes it before readAccessKeys
        // opens the same path.
        QFile f(dir.filePath("keys.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("AWSAccessKeyId=abc\nAWSSecretKey=def\n");
    }
    QString id, secret;
    ASSERT_TRUE(readAccessKeys(dir.filePath("keys.csv"), id, secret));
    EXPECT_EQ(id, QStringLiteral("abc"));
    EXPECT_EQ(secret, QStringLiteral("def"));
    EXPECT_FALSE(readAccessKeys(dir.filePath("none.csv"), id, secret));

    // The name is cut at its first dot and ".xlsx" is added, so "log.2024.xlsx" gives "log.xlsx".
    // Folder parts are dropped, so the result stays directly in the given folder. ".hidden" has
    // nothing before its first dot, and the empty result means no target.
    EXPECT_EQ(spreadsheetTarget("/x", "log.2024.xlsx"), QStringLiteral("/x/log.xlsx"));
    EXPECT_EQ(spreadsheetTarget("/x", "../../etc/log"), QStringLiteral("/x/log.xlsx")) << "a base name only";
    EXPECT_EQ(spreadsheetTarget("/x", ".hidden"), QString());

    QJsonArray rows;
    // The objects carry the members of several layouts at once, so the same rows serve ExcelType 3
    // and 5. "0" differs from row to row and is a number, which shows that numbers are written
    // too.
    for (int i = 0; i < 3; ++i)
        rows.append(QJsonObject {{"starttime", QString("s%1").arg(i)}, {"endtime", "e"}, {"0", 10 + i}, {"1", "one"},
                                 {"summary", "sum"}, {"time", "t"}, {"num", 7}});
    const QString three = dir.filePath("three.xlsx");
    // Layout 3 puts starttime and endtime in columns 1 and 2, the members named "0", "1" and so on
    // from column 3, and the summary last, at FileCol - 1. With FileCol 6 that makes two numbered
    // columns and the summary in column 5.
    ASSERT_TRUE(writeSpreadsheet({{"FileRow", 4}, {"FileCol", 6}, {"ExcelType", 3}, {"FileData", rows}}, three));
    BvSpreadsheet book;
    ASSERT_TRUE(book.load(three));
    const BvSpreadsheet::Worksheet *s = book.sheet(book.sheetNames().value(0));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lastRow(), 3) << "rows 1 to FileRow - 1";
    EXPECT_EQ(s->lastColumn(), 5);
    EXPECT_EQ(s->cellAt(1, 1).toString(), QStringLiteral("s0"));
    // Sheet row 2 is array element 1, whose member "0" is 10 + 1; column 3 is where the numbered
    // members start.
    EXPECT_EQ(s->cellAt(2, 3).toString(), QStringLiteral("11"));
    EXPECT_EQ(s->cellAt(3, 5).toString(), QStringLiteral("sum"));

    const QString none = dir.filePath("none.xlsx");
    // Rows 1 to FileRow - 1 is an empty range here. That is no failure: a workbook without cells
    // is saved.
    ASSERT_TRUE(writeSpreadsheet({{"FileRow", 1}, {"ExcelType", 3}, {"FileData", rows}}, none)) << "saved without cells";
    const QString two = dir.filePath("two.xlsx");
    // FileRow asks for more rows than the three that were sent. Nothing is made up for the rest,
    // so the last row stays 3.
    ASSERT_TRUE(writeSpreadsheet({{"FileRow", 5}, {"ExcelType", 5}, {"FileData", rows}}, two)) << "missing rows empty";
    ASSERT_TRUE(book.load(two));
    // The sheet pointer is fetched again because the book now holds the other file.
    s = book.sheet(book.sheetNames().value(0));
    EXPECT_EQ(s->cellAt(1, 2).toString(), QStringLiteral("7"));
    EXPECT_EQ(s->lastRow(), 3);

    // Another reader opens what we wrote.
    QProcess py;
    // The script prints the first cell and the row count. A missing interpreter fails the wait,
    // and a missing module leaves the output empty, so either one fails the test instead of
    // passing unnoticed.
    py.start("/usr/bin/python3", {"-c", "import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
                                        "print(ws.cell(1,1).value, ws.max_row)", three});
    ASSERT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(py.readAllStandardOutput().trimmed(), QByteArray("s0 3"));
}

// A camera parameter file from the device's answer: only an accepted answer writes it, so a
// refused one (an error, a repeated key, a block too long) leaves the chosen file as it was.
// What bounds a spreadsheet is what the page sent and what the sheet holds, not the row and
// column counts it names: a row count past the data writes the rows sent, a column count the
// layout does not use is not read, and the face and AI layout fits up to the sheet's last column.
TEST(WebFiles, SpreadsheetBoundsAreTheDataAndTheSheet)
{
    QTemporaryDir dir;
    QJsonArray rows;
    // Member n goes to column n + 3, so "16379" lands in 16382. "16381" would fall on 16384, the
    // summary's column, and must be left out. "01", "-1" and " 2" are not plain column numbers,
    // although a lenient conversion would accept them.
    for (int i = 0; i < 3; ++i)
        rows.append(QJsonObject {{"time", QString("t%1").arg(i)}, {"num", i}, {"starttime", "s"}, {"endtime", "e"},
                                 {"0", 5}, {"16379", "last"}, {"16381", "past"}, {"01", "x"}, {"-1", "x"}, {" 2", "x"},
                                 {"summary", "sum"}});
    const QString path = dir.filePath("book.xlsx");
    BvSpreadsheet book;
    const BvSpreadsheet::Worksheet *s = nullptr;
    // The pointer is null when the file does not load, so the ASSERT on this result stops the test
    // before it is used.
    auto load = [&] {
        s = book.load(path) ? book.sheet(book.sheetNames().value(0)) : nullptr;
        return s != nullptr;
    };
    // In layout 3 the summary sits at FileCol - 1: 16385 puts it in column 16384, which fits, and
    // 16386 in 16385, which does not. The last row uses the lowest int, where taking 1 from a
    // count would overflow.
    const struct { int fileRow, fileCol, type; bool saved; int lastRow, lastColumn; } cases[] = {
        {2147483647, 0, 5, true, 3, 2},
        {100001, 0, 1, true, 3, 1},
        {3, 20000, 1, true, 3, 1},            // the column count of another layout is not read
        {4, 16385, 3, true, 3, 16384},        // the summary in the sheet's last column
        {2147483647, 16385, 3, true, 3, 16384},
        {4, 16386, 3, false, 0, 0},           // the summary would lie past it
        {4, 2147483647, 3, false, 0, 0},
        {-2147483647 - 1, -2147483647 - 1, 3, true, 0, 0},  // nothing to write; saved empty
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("FileRow %1 FileCol %2 ExcelType %3").arg(c.fileRow).arg(c.fileCol).arg(c.type).toStdString());
        // Without this, the file of an earlier row would still be there and make the check for a
        // refused one meaningless.
        QFile::remove(path);
        EXPECT_EQ(writeSpreadsheet({{"FileRow", c.fileRow}, {"FileCol", c.fileCol}, {"ExcelType", c.type}, {"FileData", rows}},
                                   path),
                  c.saved);
        if (!c.saved) {
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        ASSERT_TRUE(load());
        EXPECT_EQ(s->lastRow(), c.lastRow);
        EXPECT_EQ(s->lastColumn(), c.lastColumn);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "owner-only";
        if (c.type == 3 && c.lastRow > 0) {
            EXPECT_EQ(s->cellAt(1, 3).toString(), QStringLiteral("5"));
            EXPECT_EQ(s->cellAt(2, 16382).toString(), QStringLiteral("last")) << "member 16379, the last numbered column";
            EXPECT_EQ(s->cellAt(3, 16384).toString(), QStringLiteral("sum"));
            // Five members of each object have a column: starttime, endtime, "0", "16379" and
            // summary. The thousands of columns between them must not be stored as empty cells.
            EXPECT_EQ(s->cells().size(), 3 * 5) << "no cell for \"16381\", \"01\", \"-1\" or \" 2\"";
        }
    }

    // The sheet holds 100,000 rows under the header row; the data sent decides, not "FileRow".
    QJsonArray many;
    // One object for the header row and 100,000 for data, exactly the bound. The next append goes
    // one past it.
    for (int i = 0; i < 100001; ++i)
        many.append(QJsonObject {{"time", "t"}});
    const QJsonObject full {{"FileRow", 2147483647}, {"ExcelType", 5}, {"FileData", many}};
    QFile::remove(path);
    EXPECT_TRUE(writeSpreadsheet(full, path));
    many.append(QJsonObject {{"time", "t"}});
    QJsonObject over = full;
    over["FileData"] = many;
    // The refusal comes without a file left behind, so nobody finds a cut-off export.
    EXPECT_FALSE(writeSpreadsheet(over, dir.filePath("over.xlsx")));
    EXPECT_FALSE(QFile::exists(dir.filePath("over.xlsx")));
    // The same overlong data is accepted once FileRow stops before the surplus object.
    over["FileRow"] = 100001;
    EXPECT_TRUE(writeSpreadsheet(over, dir.filePath("over.xlsx"))) << "the rows past FileRow are not written";
}

TEST(WebFiles, ChannelFileOnlyFromAnAcceptedAnswer)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ipcParamPage_CH1"));
    // A missing file reads as "(none)", which keeps it apart from an empty one.
    auto contents = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older");
    }
    // The answers fail in different ways: a result other than success, the "data" key given twice,
    // Info as text instead of an array, a number that fits no byte, and text that is no JSON at
    // all.
    const QByteArray refused[] = {
        R"({"data":{"result":"fail","Param":[{"Info":[1,2]}]}})",
        R"({"data":{"result":"success","Param":[{"Info":[1,2]}]},"data":{"result":"success"}})",
        R"({"data":{"result":"success","InfoType":"hex","Param":[{"Info":"0102"}]}})",
        R"({"data":{"result":"success","Param":[{"Info":[80,-1444444444444444444444444]}]}})",  // no byte
        "not json",
    };
    for (const QByteArray &answer : refused) {
        EXPECT_FALSE(webWriteFile::writeChFile(answer, path)) << answer.constData();
        EXPECT_EQ(contents(), QByteArray("older")) << answer.constData();
    }
    // Negative numbers down to a byte's range are accepted and keep their bits: 80 is 0x50 and -1
    // becomes 0xFF.
    EXPECT_TRUE(webWriteFile::writeChFile(R"({"data":{"result":"success","Param":[{"Info":[80,-1,2]}]}})", path));
    EXPECT_EQ(contents(), QByteArray("\x50\xff\x02", 3));
}

// Page numbers as 32-bit words: signed or not they keep their bits; beyond, none (a page's
// 1e20 once cast straight to an unsigned word).
TEST(WebUpgrade, MaskWordsBeyond32BitsHoldNoChannels)
{
    EXPECT_EQ(WebPageMessages::wordOf(QJsonValue(5)), 5u);
    EXPECT_EQ(WebPageMessages::wordOf(QJsonValue(-1)), 0xFFFFFFFFu);
    EXPECT_EQ(WebPageMessages::wordOf(QJsonValue(4294967295.0)), 0xFFFFFFFFu);
    EXPECT_EQ(WebPageMessages::wordOf(QJsonValue(4294967296.0)), 0u);
    // Wrapping would not give 0 here: 1e20 is 2^20 times an odd number, so some of its low 32 bits
    // are set. The zero shows that the value is refused, not cut.
    EXPECT_EQ(WebPageMessages::wordOf(QJsonValue(1e20)), 0u);
    EXPECT_EQ(WebPageMessages::wordOf(QJsonValue(QStringLiteral("7"))), 0u);
    // The two oversized words count as empty but keep their places, so the 1 after them is still
    // the second extra word and means channel 64.
    const QJsonObject huge {{"Channelmask", 1e20}, {"Channelmask_EX", QJsonArray {9.9e30, 1}}};
    EXPECT_EQ(WebPageMessages::upgradeChannels(huge), QStringLiteral("64"));
}
