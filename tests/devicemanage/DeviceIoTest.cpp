// Export and import of the device list over a real "base": both formats into an empty
// installation, the same installation importing nothing, a workbook checked by openpyxl, bad
// workbooks as named fixtures, and the spreadsheet class's own bounds.
#include "BuildPaths.h"
#include "Toast.h"
#include "TreeFixture.h"
#include "common/TestSupport.h"
#include "database/DatabaseFixture.h"

#include "devicemanage/DeviceListTransfer.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "utils/BvSpreadsheet.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

QString listFixture(const QString &name)
{
    return QStringLiteral(BV_SOURCE_DIR "/tests/devicemanage/fixtures/devicelist/") + name;
}

// What openpyxl sees in a workbook: per sheet its name, then each row's cells as type:value.
QString openpyxlDump(const QString &path)
{
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QStringLiteral(R"(
import sys
from openpyxl import load_workbook
# A file object: openpyxl refuses names ending ".xls" unread.
wb = load_workbook(open(sys.argv[1], "rb"))
for ws in wb.worksheets:
    print("#" + ws.title)
    for row in ws.iter_rows():
        print("|".join("%s:%s" % ("s" if isinstance(c.value, str) else "n" if c.value is not None else "-",
                                  "" if c.value is None else c.value) for c in row))
)"),
              path});
    py.waitForFinished(30000);
    return QString::fromUtf8(py.readAllStandardOutput());
}

}  // namespace

// An installation with two devices in their groups and a custom group holding a channel copy.
class DeviceListIo : public TreeDbTest
{
protected:
    void SetUp() override
    {
        TreeDbTest::SetUp();
        model->hooks().addDevice = [this](DeviceIteminfo *d, bool now) { added << qMakePair(d, now); };
    }
    void TearDown() override
    {
        for (auto &a : added)
            delete a.first;
        TreeDbTest::TearDown();
    }

    // The standard tree with addresses, ports and credentials on its two devices.
    void standardInstallation()
    {
        buildStandard();
        int n = 0;
        for (DeviceIteminfo *d : registry->allDevices()) {
            d->Address = QStringLiteral("10.0.0.%1").arg(++n);
            d->Port = quint16(9000 + n);
            d->User = QStringLiteral("admin");
            d->Password = QStringLiteral("pa&ss<%1>").arg(n);
            d->AgreementType = QStringLiteral("TCP");
        }
    }

    // Imports a file into this installation and waits for the store.
    bool importFile(const QString &path, bool spreadsheet)
    {
        DeviceListImport in;
        const DeviceListExisting existing = DeviceListExisting::of(registry.get(), model.get());
        const bool ok = spreadsheet ? DeviceListTransfer::importByxlsx(path, existing, in)
                                    : DeviceListTransfer::readXml(path, existing, in);
        if (!ok)
            return false;
        DeviceListTransfer::finishImport(in);
        QSignalSpy finished(model.get(), &bvTreeModel::importFinished);
        DeviceListTransfer::storeImport(in, model.get());
        return finished.wait(10000) && finished.first().first().toBool();
    }

    QList<QPair<DeviceIteminfo *, bool>> added;
};

TEST_F(DeviceListIo, BothFormatsIntoAnEmptyInstallation)
{
    for (bool spreadsheet : {false, true}) {
        SCOPED_TRACE(spreadsheet ? "xls" : "xml");
        QTemporaryDir files;
        const QString path = files.path() + (spreadsheet ? "/list.xls" : "/list.xml");
        {
            // Exported from another installation: the standard tree, held in memory only.
            standardInstallation();
            const DeviceListSources sources = DeviceListSources::of(registry.get(), model.get());
            ASSERT_TRUE(spreadsheet ? DeviceListTransfer::exportByXlsx(path, sources)
                                    : DeviceListTransfer::writeXml(path, sources));
            EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
        }
        // A fresh installation: nothing but the roots.
        TearDown();
        added.clear();
        SetUp();
        buildFromDatabase();
        const int devicesBefore = baseScalar("SELECT COUNT(*) FROM TDevice").toInt();
        const int channelsBefore = baseScalar("SELECT COUNT(*) FROM TGroupChannel").toInt();
        ASSERT_TRUE(importFile(path, spreadsheet));
        ASSERT_EQ(added.size(), 2);
        EXPECT_EQ(baseScalar("SELECT COUNT(*) FROM TDevice").toInt(), devicesBefore + 2);
        // Four own channels each; the custom group's copy is not in the file.
        EXPECT_EQ(baseScalar("SELECT COUNT(*) FROM TGroupChannel").toInt(), channelsBefore + 8);
        EXPECT_EQ(baseScalar("SELECT COUNT(*) FROM TGroup WHERE Name = 'mine'"), QString("0"));
        QStringList seen;
        for (auto &a : added)
            seen << QStringLiteral("%1 %2:%3 %4/%5").arg(a.first->Name, a.first->Address).arg(a.first->Port)
                        .arg(a.first->User, a.first->Password);
        seen.sort();
        EXPECT_EQ(seen, (QStringList{"dvr-a 10.0.0.1:9001 admin/pa&ss<1>", "dvr-b 10.0.0.2:9002 admin/pa&ss<2>"}));
        EXPECT_TRUE(added.first().second);  // few devices log in at once
        for (auto &a : added)
            delete a.first;
        added.clear();
        TearDown();
        SetUp();
    }
}

TEST_F(DeviceListIo, SameInstallationImportsNothing)
{
    standardInstallation();
    const DeviceListSources sources = DeviceListSources::of(registry.get(), model.get());
    for (bool spreadsheet : {false, true}) {
        SCOPED_TRACE(spreadsheet ? "xls" : "xml");
        const QString path = dir.path() + (spreadsheet ? "/same.xls" : "/same.xml");
        ASSERT_TRUE(spreadsheet ? DeviceListTransfer::exportByXlsx(path, sources)
                                : DeviceListTransfer::writeXml(path, sources));
        DeviceListImport in;
        const DeviceListExisting existing = DeviceListExisting::of(registry.get(), model.get());
        ASSERT_TRUE(spreadsheet ? DeviceListTransfer::importByxlsx(path, existing, in)
                                : DeviceListTransfer::readXml(path, existing, in));
        DeviceListTransfer::finishImport(in);
        EXPECT_TRUE(in.devices.isEmpty());
        EXPECT_TRUE(in.channels.isEmpty());
        EXPECT_TRUE(in.groups.isEmpty());
    }
}

// An XML file of an older version (no "encode": credentials as written), a device whose name
// but not address is taken here, a group name taken here, and a device whose group is not in
// the file: renamed, suffixed, and left out with its channel.
TEST_F(DeviceListIo, XmlImportRules)
{
    standardInstallation();
    const QString path = dir.path() + "/older.xml";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"(<tree>
  <Devices DeviceName="dvr-a" IP="10.9.9.9" MediaPort="9000" nID="5" GroupID="50" m_nLoginType="0"
           UserName="plainuser" Password="p&amp;w&lt;" DevType="3" Protocol="0" ChannelNum="1"
           AgreementType="TCP" P2PID="" DeviceType=""/>
  <Devices DeviceName="orphan" IP="10.9.9.8" MediaPort="9000" nID="6" GroupID="77" DevType="3"/>
  <Groups GroupName="dvr-a" ID="50" ParentID="1"/>
  <Channels ID="500" GroupID="50" DeviceID="5" ChannelName="x&amp;y" number="0" StreamType="0"/>
  <Channels ID="600" GroupID="77" DeviceID="6" ChannelName="lost" number="0" StreamType="0"/>
</tree>)");
    }
    DeviceListImport in;
    ASSERT_TRUE(DeviceListTransfer::readXml(path, DeviceListExisting::of(registry.get(), model.get()), in));
    DeviceListTransfer::finishImport(in);
    ASSERT_TRUE(in.devices.contains(5));
    const DeviceIteminfo *d = in.devices.value(5);
    EXPECT_TRUE(QRegularExpression("^dvr-a\\(\\d{1,4}\\)$").match(d->Name).hasMatch()) << d->Name.toStdString();
    EXPECT_EQ(d->User, "plainuser");
    EXPECT_EQ(d->Password, "p&w<");
    ASSERT_TRUE(in.groups.contains(50));
    EXPECT_TRUE(in.groups.value(50)->itemName().startsWith("dvr-a("));
    ASSERT_TRUE(in.channels.contains(500));
    EXPECT_EQ(in.channels.value(500)->m_deviceName, d->Name);
    EXPECT_EQ(in.channels.value(500)->itemName(), "x&y");

    const QString newName = d->Name;
    QSignalSpy finished(model.get(), &bvTreeModel::importFinished);
    DeviceListTransfer::storeImport(in, model.get());
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().first->Name, newName);
    EXPECT_EQ(baseScalar("SELECT COUNT(*) FROM TGroupChannel WHERE Name = 'lost'"), QString("0"));
    EXPECT_EQ(baseScalar("SELECT COUNT(*) FROM TGroupChannel WHERE Name = 'x&y'"), QString("1"));
}

// The older layout, read only in the edition that asks for it: a "NO" entry already configured
// here is skipped, one without a dot in its address is a P2P device; an empty "Group" ends the
// reading before anything of the current layout is stored.
TEST_F(DeviceListIo, OlderXmlLayout)
{
    standardInstallation();
    const QString path = dir.path() + "/oldest.xml";
    auto write = [&path](const QByteArray &text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    write(R"(<tree><Group>
  <NO DeviceName="known" IP="10.0.0.1" MediaPort="9001" Factory="0" DevType="3" UserName="admin" Password="x"/>
  <NO DeviceName="cloud" IP="sn0123456789" MediaPort="9000" Factory="0" DevType="3" UserName="admin" Password="y"/>
</Group></tree>)");
    const DeviceListExisting existing = DeviceListExisting::of(registry.get(), model.get());
    {
        DeviceListImport in;
        ASSERT_TRUE(DeviceListTransfer::readXml(path, existing, in, true));
        ASSERT_EQ(in.older.size(), 1);
        EXPECT_EQ(in.older.first()->Name, "cloud");
        EXPECT_EQ(in.older.first()->P2PID, "sn0123456789");
        EXPECT_TRUE(in.older.first()->Address.isEmpty());
        EXPECT_EQ(in.older.first()->LoginType, 1);
        EXPECT_EQ(in.older.first()->Password, "y");
    }
    {
        DeviceListImport in;
        ASSERT_TRUE(DeviceListTransfer::readXml(path, existing, in, false));
        EXPECT_TRUE(in.older.isEmpty());
    }
    write(R"(<tree><Groups GroupName="g" ID="50" ParentID="1"/><Group/>
  <Devices DeviceName="d" IP="10.1.1.1" MediaPort="9000" nID="5" GroupID="50"/></tree>)");
    DeviceListImport in;
    ASSERT_TRUE(DeviceListTransfer::readXml(path, existing, in, true));
    EXPECT_TRUE(in.stopped);
    EXPECT_TRUE(in.groups.isEmpty() && in.devices.isEmpty());
}

// A value outside its column's range imports nothing from XML either.
TEST_F(DeviceListIo, XmlValueOutOfRangeImportsNothing)
{
    const QString path = dir.path() + "/bad.xml";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<tree><Groups GroupName="g" ID="50" ParentID="1"/><Devices DeviceName="d" IP="10.1.1.1" MediaPort="70000" nID="5" GroupID="50"/></tree>)");
    f.close();
    DeviceListImport in;
    EXPECT_FALSE(DeviceListTransfer::readXml(path, DeviceListExisting(), in));
    EXPECT_TRUE(in.groups.isEmpty() && in.devices.isEmpty());
}

// The workbook as another reader sees it: sheets in name order, titles in row 1, IDs of the
// Channels sheet as texts, a credential that looks like a formula still a text.
TEST_F(DeviceListIo, OpenpyxlReadsOurWorkbook)
{
    standardInstallation();
    registry->allDevices().first()->Name = QStringLiteral("=1+1");
    const QString path = dir.path() + "/read.xls";
    ASSERT_TRUE(DeviceListTransfer::exportByXlsx(path, DeviceListSources::of(registry.get(), model.get())));
    const QStringList lines = openpyxlDump(path).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty()) << "openpyxl could not read the workbook";
    QStringList sheets;
    for (const QString &l : lines)
        if (l.startsWith('#'))
            sheets << l.mid(1);
    EXPECT_EQ(sheets, (QStringList{"Channels", "Devices", "Groups"}));
    EXPECT_EQ(lines.at(1), "s:StreamType|s:DeviceID|s:ID|s:GroupID|s:ChannelName|s:number");
    EXPECT_TRUE(lines.at(2).startsWith("n:0|n:100|s:1000|s:10|s:a0|n:0")) << lines.at(2).toStdString();
    const int devices = lines.indexOf("#Devices");
    ASSERT_GT(devices, 0);
    EXPECT_TRUE(lines.at(devices + 2).contains("|s:=1+1|")) << lines.at(devices + 2).toStdString();
    EXPECT_TRUE(lines.at(devices + 2).contains("|n:9001|"));
    EXPECT_FALSE(openpyxlDump(path).contains("a0-copy"));
}

// Bad workbooks import nothing; the good one of the same shape does.
TEST_F(DeviceListIo, BadWorkbooksImportNothing)
{
    buildFromDatabase();
    const DeviceListExisting existing = DeviceListExisting::of(registry.get(), model.get());
    struct Case
    {
        const char *file;
        bool ok;
    } cases[] = {{"good.xls", true},
                 {"../devicelist-limits/zip-bomb.xls", false},
                 {"string-index-out-of-range.xls", false},
                 {"five-column-channels.xls", false},
                 {"port-70000.xls", false},
                 {"missing.xls", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        DeviceListImport in;
        EXPECT_EQ(DeviceListTransfer::importByxlsx(listFixture(c.file), existing, in), c.ok);
        EXPECT_EQ(in.devices.size(), c.ok ? 1 : 0);
    }
}

TEST_F(DeviceListIo, ExportNamesAndFailures)
{
    struct Case
    {
        const char *chosen;
        const char *written;
        bool spreadsheet;
    } cases[] = {{"/a/b/list", "/a/b/list.xml", false},
                 {"/a/b/list.XLS", "/a/b/list.xml", false},
                 {"/a.d/b/list", "/a.d/b/list.xml", false},
                 {"/a/b/list.xls", "/a/b/list.xls", true},
                 {"/a/b/list.txt", "/a/b/list.xml", false}};
    for (const Case &c : cases) {
        bool spreadsheet = !c.spreadsheet;
        EXPECT_EQ(DeviceListTransfer::exportFileName(c.chosen, &spreadsheet), c.written) << c.chosen;
        EXPECT_EQ(spreadsheet, c.spreadsheet) << c.chosen;
    }
    standardInstallation();
    const DeviceListSources sources = DeviceListSources::of(registry.get(), model.get());
    EXPECT_FALSE(DeviceListTransfer::writeXml(dir.path() + "/no/such/folder/list.xml", sources));
    EXPECT_FALSE(DeviceListTransfer::exportByXlsx(dir.path() + "/no/such/folder/list.xls", sources));
    // A credential over 32 bytes cannot be transformed: it is written empty, never cut.
    EXPECT_EQ(DeviceListTransfer::EncodeString(QString(33, 'x')), QString(""));
    EXPECT_EQ(DeviceListTransfer::DecodeString(DeviceListTransfer::EncodeString(QString(32, 'x'))), QString(32, 'x'));
}

// The reader's bounds, each with the smallest workbook that shows it.
TEST(BvSpreadsheetTest, WritesTextsAsTextsAndReadsThemBack)
{
    QTemporaryDir dir;
    BvSpreadsheet book;
    ASSERT_TRUE(book.addSheet("S"));
    EXPECT_FALSE(book.addSheet("S"));
    EXPECT_TRUE(book.write(1, 1, QString("=SUM(A2:A3)")));
    EXPECT_TRUE(book.write(2, 1, quint64(18446744073709551615ULL)));  // beyond 2^53: kept as its text
    EXPECT_TRUE(book.write(3, 2, qint64(-5)));
    EXPECT_FALSE(book.write(0, 1, QString("x")));
    ASSERT_TRUE(book.saveAs(dir.path() + "/b.xls"));
    BvSpreadsheet back;
    ASSERT_TRUE(back.load(dir.path() + "/b.xls"));
    const BvSpreadsheet::Worksheet *s = back.sheet("S");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->cellAt(1, 1), QVariant(QString("=SUM(A2:A3)")));
    EXPECT_EQ(s->cellAt(2, 1), QVariant(QString("18446744073709551615")));
    EXPECT_EQ(s->cellAt(3, 2), QVariant(-5.0));
    EXPECT_EQ(s->lastRow(), 3);
    EXPECT_EQ(s->lastColumn(), 2);
    EXPECT_FALSE(s->cellAt(3, 1).isValid());
}

// Workbooks written from several threads one after another, as a page's backup thread and then
// the GUI thread do: every one is written whole (the writer library had crashed on the second
// thread that used it).
TEST(BvSpreadsheetTest, WorkbooksWrittenFromSeveralThreadsInTurnAreWhole)
{
    QTemporaryDir dir;
    const auto writeOne = [&dir](int n) {
        BvSpreadsheet book;
        return book.addSheet("S") && book.write(1, 1, QString("row %1").arg(n)) &&
               book.saveAs(dir.path() + QString("/t%1.xlsx").arg(n));
    };
    bool fromThreads[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        std::thread t([&, i] { fromThreads[i] = writeOne(i); });
        t.join();
    }
    EXPECT_TRUE(fromThreads[0]);
    EXPECT_TRUE(fromThreads[1]);
    ASSERT_TRUE(writeOne(2));
    for (int n = 0; n < 3; ++n) {
        BvSpreadsheet back;
        ASSERT_TRUE(back.load(dir.path() + QString("/t%1.xlsx").arg(n))) << n;
        ASSERT_TRUE(back.sheet("S"));
        EXPECT_EQ(back.sheet("S")->cellAt(1, 1), QVariant(QString("row %1").arg(n)));
    }
}

// Each bad workbook is refused for its own reason, not merely because something failed.
TEST(BvSpreadsheetTest, BadWorkbooksFailForTheirReason)
{
    const struct
    {
        const char *file;
        const char *reason;
    } cases[] = {{"../devicelist-limits/zip-bomb.xls", "too large"},
                 {"string-index-out-of-range.xls", "string index out of range"}};
    for (const auto &c : cases) {
        BvSpreadsheet book;
        QString why;
        EXPECT_FALSE(book.load(listFixture(c.file), &why)) << c.file;
        EXPECT_TRUE(why.contains(c.reason)) << c.file << ": " << why.toStdString();
    }
}

TEST(BvSpreadsheetTest, RefusesWhatIsNotAWorkbook)
{
    QByteArray junk("PK\x03\x04 not really a zip");
    QBuffer buffer(&junk);
    buffer.open(QIODevice::ReadOnly);
    BvSpreadsheet book;
    QString why;
    EXPECT_FALSE(book.load(&buffer, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(book.sheetNames().isEmpty());
}
