// Queued jobs carry values: they take the rows of the caller's objects when issued, never touch
// the objects or containers afterwards, answer with new IDs and rows, and have those written on
// the caller's thread before the answer arrives - or dropped when the caller is gone.
#include "DatabaseFixture.h"

#include "database/BvEquipmentTable.h"
#include "database/DataBaseWrap.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDataBase.h"
#include "database/bvgroupChTable.h"
#include "database/bvgroupTable.h"
#include "model/bvDeviceRecord.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

namespace jobvalues_test {

// Issues table jobs while the database thread is held, then changes or frees the caller's objects
// before letting the jobs run. HoldBase blocks the thread with a semaphore job, Answers records
// the events that come back, and settle() drains both sides. The tests then compare three things:
// the rows in the database, the rows carried by the answer, and the live objects on the calling
// thread. Edits made inside a HoldBase scope are therefore certain to come before the job runs.
class Answers : public QObject
{
public:
    QList<QDataBaseEvent> events;
    // Runs before the event is added to the list, so a callback sees the caller's objects exactly
    // as they are when the answer arrives.
    std::function<void(const QDataBaseEvent &)> onEvent;
    void customEvent(QEvent *e) override
    {
        if (auto *d = dynamic_cast<QDataBaseEvent *>(e)) {
            if (onEvent)
                onEvent(*d);
            // Keeps a copy, since Qt deletes a posted event once it has been delivered.
            events.append(*d);
        }
    }
};

DataBaseWrap *jobBase() { return DataBaseWrap::getSqlDB("base"); }

// Keeps the database thread busy, so that the jobs issued meanwhile stay queued.
class HoldBase
{
public:
    HoldBase()
    {
        // The lambda holds its own shared_ptr to the semaphore. The HoldBase object may be
        // destroyed while the database thread is still inside acquire(), and the semaphore must
        // outlive that call.
        jobBase()->postSqlexec([s = m_go](bvDataBase *) { s->acquire(); });
    }
    ~HoldBase() { release(); }
    // May be called early and again from the destructor; m_released makes sure the semaphore is
    // released once only.
    void release()
    {
        if (!m_released)
            m_go->release();
        m_released = true;
    }

private:
    std::shared_ptr<QSemaphore> m_go = std::make_shared<QSemaphore>();
    bool m_released = false;
};

// Every queued job ran, and whatever they sent the GUI thread was handled.
void settle()
{
    // The empty job queues behind those already issued, so its completion means they have run.
    // Calling this while a HoldBase is still holding would wait forever, as the thread could never
    // reach it.
    jobBase()->sendSqlexec([](bvDataBase *) {});
    // Handling one posted event can post another; the repeated passes give such follow-ups a
    // chance to arrive too.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
}

using JobRecord = DeviceRecordOwner;

// Builds a record that is not yet stored. Channels are numbered from 0 and named after the device:
// "dvr-a" with 2 channels gives "dvr-a-0" and "dvr-a-1". They are heap objects, so their addresses
// stay the same when the record is returned or moved.
JobRecord makeJobRecord(const QString &name, int channels)
{
    JobRecord r;
    r.dev->Name = name;
    r.dev->Address = "10.0.0.9";
    r.dev->User = "admin";
    r.dev->Password = "secret";
    r.dev->ChannelNum = quint32(channels);
    r.group->setTreeItemName(name);
    r.group->m_parentID = 1;
    for (int i = 0; i < channels; ++i) {
        r.chs.push_back(std::make_unique<bvChannelData>());
        r.chs.back()->setTreeItemName(QString("%1-%2").arg(name).arg(i));
        r.chs.back()->m_chNo = quint64(i);
    }
    return r;
}

QString nameOfDevice(qint64 id) { return baseScalar(QString("SELECT Name FROM TDevice WHERE ID = %1").arg(id)); }

}  // namespace jobvalues_test
using namespace jobvalues_test;

// Lends heap objects to ten kinds of call, destroys them all while the jobs wait, and checks that
// the database changed but nobody was answered.
TEST_F(DatabaseTest, QueuedJobsWhoseCallerIsGoneDeliverNothingAndTouchNothing)
{
    ASSERT_TRUE(openMain());
    JobRecord stored = makeJobRecord("kept", 1);
    {
        QMap<unsigned int, bvDeviceInfos> map{{1, stored.infos()}};
        Answers r;
        BvEquipmentTable().addDevices(map, &r);
        settle();
        ASSERT_EQ(r.events.size(), 1);
    }
    // Copied only after the add was answered, because the IDs are written into the stored objects
    // at that point.
    QList<unsigned long long> deleteGroups{stored.group->m_id};
    QList<unsigned long long> deleteChannels{stored.chs[0]->m_id};
    QList<quint64> channelIds{stored.chs[0]->m_id};

    {
        // Everything issued in this scope stays queued until the explicit release below.
        HoldBase hold;
        auto page = std::make_unique<Answers>();
        auto a = std::make_unique<JobRecord>(makeJobRecord("queued-a", 2));
        auto b = std::make_unique<JobRecord>(makeJobRecord("queued-b", 0));
        auto map = std::make_unique<QMap<unsigned int, bvDeviceInfos>>();
        map->insert(7, a->infos());
        auto devices = std::make_unique<QList<bvDeviceRecord *>>();
        auto groups = std::make_unique<QMap<unsigned long long, bvGroupData *>>();
        auto channels = std::make_unique<QMap<quint64, bvChannelData *>>();
        auto chList = std::make_unique<QList<bvChannelData *>>();
        // The first channel of queued-a is lent twice: through the device map and through this
        // list.
        chList->append(a->chs[0].get());

        BvEquipmentTable table;
        bvgroupTable groupTable;
        bvgroupChTable chTable;
        table.addDevices(*map, page.get());
        table.addDevice(*b->dev, *b->group, page.get());
        table.modifyDevice(*stored.dev, page.get());
        chTable.addChannels(*chList, page.get());
        chTable.modChannels(*chList, page.get());
        table.getDevices(*devices, page.get());
        groupTable.getGroup(*groups, page.get());
        chTable.getChannel(*channels, page.get());
        chTable.delChannels(channelIds, page.get());
        // Queued after the modify of the same device, so the row is first updated and then
        // deleted.
        table.deleteDevice(quint64(stored.dev->ID), deleteGroups, deleteChannels, page.get(), {1});

        // The page and everything it lent the jobs go before any job ran.
        page.reset();
        a.reset();
        b.reset();
        map.reset();
        devices.reset();
        groups.reset();
        channels.reset();
        chList.reset();
        Answers bystander;  // may take a freed address
        // Has to come before settle(), which waits for the database thread; leaving it to the
        // destructor would deadlock.
        hold.release();
        settle();
        EXPECT_TRUE(bystander.events.empty());
    }
    // The writes themselves happened, from the values taken when they were issued.
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TDevice WHERE Name IN ('queued-a', 'queued-b')"), "2");
    // Two rows come from addDevices (queued-a-0 and queued-a-1) and one from addChannels, which
    // stores queued-a-0 again. The modify job adds none.
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TGroupChannel WHERE Name LIKE 'queued-a-%'"), "3");
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TDevice WHERE Name = 'kept'"), "0");
}

TEST_F(DatabaseTest, QueuedAddUsesItsSnapshotAndItsNewIdsReachTheLiveObjectsBeforeTheAnswer)
{
    ASSERT_TRUE(openMain());
    JobRecord a = makeJobRecord("dvr-a", 2);
    JobRecord b = makeJobRecord("dvr-b", 1);
    QMap<unsigned int, bvDeviceInfos> map{{1, a.infos()}, {2, b.infos()}};
    Answers r;
    qint64 idAtAnswer = -1;
    // Reads the ID inside the callback, so a value above 0 proves that it was in the object before
    // the answer was handled. The null check covers a device that has been freed.
    r.onEvent = [&](const QDataBaseEvent &) { idAtAnswer = a.dev ? a.dev->ID : -1; };
    {
        HoldBase hold;
        BvEquipmentTable().addDevices(map, &r);
        // The caller changes and frees what it lent while the job waits.
        map.clear();
        a.dev->Name = "renamed-meanwhile";
        // Only this channel and the second device go away. Their neighbours stay alive, to show
        // that new IDs still reach whatever is left of a record.
        a.chs[1].reset();
        b.dev.reset();
    }
    ASSERT_TRUE(waitFor([&] { return r.events.size() == 1; }));
    const QDataBaseEvent &ev = r.events[0];
    EXPECT_EQ(int(ev.type()), DB_OPERT_DEVICE);
    EXPECT_EQ(ev.m_operation, DB_OP_ADD_MANY);
    EXPECT_TRUE(ev.m_ok);
    EXPECT_EQ(ev.m_target, &r);
    ASSERT_EQ(ev.m_records.size(), 2);
    const bvDeviceRecordRow &ra = ev.m_records[0];
    const bvDeviceRecordRow &rb = ev.m_records[1];
    // The caller's map keys come back with the rows, so an answer can be matched to its request
    // after the map itself was cleared.
    EXPECT_EQ(ra.key, 1u);
    EXPECT_EQ(rb.key, 2u);
    EXPECT_TRUE(ra.stored && rb.stored);

    // Applied on this thread before the answer: IDs only, the caller's later edits stay.
    EXPECT_GT(idAtAnswer, 0);
    EXPECT_EQ(a.dev->ID, ra.device.ID);
    EXPECT_EQ(a.dev->GroupID, ra.group.ID);
    EXPECT_EQ(a.group->m_id, ra.group.ID);
    EXPECT_EQ(a.dev->Name, "renamed-meanwhile");
    ASSERT_EQ(ra.channels.size(), 2);
    EXPECT_EQ(a.chs[0]->m_id, ra.channels[0].ID);
    EXPECT_EQ(a.chs[0]->m_deviceID, quint64(ra.device.ID));
    EXPECT_NE(ra.channels[1].ID, 0u) << "the freed channel's row was still stored";
    // The device of this record is gone, yet its surviving group still receives its ID.
    EXPECT_EQ(b.group->m_id, rb.group.ID);

    // Stored as they were when the job was issued.
    EXPECT_EQ(nameOfDevice(ra.device.ID), "dvr-a");
    EXPECT_EQ(nameOfDevice(rb.device.ID), "dvr-b");
    EXPECT_EQ(ra.device.Name, "dvr-a");

    // Channel adds: the same for a list whose objects change or go.
    auto keep = std::make_unique<bvChannelData>();
    auto gone = std::make_unique<bvChannelData>();
    keep->m_groupID = gone->m_groupID = a.group->m_id;
    keep->setTreeItemName("keep");
    gone->setTreeItemName("gone");
    QList<bvChannelData *> list{keep.get(), gone.get()};
    {
        HoldBase hold;
        bvgroupChTable().addChannels(list, &r);
        list.clear();
        gone.reset();
        keep->setTreeItemName("keep-renamed");
    }
    ASSERT_TRUE(waitFor([&] { return r.events.size() == 2; }));
    const QDataBaseEvent &added = r.events[1];
    EXPECT_EQ(added.m_operation, DB_OP_ADD_MANY);
    // For channel adds the text carries the ID of the group they were added to.
    EXPECT_EQ(added.m_text, QString::number(a.group->m_id));
    ASSERT_EQ(added.m_channels.size(), 2);
    EXPECT_EQ(keep->m_id, added.m_channels[0].ID);
    // The live object got its ID but the row holds the name from the time of the call, not
    // "keep-renamed".
    EXPECT_EQ(baseScalar(QString("SELECT Name FROM TGroupChannel WHERE ID = %1").arg(keep->m_id)), "keep");
    EXPECT_EQ(baseScalar(QString("SELECT Name FROM TGroupChannel WHERE ID = %1").arg(added.m_channels[1].ID)),
              "gone");
}

TEST_F(DatabaseTest, QueuedModifyWritesItsSnapshotAndAnswersWithTheRowAsWritten)
{
    ASSERT_TRUE(openMain());
    JobRecord a = makeJobRecord("cam", 0);
    a.dev->P2PID = "P2P-7";
    a.dev->FactoryType = 3;  // ONVIF: never reached by a P2P ID
    QMap<unsigned int, bvDeviceInfos> map{{1, a.infos()}};
    Answers r;
    BvEquipmentTable().addDevices(map, &r);
    ASSERT_TRUE(waitFor([&] { return r.events.size() == 1; }));
    const qint64 id = a.dev->ID;
    ASSERT_GT(id, 0);

    a.dev->Name = "cam-1";
    // Starts non-empty, so the check for an empty value passes only if the callback ran and saw
    // the cleared ID.
    QString p2pAtAnswer = "unset";
    r.onEvent = [&](const QDataBaseEvent &) { p2pAtAnswer = a.dev->P2PID; };
    {
        HoldBase hold;
        BvEquipmentTable().modifyDevice(*a.dev, &r);
        a.dev->Name = "cam-2";  // after the call: not part of this job
    }
    ASSERT_TRUE(waitFor([&] { return r.events.size() == 2; }));
    const QDataBaseEvent &ev = r.events[1];
    EXPECT_EQ(ev.m_operation, DB_OP_MODIFY);
    EXPECT_TRUE(ev.m_ok);
    ASSERT_EQ(ev.m_devices.size(), 1);
    EXPECT_EQ(ev.m_devices[0].Name, "cam-1");
    EXPECT_TRUE(ev.m_devices[0].P2PID.isEmpty());
    EXPECT_TRUE(p2pAtAnswer.isEmpty()) << "the cleared P2P ID reached the object before the answer";
    // Writing back the cleared P2P ID must not carry the snapshot's "cam-1" over the newer name.
    EXPECT_EQ(a.dev->Name, "cam-2");
    EXPECT_EQ(nameOfDevice(id), "cam-1");

    // The object gone before the job ran: the row is still written from the snapshot.
    a.dev->Name = "cam-3";
    {
        HoldBase hold;
        BvEquipmentTable().modifyDevice(*a.dev, &r);
        a.dev.reset();
    }
    // The callback dereferences a.dev, which is now null. It is removed before waiting, while the
    // third answer cannot have been handled yet.
    r.onEvent = nullptr;
    ASSERT_TRUE(waitFor([&] { return r.events.size() == 3; }));
    EXPECT_TRUE(r.events[2].m_ok);
    EXPECT_EQ(nameOfDevice(id), "cam-3");
}

TEST_F(DatabaseTest, LoadsAnswerInIssueOrderWithTheirContainersFilledOnThisThreadFirst)
{
    ASSERT_TRUE(openMain());
    JobRecord a = makeJobRecord("nvr", 2);
    QMap<unsigned int, bvDeviceInfos> map{{1, a.infos()}};
    Answers r;
    BvEquipmentTable().addDevices(map, &r);
    ASSERT_TRUE(waitFor([&] { return r.events.size() == 1; }));
    // Drops the answer to the add, so the indexes below count load answers from 0.
    r.events.clear();

    QList<bvDeviceRecord *> devices;
    QMap<unsigned long long, bvGroupData *> groups;
    QMap<quint64, bvChannelData *> channels;
    QList<int> sizesAtAnswer;
    // Notes the size of the matching container at each answer; the final size alone would not show
    // whether it was filled before or after.
    r.onEvent = [&](const QDataBaseEvent &e) {
        if (int(e.type()) == DB_OPERT_DEVICE)
            sizesAtAnswer << devices.size();
        else if (int(e.type()) == DB_OPERT_GROUP)
            sizesAtAnswer << groups.size();
        else
            sizesAtAnswer << channels.size();
    };
    BvEquipmentTable().getDevices(devices, &r);
    bvgroupTable().getGroup(groups, &r);
    bvgroupChTable().getChannel(channels, &r);
    ASSERT_TRUE(waitFor([&] { return r.events.size() == 3; }));
    EXPECT_EQ(int(r.events[0].type()), DB_OPERT_DEVICE);
    EXPECT_EQ(int(r.events[1].type()), DB_OPERT_GROUP);
    EXPECT_EQ(int(r.events[2].type()), DB_OPERT_CHANNEL);
    ASSERT_EQ(sizesAtAnswer.size(), 3);
    EXPECT_EQ(sizesAtAnswer[0], 1);
    // A lower bound only, as the database may hold groups besides the one added here.
    EXPECT_GE(sizesAtAnswer[1], 1);
    EXPECT_EQ(sizesAtAnswer[2], 2);
    ASSERT_EQ(r.events[0].m_devices.size(), 1);
    EXPECT_EQ(r.events[0].m_devices[0].Password, "secret");
    EXPECT_EQ(r.events[2].m_channels.size(), 2);
    ASSERT_EQ(devices.size(), 1);
    // A QObject belongs to the thread that created it, so this shows the objects were made here
    // and not on the database thread.
    EXPECT_EQ(devices[0]->thread(), QThread::currentThread());
    EXPECT_EQ(devices[0]->Password, "secret");
    // The containers hold plain pointers, and the caller has to delete what a load put into them.
    qDeleteAll(devices);
    qDeleteAll(groups);
    qDeleteAll(channels);
}
