// Devices, groups and channels: add, modify, delete in one transaction, load, and repair.
#include "DatabaseFixture.h"
#include "common/TestSupport.h"

#include "base/XmlLanguage.h"
#include "database/BvEquipmentTable.h"
#include "database/DataBaseWrap.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDataBase.h"
#include "database/bvgroupChTable.h"
#include "database/bvgroupTable.h"
#include "model/bvDeviceRecord.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"

#include <QSqlQuery>
#include <QThread>

#include <iterator>
#include <memory>
#include <vector>

namespace {

class DevReceiver : public QObject
{
public:
    QList<QDataBaseEvent> events;
    void customEvent(QEvent *e) override
    {
        if (auto *d = dynamic_cast<QDataBaseEvent *>(e))
            events.append(*d);
    }
    // Waits for one event more than have been delivered so far, so it is called once after each
    // request, before anything else spins the event loop. The default event keeps the return valid
    // when none has arrived at all.
    QDataBaseEvent waitOne()
    {
        const int before = events.size();
        EXPECT_TRUE(waitFor([&] { return events.size() > before; }));
        return events.value(events.size() - 1, QDataBaseEvent(0, -1, false, nullptr));
    }
};

std::unique_ptr<bvDeviceRecord> device(const QString &name, const QString &user = "admin",
                                       const QString &pwd = "pa'ss%1")
{
    auto d = std::make_unique<bvDeviceRecord>();
    d->Name = name;
    d->Address = "10.0.0.1";
    d->User = user;
    d->Password = pwd;
    d->Port = 9008;
    // Stays 2 however many channel objects makeRecord adds; the row counts in the tests follow the
    // objects.
    d->ChannelNum = 2;
    return d;
}

using Record = DeviceRecordOwner;

// The IDs of device, group and channels are left unset, since the tables fill them in on insert.
// Channel numbers start at 0, so three channels get 0, 1 and 2.
Record makeRecord(const QString &name, int channels, const QString &pwd = "secret")
{
    Record r;
    r.dev = device(name, "admin", pwd);
    r.group->setTreeItemName(name);
    // Group 1 is the root group of the template.
    r.group->m_parentID = 1;
    for (int i = 0; i < channels; ++i) {
        auto c = std::make_unique<bvChannelData>();
        c->setTreeItemName(QString("%1-ch%2").arg(name).arg(i));
        c->m_chNo = quint64(i);
        r.chs.push_back(std::move(c));
    }
    return r;
}

TEST_F(DatabaseTest, AddDevicesWritesGroupsChannelsAndRightsAndLeavesNothingOfAFailedRecord)
{
    ASSERT_TRUE(openMain());
    // Channel rights are written per user and channel, so the users have to exist before the
    // devices are added.
    baseScalar("INSERT INTO TUser (Name, Password, Type) VALUES ('u1', 'x', 1)");
    baseScalar("INSERT INTO TUser (Name, Password, Type) VALUES ('u2', 'x', 1)");

    Record a = makeRecord("dvr-a", 3);
    Record bad = makeRecord("dvr-bad", 2, QString(40, 'p'));  // password over 32 bytes
    Record c = makeRecord("dvr-c", 1);
    QMap<unsigned int, bvDeviceInfos> map;
    map.insert(1, a.infos());
    // The map is walked in key order, which puts the refused record between two good ones: dvr-c
    // shows that the work goes on after a failure.
    map.insert(2, bad.infos());
    map.insert(3, c.infos());
    DevReceiver r;
    BvEquipmentTable().addDevices(map, &r);
    // One event answers for the whole map. It reports failure as soon as one record failed,
    // although the other two are stored.
    const QDataBaseEvent ev = r.waitOne();
    EXPECT_EQ(int(ev.type()), 1030);
    EXPECT_EQ(ev.m_operation, 4);
    EXPECT_FALSE(ev.m_ok);

    // The new IDs are written back into the caller's objects, which therefore have to live until
    // the answer is in.
    EXPECT_GT(a.dev->ID, 0);
    EXPECT_EQ(a.dev->GroupID, a.group->m_id);
    for (const auto &ch : a.chs) {
        EXPECT_NE(ch->m_id, 0u);
        EXPECT_EQ(ch->m_deviceID, quint64(a.dev->ID));
        EXPECT_EQ(ch->m_groupID, a.group->m_id);
    }
    // The answer comes after the commit: a fresh job sees every row.
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TDevice"), "2");
    // Three channels of dvr-a and one of dvr-c; the two of dvr-bad must not appear.
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TGroupChannel"), "4");
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TChannelRight"), "8");  // 2 users x 4 channels
    // The group of the refused record must be gone as well, or an empty group would be left in the
    // tree.
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TGroup WHERE Name = 'dvr-bad'"), "0");
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TDevice WHERE Name = 'dvr-bad'"), "0");
    // Credentials are stored transformed, never in plain.
    EXPECT_EQ(baseScalar(QString("SELECT length(Password) FROM TDevice WHERE ID = %1").arg(a.dev->ID)), "44");
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TDevice WHERE Password = 'secret'"), "0");

    // Loaded back, on this thread, with plain credentials.
    QList<bvDeviceRecord *> loaded;
    // The list is filled by the time the answer arrives, so it is read only after waitOne. The
    // records then belong to the caller, who deletes them.
    BvEquipmentTable().getDevices(loaded, &r);
    const QDataBaseEvent load = r.waitOne();
    EXPECT_EQ(load.m_operation, 3);
    EXPECT_TRUE(load.m_ok);
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0]->Password, "secret");
    EXPECT_EQ(loaded[0]->User, "admin");
    // A QObject belongs to the thread that made it, and its events are delivered there. Records
    // handed to this thread must belong to it.
    EXPECT_EQ(loaded[0]->thread(), QThread::currentThread());
    qDeleteAll(loaded);
}

TEST_F(DatabaseTest, ModifyDeviceHonoursTheP2PFormsAndRefusesLongCredentials)
{
    ASSERT_TRUE(openMain());
    Record a = makeRecord("ipc", 0);
    a.dev->P2PID = "P2P-1";
    a.dev->FactoryType = 3;
    QMap<unsigned int, bvDeviceInfos> map{{1, a.infos()}};
    DevReceiver r;
    BvEquipmentTable().addDevices(map, &r);
    ASSERT_TRUE(r.waitOne().m_ok);
    const QString id = QString::number(a.dev->ID);

    // With a P2P ID set, the update writes DeviceID but not the group: 999 stays in the object,
    // and the row keeps the group it was added with.
    a.dev->GroupID = 999;
    a.dev->DeviceID = "dev-id";
    a.dev->Name = "renamed";
    EXPECT_TRUE(BvEquipmentTable().modifyDevice(*a.dev));
    EXPECT_TRUE(a.dev->P2PID.isEmpty());  // ONVIF: cleared in the object and stored as null
    EXPECT_EQ(baseScalar("SELECT P2PID IS NULL FROM TDevice WHERE ID = " + id), "1");
    EXPECT_EQ(baseScalar("SELECT DeviceID FROM TDevice WHERE ID = " + id), "dev-id");
    EXPECT_EQ(baseScalar("SELECT GroupID FROM TDevice WHERE ID = " + id), QString::number(a.group->m_id));

    // The limit of 32 counts UTF-8 bytes, not characters: 11 euro signs of 3 bytes each make 33.
    a.dev->User = QString(11, QChar(0x20AC));  // 33 UTF-8 bytes
    EXPECT_FALSE(BvEquipmentTable::credentialError(*a.dev).isEmpty());
    // The update refuses such credentials itself, so a caller that did not ask credentialError
    // first cannot store them.
    EXPECT_FALSE(BvEquipmentTable().modifyDevice(*a.dev));
    EXPECT_EQ(baseScalar("SELECT Name FROM TDevice WHERE ID = " + id), "renamed");
}

TEST_F(DatabaseTest, DeleteDeviceRemovesItsGroupsChannelsAndRightsTogether)
{
    ASSERT_TRUE(openMain());
    // Without a user there would be no rights to delete, and the count of TChannelRight would be 0
    // from the start. One user and two channels make two rows.
    baseScalar("INSERT INTO TUser (Name, Password, Type) VALUES ('u1', 'x', 1)");
    Record a = makeRecord("nvr", 2);
    QMap<unsigned int, bvDeviceInfos> map{{1, a.infos()}};
    DevReceiver r;
    BvEquipmentTable().addDevices(map, &r);
    ASSERT_TRUE(r.waitOne().m_ok);

    QList<unsigned long long> groups{a.group->m_id};
    QList<unsigned long long> chs{a.chs[0]->m_id, a.chs[1]->m_id};
    // The group and channel IDs come from the caller. The last list names no rows: it is handed
    // back unchanged in the event, as the 42 shows.
    BvEquipmentTable().deleteDevice(quint64(a.dev->ID), groups, chs, &r, {42});
    const QDataBaseEvent ev = r.waitOne();
    EXPECT_TRUE(ev.m_ok);
    EXPECT_EQ(ev.m_operation, 2);
    EXPECT_EQ(ev.m_ids, QList<quint64>({42}));
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TDevice"), "0");
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TGroupChannel"), "0");
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TChannelRight"), "0");
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TGroup WHERE ID = " + QString::number(a.group->m_id)), "0");

    // A device that does not exist: no failure.
    QList<unsigned long long> none;
    BvEquipmentTable().deleteDevice(12345, none, none, &r, {});
    EXPECT_TRUE(r.waitOne().m_ok);
}

TEST_F(DatabaseTest, GroupsAndChannelsRoundTripWithSubtreeLoads)
{
    ASSERT_TRUE(openMain());
    bvgroupTable groups;
    bvGroupData top, child, other;
    top.setTreeItemName("top");
    top.m_parentID = 1;
    // addGroup stores the new ID in the object, and the child needs it as its parent, so the
    // parent has to be added first.
    ASSERT_TRUE(groups.addGroup(top));
    child.setTreeItemName("child");
    child.m_parentID = top.m_id;
    ASSERT_TRUE(groups.addGroup(child));
    other.setTreeItemName("other");
    other.m_parentID = 1;
    ASSERT_TRUE(groups.addGroup(other));

    DevReceiver r;
    QMap<unsigned long long, bvGroupData *> sub;
    groups.getGroup(sub, &r, top.m_id);
    EXPECT_TRUE(r.waitOne().m_ok);
    // The load takes the given group and what lies below it, and leaves its sibling "other" out.
    // QMap sorts its keys, and top, added first, has the lower ID.
    EXPECT_EQ(sub.keys(), QList<unsigned long long>({top.m_id, child.m_id}));
    qDeleteAll(sub);

    // Moving "other" under "top" moves it into top's subtree.
    other.m_parentID = top.m_id;
    EXPECT_TRUE(groups.modGroup(other));
    QMap<unsigned long long, bvGroupData *> moved;
    groups.getGroup(moved, &r, top.m_id);
    r.waitOne();
    // top, child and other: the load follows the stored parent IDs, so the change made by modGroup
    // shows at once.
    EXPECT_EQ(moved.size(), 3);
    qDeleteAll(moved);

    bvgroupChTable chTable;
    bvChannelData ch;
    // Both kinds of quotes would break a statement put together from text, so the name survives
    // the round trip only as a bound value.
    ch.setTreeItemName("it's \"quoted\"");
    ch.m_groupID = top.m_id;
    ch.m_chNo = 3;
    ch.m_streamType = 1;
    ch.m_iconKind = 1;
    ASSERT_TRUE(chTable.addChannel(ch));
    ASSERT_NE(ch.m_id, 0u);
    QMap<quint64, bvChannelData *> chs;
    chTable.getChannel(chs, &r, ch.m_id);
    EXPECT_TRUE(r.waitOne().m_ok);
    ASSERT_EQ(chs.size(), 1);
    EXPECT_EQ(chs.first()->itemName(), ch.itemName());
    EXPECT_EQ(chs.first()->m_streamType, 1u);
    EXPECT_EQ(chs.first()->m_iconKind, 1);
    qDeleteAll(chs);

    QList<bvChannelData *> list{&ch};
    ch.m_groupID = 12;
    chTable.addChannels(list, &r);
    const QDataBaseEvent added = r.waitOne();
    // The group ID of the added channels comes back as the event's text, which tells the receiver
    // which group the answer is about.
    EXPECT_EQ(added.m_text, "12");
    EXPECT_EQ(added.m_operation, 4);
}

TEST_F(DatabaseTest, LoadAndUpdateRewriteTheProtocolNameAndKeepWhatTheyDoNotOwn)
{
    ASSERT_TRUE(openMain());
    // The texts are loaded before the devices are read, as the protocol names are built during the
    // load, and are dropped again at the end of the test.
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    struct Row
    {
        int factoryType;
        const char *p2pid;  // nullptr: NULL
        int encode;
        const char *protocol;
    };
    // Covers the known vendor types and an unknown one, 9, which falls back to "Private" like 0.
    // An encode of 2 checks that any non-zero value loads as true.
    const Row rows[] = {
        {0, nullptr, 2, "Private"},
        {1, "P2P-A", 0, "Third-party Protocol 1"},
        {2, nullptr, 1, "Third-party Protocol 2"},
        {3, nullptr, 2, "ONVIF"},
        {9, nullptr, 0, "Private"},
    };
    for (const Row &row : rows) {
        // One arg() call fills both places of %1, so the second row becomes 'd1', 'stored-id', 1,
        // 'P2P-A', 0, 'stale'. The stale protocol name shows whether the load works it out anew.
        baseScalar(QString("INSERT INTO TDevice (Name, DeviceID, FactoryType, P2PID, encode, AgreementType) "
                           "VALUES ('d%1', 'stored-id', %1, %2, %3, 'stale')")
                       .arg(row.factoryType)
                       .arg(row.p2pid ? QString("'%1'").arg(row.p2pid) : QString("NULL"))
                       .arg(row.encode));
    }

    QList<bvDeviceRecord *> loaded;
    DevReceiver r;
    BvEquipmentTable().getDevices(loaded, &r);
    ASSERT_TRUE(r.waitOne().m_ok);
    ASSERT_EQ(loaded.size(), int(std::size(rows)));
    // Takes over the records, so they are freed even when an ASSERT leaves the test early; loaded
    // keeps plain pointers to them.
    std::vector<std::unique_ptr<bvDeviceRecord>> owned(loaded.begin(), loaded.end());
    // The records are matched to the rows by position, so the load has to return them in the order
    // of insertion.
    for (int i = 0; i < loaded.size(); ++i) {
        const Row &row = rows[i];
        bvDeviceRecord &d = *loaded[i];
        SCOPED_TRACE(d.Name.toStdString());
        EXPECT_EQ(d.AgreementType, QString::fromLatin1(row.protocol));
        EXPECT_EQ(d.encode, row.encode != 0);
        EXPECT_TRUE(d.DeviceID.isEmpty()) << "the stored DeviceID is never taken over";
        EXPECT_EQ(d.bP2P, row.p2pid != nullptr);
    }

    // Without a P2P ID the update writes the group and leaves DeviceID and P2PID as stored;
    // the protocol name follows the vendor type whatever the object held.
    bvDeviceRecord &plain = *loaded[2];
    const QString id = QString::number(plain.ID);
    // Changed behind the object's back: plain still has no P2P ID and so takes the form without
    // one, which must leave this value alone.
    baseScalar("UPDATE TDevice SET P2PID = 'kept' WHERE ID = " + id);
    plain.GroupID = 55;
    plain.FactoryType = 3;
    plain.AgreementType = "typed";
    ASSERT_TRUE(BvEquipmentTable().modifyDevice(plain));
    EXPECT_EQ(plain.AgreementType, "ONVIF");
    // In SQL, || gives NULL as soon as one part is NULL, so the comparison also fails if the
    // update cleared any of the four columns.
    EXPECT_EQ(baseScalar("SELECT GroupID || ',' || DeviceID || ',' || P2PID || ',' || AgreementType FROM TDevice "
                         "WHERE ID = " + id),
              "55,stored-id,kept,ONVIF");
    UnInitXmlLanguage();
}

TEST_F(DatabaseTest, FailedInsertsAnswerFalseEvenForObjectsThatAlreadyCarryAnId)
{
    ASSERT_TRUE(openMain());
    QList<bvDeviceRecord *> none;
    DevReceiver r;
    BvEquipmentTable().getDevices(none, &r);
    // An empty table is a successful load, not a failure.
    EXPECT_TRUE(r.waitOne().m_ok);
    EXPECT_TRUE(none.isEmpty());

    baseScalar("DROP TABLE TGroup");
    bvGroupData g;
    g.m_id = 77;  // looks stored, but the insert fails
    // The answer has to come from the insert itself; judging by a non-zero ID would report success
    // here.
    EXPECT_FALSE(bvgroupTable().addGroup(g));
    bvChannelData c;
    baseScalar("DROP TABLE TChannelRight");
    baseScalar("DROP TABLE TGroupChannel");
    EXPECT_FALSE(bvgroupChTable().addChannel(c));
    // An object whose insert failed must not get an ID, or it would look stored to later code.
    EXPECT_EQ(c.m_id, 0u);
}

TEST_F(DatabaseTest, RepairOfAnOlderBaseAddsMissingColumnsOnceAndTheCustomRootOnce)
{
    ASSERT_TRUE(openMain());
    // Puts the tables into an older layout, without the columns that the repair adds. The job
    // blocks, so the layout is in place before repairBase runs.
    DataBaseWrap::getSqlDB("base")->sendSqlexec([](bvDataBase *db) {
        db->execSql("DROP TABLE TDevice");
        db->execSql("CREATE TABLE TDevice (ID INTEGER PRIMARY KEY AUTOINCREMENT, Address TEXT, DeviceID TEXT, "
                    "IDType INTEGER, Port INTEGER, User TEXT, Password TEXT, ChannelNum INTEGER, Name TEXT, "
                    "IsVirtualDevice BOOLEAN, FactoryType INTEGER, encode BOOLEAN, AgreementType TEXT, "
                    "EquipmentType TEXT, LoginType INTEGER, P2PID TEXT, GroupID INTEGER, SupportFaceOP BOOLEAN)");
        // A row that is there before the columns are added shows which values existing devices get
        // from the repair.
        db->execSql("INSERT INTO TDevice (Name) VALUES ('old')");
        db->execSql("DROP TABLE TUser");
        db->execSql("CREATE TABLE TUser (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Password TEXT, Type "
                    "INTEGER, LoginTimes INTEGER, LastLoginTime TEXT, DeviceOP INTEGER, GroupOP INTEGER, LogOP "
                    "INTEGER, EmapOP INTEGER, LocalRecScheOP INTEGER, AlarmConfig INTEGER, GetReportOP INTEGER, "
                    "AutoLogin INTEGER, RememberPwd INTEGER DEFAULT 0, PwdLength INTEGER, LastLoginPwd TEXT, "
                    "VehicleOP INTEGER, FaceOP INTEGER, AISearchOP INTEGER, DataAnalyzeOP INTEGER, TopologyOP "
                    "INTEGER)");
        db->execSql("INSERT INTO TUser (Name, Type) VALUES ('old', 1)");
        db->execSql("DELETE FROM TGroup WHERE ID = 2");
    });
    bvDatabaseSetup::repairBase();
    // One NULL among the five would make the whole text NULL, so this also proves that each new
    // column was filled in the old row.
    EXPECT_EQ(baseScalar("SELECT WebPort || ',' || MediaPort || ',' || DevType || ',' || AnalogNum || ',' || "
                     "EnableHttpCheck FROM TDevice"),
              "80,9000,0,0,1");
    // The three added rights are 1 each, which gives 3; a NULL in one of them would make the sum
    // NULL.
    EXPECT_EQ(baseScalar("SELECT AttendanceOP + AISceneOP + AIConfigOP FROM TUser"), "3");
    EXPECT_EQ(baseScalar("SELECT Name FROM TGroup WHERE ID = 2"), "customgroup");
    // Once is enough: a second run changes nothing.
    baseScalar("UPDATE TDevice SET WebPort = 81");
    bvDatabaseSetup::repairBase();
    bvDatabaseSetup::repairBase();
    // 81 differs from the 80 that the repair gives a new column, so a run that filled the column
    // again would show here.
    EXPECT_EQ(baseScalar("SELECT WebPort FROM TDevice"), "81");
    // The custom root is inserted only when it is missing, so three runs of the repair still leave
    // one.
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TGroup WHERE GroupType = 2"), "1");
}

}  // namespace
