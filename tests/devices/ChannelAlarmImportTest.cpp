// An imported device list gives every imported channel its default alarm linkage, in one
// transaction on "Alarm": all rows or none, and the import ends either way.
#include "TreeFixture.h"
#include "database/DatabaseFixture.h"

#include "database/bvChannelAlarm.h"
#include "devicemanage/DeviceListTransfer.h"
#include "model/bvChannelData.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

// Writes a small device list as XML, takes it through the three import steps (read, finish, store)
// and compares the rows in TChannelAlarmConfig with the linkage store held in memory. One test
// lets every row through; the other has a trigger refuse rows partway. The devices the model
// creates reach the test through the addDevice hook. Both the database and the store have to agree
// after success and after failure.
class ChannelAlarmImportTest : public TreeDbTest
{
protected:
    void SetUp() override
    {
        TreeDbTest::SetUp();
        // The store is static and outlives a single test, so it is emptied before and after each
        // one; otherwise size() would count rows of an earlier test.
        bvChannelAlarm::clear();
        model->hooks().addDevice = [this](DeviceIteminfo *d, bool) { added.append(d); };
        buildFromDatabase();
    }
    void TearDown() override
    {
        // The hook only collects the devices and nothing in this class passes them on, so they are
        // deleted here.
        qDeleteAll(added);
        TreeDbTest::TearDown();
        bvChannelAlarm::clear();
    }
    static QString alarm(const QString &sql) { return dbScalar(QStringLiteral("Alarm"), sql); }

    // Two devices with two and three channels, read and stored as the device page does.
    bool importTwoDevices()
    {
        const QString path = dir.path() + "/list.xml";
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(R"(<tree>
  <Devices DeviceName="yard" IP="10.1.1.1" MediaPort="9000" nID="5" GroupID="50" DevType="3" ChannelNum="2"/>
  <Devices DeviceName="hall" IP="10.1.1.2" MediaPort="9000" nID="6" GroupID="60" DevType="3" ChannelNum="3"/>
  <Groups GroupName="yard" ID="50" ParentID="1"/>
  <Groups GroupName="hall" ID="60" ParentID="1"/>
  <Channels ID="500" GroupID="50" DeviceID="5" ChannelName="y1" number="0" StreamType="0"/>
  <Channels ID="501" GroupID="50" DeviceID="5" ChannelName="y2" number="1" StreamType="0"/>
  <Channels ID="600" GroupID="60" DeviceID="6" ChannelName="h1" number="0" StreamType="0"/>
  <Channels ID="601" GroupID="60" DeviceID="6" ChannelName="h2" number="1" StreamType="0"/>
  <Channels ID="602" GroupID="60" DeviceID="6" ChannelName="h3" number="2" StreamType="0"/>
</tree>)");
        f.close();
        DeviceListImport in;
        if (!DeviceListTransfer::readXml(path, DeviceListExisting::of(registry.get(), model.get()), in))
            return false;
        DeviceListTransfer::finishImport(in);
        // The spy has to exist before storeImport() starts, or a signal sent early would go
        // unrecorded.
        QSignalSpy finished(model.get(), &bvTreeModel::importFinished);
        DeviceListTransfer::storeImport(in, model.get());
        // QSignalSpy::wait() counts only a signal that arrives during the wait, so importFinished
        // must come from the event loop after storeImport() has returned. The signal's first
        // argument must be true as well.
        return finished.wait(10000) && finished.first().first().toBool();
    }
    // The IDs the imported channels were stored under.
    static QStringList importedChannelIds()
    {
        // With no matching channel the text is empty, and SkipEmptyParts turns that into an empty
        // list instead of a list with one empty ID.
        return baseScalar("SELECT group_concat(ID, ',') FROM TGroupChannel WHERE Name IN ('y1','y2','h1','h2','h3')")
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    }

    QList<DeviceIteminfo *> added;
};

TEST_F(ChannelAlarmImportTest, EveryImportedChannelGetsItsRows)
{
    ASSERT_TRUE(importTwoDevices());
    EXPECT_EQ(added.size(), 2);
    const QStringList ids = importedChannelIds();
    ASSERT_EQ(ids.size(), 5);
    // Five channels with seven alarm types each give 35 rows.
    EXPECT_EQ(alarm("SELECT COUNT(*) FROM TChannelAlarmConfig"), QStringLiteral("35"));
    for (const QString &id : ids) {
        SCOPED_TRACE(id.toStdString());
        // The inner SELECT sorts by row ID, so the text also checks the order of the rows: type 8
        // stands before type 4.
        EXPECT_EQ(alarm(QStringLiteral("SELECT group_concat(AlarmType, ',') FROM (SELECT AlarmType FROM "
                                       "TChannelAlarmConfig WHERE ChannelID = %1 ORDER BY ID)")
                            .arg(id)),
                  QStringLiteral("0,1,2,8,4,17,23"));
        EXPECT_EQ(bvChannelAlarm::rowsOf(id.toULongLong()).size(), 7) << "in the store when the import ends";
        ASSERT_NE(bvChannelAlarm::find(id.toULongLong(), ALARM_OFFLINE), nullptr);
        EXPECT_TRUE(bvChannelAlarm::find(id.toULongLong(), ALARM_OFFLINE)->m_triggerSound);
    }
}

TEST_F(ChannelAlarmImportTest, ARefusedRowLeavesNoImportedChannelWithRows)
{
    // The database refuses the eleventh row: the first channel's seven and three of the second
    // would already be written outside one transaction.
    ASSERT_EQ(alarm("CREATE TRIGGER refuse BEFORE INSERT ON TChannelAlarmConfig "
                    "WHEN (SELECT COUNT(*) FROM TChannelAlarmConfig) >= 10 BEGIN SELECT RAISE(ABORT, 'full'); END"),
              QString());
    // The import still reports true here: refused linkage rows do not turn the stored devices into
    // a failed import.
    ASSERT_TRUE(importTwoDevices()) << "the devices are stored; the import ends";
    EXPECT_EQ(added.size(), 2);
    EXPECT_EQ(importedChannelIds().size(), 5);
    EXPECT_EQ(alarm("SELECT COUNT(*) FROM TChannelAlarmConfig"), QStringLiteral("0"));
    // The store must not keep rows that the database rolled back.
    EXPECT_EQ(bvChannelAlarm::size(), 0);
}
