// Channels of deleted devices: the copy the deletion job makes in its transaction, the load
// that answers 1052, and the trees of the log and local playback pages.
#include "../database/DatabaseFixture.h"

#include "database/BvDelGroupChannelTable.h"
#include "database/BvEquipmentTable.h"
#include "database/DataBaseWrap.h"
#include "database/DbAnswer.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "database/bvgroupChTable.h"
#include "database/bvgroupTable.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "tree/BvDelGroupChannel.h"
#include "tree/BvDelTreeView.h"
#include "tree/bvDelTreeModel.h"
#include "tree/bvTreeModel.h"
#include "common/NodeTestServices.h"

#include <QSignalSpy>
#include <QSqlQuery>

namespace deletedchannels {

// Receives the 1052 answer.
class Receiver : public QObject
{
public:
    // Tests wait for this to rise above zero, so it must be reset before a second load on the same
    // receiver.
    int answers = 0;
    // Stays at -1 until an answer arrives, which keeps "no answer" apart from a real operation
    // number.
    int operation = -1;

protected:
    // Qt hands events with user-defined types to this method on the receiver's thread, so an
    // answer is seen only while events are being processed.
    void customEvent(QEvent *e) override
    {
        if (int(e->type()) == 1052) {
            ++answers;
            operation = DbAnswer::operationOf(e);
        }
    }
};

// Works on a real database: rows are written through the table classes, deleted the way the
// application does it, and read back through BvDelGroupChannel. Reading is asynchronous, so load
// waits for the receiver before a test looks at the loaded channels.
class DeletedChannelsDbTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Without an open database the rest has no meaning, and a fatal failure in SetUp makes
        // GoogleTest skip the test body.
        ASSERT_TRUE(openMain());
    }
    void TearDown() override
    {
        // The loaded channels belong to the fixture, which frees them before the database is taken
        // down.
        qDeleteAll(loaded);
        DatabaseTest::TearDown();
    }
    // addGroup writes the new row's id into the object passed to it, and that id is what the
    // channel rows refer to.
    quint64 group(const QString &name)
    {
        bvGroupData g;
        g.setTreeItemName(name);
        g.m_parentID = 1;
        EXPECT_TRUE(bvgroupTable().addGroup(g));
        return g.m_id;
    }
    // The kind defaults to 0, so a test that checks whether the icon kind survives has to pass
    // another value.
    quint64 channel(const QString &name, quint64 groupId, quint64 deviceId, quint64 no, int kind = 0)
    {
        bvChannelData c;
        c.setTreeItemName(name);
        c.m_groupID = groupId;
        c.m_deviceID = deviceId;
        c.m_chNo = no;
        c.m_iconKind = kind;
        EXPECT_TRUE(bvgroupChTable().addChannel(c));
        return c.m_id;
    }
    quint64 device(const QString &name)
    {
        quint64 id = 0;
        // The lambda writes id by reference and the value is returned straight after, so this
        // relies on sendQuery having run the query by the time it returns.
        bvDbJobs::sendQuery(DataBaseWrap::getSqlDB(QStringLiteral("base")), [&](QSqlQuery &q) {
            const bool ok = q.exec(QStringLiteral("INSERT INTO TDevice (Name) VALUES ('%1')").arg(name));
            id = q.lastInsertId().toULongLong();
            return ok;
        });
        return id;
    }
    // The deletion job's shape: copy, then delete, in one transaction that may roll back.
    bool deleteLikeTheDeletionJob(const QList<unsigned long long> &channelIds, bool failAfterCopy)
    {
        bool ok = false;
        // Copy and delete run inside one callback on one connection, which places them in the same
        // transaction.
        DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([&](bvDataBase *db) {
            db->beginTransaction();
            // Has to come before the delete: it receives ids only and needs the channel rows to
            // still be there to copy from.
            ok = BvDelGroupChannelTable::keepChannels(db, channelIds);
            QSqlQuery q(*db->getDB());
            // The delete is skipped when the copy failed, so a channel cannot go without having
            // been kept.
            ok = ok && bvDbJobs::deleteByIds(q, "TGroupChannel", channelIds);
            // Releases the statement before the transaction ends, so no active query stands in the
            // way of the commit or rollback.
            q.finish();
            if (ok && !failAfterCopy) {
                db->commitTransaction();
            } else {
                db->rollbackTransaction();
                // A forced failure also reports false, although both statements had succeeded.
                ok = false;
            }
        });
        return ok;
    }
    // Zero for an id means no filter on it, so calling without arguments loads the whole table.
    void load(quint64 channelId = 0, qint64 deviceId = 0)
    {
        BvDelGroupChannel::getChannel(loaded, &receiver, channelId, deviceId);
        // A timeout here leaves only this helper, not the calling test, so the caller's checks
        // still run on what was loaded.
        ASSERT_TRUE(waitFor([this]() { return receiver.answers > 0; }));
    }
    // Gives one text per channel, such as Yard/Gate/Cam1, so that order, group name and device
    // name are compared in one step.
    QStringList loadedNames() const
    {
        QStringList out;
        for (const bvChannelData *c : loaded)
            out << QStringLiteral("%1/%2/%3").arg(c->m_groupName, c->m_deviceName, c->itemName());
        return out;
    }
    Receiver receiver;
    QList<bvChannelData *> loaded;
};

TEST_F(DeletedChannelsDbTest, DeletionCopiesTheChannelsInItsTransaction)
{
    const quint64 dev = device(QStringLiteral("Gate"));
    const quint64 g = group(QStringLiteral("Yard"));
    // Given kind 1 so that the copy of the icon kind can be told from the default 0.
    const quint64 c1 = channel(QStringLiteral("Cam1"), g, dev, 0, 1);
    const quint64 c2 = channel(QStringLiteral("Cam2"), g, dev, 1);
    // A failed deletion leaves nothing kept and the channels in place.
    EXPECT_FALSE(deleteLikeTheDeletionJob({c1, c2}, true));
    // The rollback undoes both halves: no kept row and both channels still present.
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT count(*) FROM TDelGroupChannel")), QStringLiteral("0"));
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT count(*) FROM TGroupChannel")), QStringLiteral("2"));
    EXPECT_TRUE(deleteLikeTheDeletionJob({c1, c2}, false));
    load();
    EXPECT_EQ(receiver.operation, 5);
    EXPECT_EQ(loadedNames(), (QStringList{"Yard/Gate/Cam1", "Yard/Gate/Cam2"}));
    // The indexing below is valid only with two entries, so a wrong size ends the test here.
    ASSERT_EQ(loaded.size(), 2);
    // The kept channel answers with its former id, group and device rather than new ones.
    EXPECT_EQ(loaded[0]->m_id, c1);
    EXPECT_EQ(loaded[0]->m_groupID, g);
    EXPECT_EQ(loaded[0]->m_deviceID, dev);
    EXPECT_EQ(loaded[0]->m_iconKind, 1);
    EXPECT_EQ(loaded[1]->m_chNo, 1u);
}

// The registry's deletion job itself keeps the channels before their rows go.
TEST_F(DeletedChannelsDbTest, DeviceDeletionJobKeepsItsChannels)
{
    const quint64 dev = device(QStringLiteral("Door"));
    const quint64 g = group(QStringLiteral("Hall"));
    const quint64 c1 = channel(QStringLiteral("Cam1"), g, dev, 0);
    const quint64 c2 = channel(QStringLiteral("Cam2"), g, dev, 1);
    // A separate receiver for the deletion, so that its answer cannot be mistaken for the one load
    // waits for.
    Receiver deleted;
    QList<unsigned long long> groups{g};
    QList<unsigned long long> channels{c1, c2};
    BvEquipmentTable().deleteDevice(dev, groups, channels, &deleted, {});
    // The job is not finished when deleteDevice returns, so the database is polled until the
    // device row has gone.
    ASSERT_TRUE(waitFor([this]() {
        return baseScalar(QStringLiteral("SELECT count(*) FROM TDevice WHERE Name = 'Door'")) == QStringLiteral("0");
    }));
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT count(*) FROM TGroupChannel")), QStringLiteral("0"));
    load();
    EXPECT_EQ(loadedNames(), (QStringList{"Hall/Door/Cam1", "Hall/Door/Cam2"}));
}

TEST_F(DeletedChannelsDbTest, LoadFiltersByDeviceBeforeChannel)
{
    // Written directly to the table of kept channels: device 100 has channels 1 and 2 in group 5,
    // device 200 has channel 3 in group 6.
    bvDbJobs::sendQuery(DataBaseWrap::getSqlDB(QStringLiteral("base")), [](QSqlQuery &q) {
        return q.exec(QStringLiteral("INSERT INTO TDelGroupChannel (GroupChID,Name,GroupID,DeviceID,NO,GroupName,DeviceName) "
                                     "VALUES (1,'a',5,100,0,'G','D1'), (2,'b',5,100,1,'G','D1'), (3,'c',6,200,0,'H','D2')"));
    });
    struct Case
    {
        quint64 channel;
        qint64 device;
        QStringList names;
    } cases[] = {
        {0, 0, {"G/D1/a", "G/D1/b", "H/D2/c"}},
        {3, 0, {"H/D2/c"}},
        {3, 100, {"G/D1/a", "G/D1/b"}},
    };
    // In the last case channel 3 belongs to device 200, yet device 100 is asked for as well. The
    // device filter wins and the channel is ignored, giving a and b.
    for (const Case &c : cases) {
        // A load does not own the previous result, so the old channels are freed and the list
        // emptied before the next one.
        qDeleteAll(loaded);
        loaded.clear();
        // Without this reset the wait in load would be satisfied by the previous answer and the
        // names would be read too early.
        receiver.answers = 0;
        load(c.channel, c.device);
        EXPECT_EQ(loadedNames(), c.names) << c.channel << "/" << c.device;
    }
    // Removals by channel and by group.
    EXPECT_TRUE(BvDelGroupChannel::delChannel(3));
    // Group 5 covers channels 1 and 2; with channel 3 already removed the table ends up empty.
    EXPECT_TRUE(BvDelGroupChannel::delChByGrpID(5));
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT count(*) FROM TDelGroupChannel")), QStringLiteral("0"));
}

TEST_F(DeletedChannelsDbTest, FailedReadStillAnswers)
{
    // Dropping the table makes the read fail. The answer must come all the same, with an empty
    // list, or whoever waits for it would wait in vain.
    bvDbJobs::sendQuery(DataBaseWrap::getSqlDB(QStringLiteral("base")),
                        [](QSqlQuery &q) { return q.exec(QStringLiteral("DROP TABLE TDelGroupChannel")); });
    load();
    EXPECT_EQ(receiver.answers, 1);
    EXPECT_TRUE(loaded.isEmpty());
}

// The trees, from channels made by the test.
class DeletedTreeTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The page models hold pointers to the test's channels, so they go before the channels do.
        bvDelTreeModel::destroyPageModels();
        qDeleteAll(channels);
    }
    // The fixture owns the channel and appends it to channels. Elements of a braced list are
    // evaluated from left to right, so channels[0] is the first one written in it.
    bvChannelData *ch(quint64 id, quint64 groupId, const QString &groupName, const QString &name)
    {
        auto *c = new bvChannelData;
        c->m_id = id;
        c->m_groupID = groupId;
        c->m_groupName = groupName;
        c->setTreeItemName(name);
        channels << c;
        return c;
    }
    // Walks the tree recursively and writes children in brackets, so a root with group G and
    // channels a and c reads root(G(a,c)). A node without children is written as its bare name.
    static QStringList shape(const QAbstractItemModel &m, const QModelIndex &parent = QModelIndex())
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(parent); ++r) {
            const QModelIndex i = m.index(r, 0, parent);
            const QStringList below = shape(m, i);
            out << (below.isEmpty() ? i.data().toString()
                                    : i.data().toString() + QStringLiteral("(") + below.join(',') + QStringLiteral(")"));
        }
        return out;
    }
    QList<bvChannelData *> channels;
};

TEST_F(DeletedTreeTest, GroupsAreMadePerGroupIdOfEachPass)
{
    bvDelTreeModel empty({});
    EXPECT_EQ(shape(empty), QStringList{"root"});

    // Grouping goes by id and not by name: ids 5 and 6 share the name G but get a node each, and
    // channel 3 joins channel 1 under id 5.
    bvDelTreeModel m({ch(1, 5, "G", "a"), ch(2, 6, "G", "b"), ch(3, 5, "G", "c")});
    EXPECT_EQ(shape(m), QStringList{"root(G(a,c),G(b))"});
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QList<bvChannelData *> more{ch(4, 5, "G", "d")};
    m.updatatree(more);
    // A later pass does not look for groups made earlier, so id 5 gets a second node next to the
    // first.
    EXPECT_EQ(shape(m), QStringList{"root(G(a,c),G(b),G(d))"});
    // The new group arrives together with its channel in a single insertion, not one for the group
    // and one for the channel.
    EXPECT_EQ(inserted.count(), 1);
}

TEST_F(DeletedTreeTest, LogTreeGroupCheckReachesItsChannels)
{
    bvDelTreeModel m({ch(1, 5, "G", "a"), ch(2, 5, "G", "b")});
    // Type 1 gives groups a check box; the local tree in the next test has none on its groups.
    m.settype(1);
    const QModelIndex top = m.index(0, 0);
    const QModelIndex group = m.index(0, 0, top);
    const QModelIndex a = m.index(0, 0, group);
    const QModelIndex b = m.index(1, 0, group);
    EXPECT_FALSE(m.data(top, Qt::CheckStateRole).isValid());
    EXPECT_EQ(m.data(group, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    QSignalSpy requests(&m, &bvDelTreeModel::localPbMonthSearchReq);
    m.setData(a, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(requests.count(), 1);
    m.setData(group, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(m.data(b, Qt::CheckStateRole).toInt(), Qt::Checked);
    // Channel a was ticked before its group was, and is still listed only once.
    EXPECT_EQ(m.getchkList(), (QList<bvChannelData *>{channels[0], channels[1]}));
    EXPECT_EQ(requests.count(), 1);  // the group has no source channel; children ask nothing
    m.setData(group, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(m.data(a, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(m.getchkList().isEmpty());
}

TEST_F(DeletedTreeTest, LocalTreeChecksChannelsAndEveryViewForwardsBothModels)
{
    // The two page models are shared, so they are made before the views are told which tree they
    // show.
    bvDelTreeModel::createPageModels({ch(1, 5, "G", "a")});
    BvDelTreeView logView, localView;
    logView.settreetype(1);
    localView.settreetype(2);
    bvDelTreeModel *local = bvDelTreeModel::localModel();
    bvDelTreeModel *log = bvDelTreeModel::logModel();
    ASSERT_TRUE(local && log && local != log);
    const QModelIndex group = local->index(0, 0, local->index(0, 0));
    EXPECT_FALSE(local->data(group, Qt::CheckStateRole).isValid());
    QSignalSpy logForward(&logView, &BvDelTreeView::localPbMonthSearchReqsig);
    QList<QPair<bvChannelData *, bool>> localForward;
    QObject::connect(&localView, &BvDelTreeView::localPbMonthSearchReqsig,
                     [&localForward](bvChannelData *c, bool up) { localForward.append({c, up}); });
    // Walks down from the root node through the group to the channel, since an index is found only
    // through its parent.
    const QModelIndex logChannel = log->index(0, 0, log->index(0, 0, log->index(0, 0)));
    log->setData(logChannel, Qt::Checked, Qt::CheckStateRole);
    // The tick was made in the log model, yet the view of the local tree forwards it too; a
    // listener on both views therefore hears one tick twice.
    ASSERT_EQ(localForward.count(), 1);
    EXPECT_EQ(logForward.count(), 1);
    EXPECT_EQ(localForward.first().first, channels[0]);
    EXPECT_TRUE(localForward.first().second);
    EXPECT_EQ(logView.getmodelList().size(), 1);
    // Empties the selection of the model behind this view, so the list taken from it is empty
    // afterwards.
    logView.clearChk();
    EXPECT_TRUE(logView.getmodelList().isEmpty());
    // A device deletion reaches both trees.
    QList<bvChannelData *> deleted{ch(9, 7, "H", "z")};
    bvDelTreeModel::addDeletedChannels(deleted);
    EXPECT_EQ(shape(*local), QStringList{"root(G(a),H(z))"});
    EXPECT_EQ(shape(*log), QStringList{"root(G(a),H(z))"});
}

// The stored schedules reach the deleted channels when a tree is built and again when a device
// deletion adds channels: the strategy, the check (only with the right to schedule) and the
// alarm and manual mark.
TEST_F(DeletedTreeTest, TheStoredSchedulesMarkTheChannels)
{
    using Plan = bvTreeModel::RecordPlan;
    // Each entry starts with channel id and strategy. Channel 9 is not in the first tree, so its
    // entry has no effect until the channel is added.
    const QList<Plan> schedules{{1, 5, true, true}, {2, 6, true, false}, {9, 7, true, true}, {4, -1, true, false}};
    const QList<Plan> alarmManual{{3, -1, true, false}};
    // Installed before the model is built, because building is the first moment the schedules are
    // applied. It refers to the local lists, so it must be removed before they go out of scope.
    bvDelTreeModel::setScheduleApplier([&](const QList<bvChannelData *> &chs) {
        bvTreeModel::applyRecordPlans(chs, schedules, alarmManual);
    });
    // Refuses channel 2 alone, which separates storing a strategy from ticking the channel.
    bvtest::nodeServices().mayScheduleLocalRecordFn = [](bvChannelData *c) { return c->m_id != 2; };
    bvDelTreeModel m({ch(1, 5, "G", "a"), ch(2, 5, "G", "b"), ch(3, 5, "G", "c"), ch(4, 5, "G", "d")});
    QList<bvChannelData *> deleted{ch(9, 7, "H", "z")};
    // The schedules are applied again for the added channel, which gives 9 its strategy 7 and its
    // check.
    m.updatatree(deleted);
    bvDelTreeModel::setScheduleApplier(nullptr);
    bvtest::resetNodeServices();

    // Channel 2 keeps strategy 6 but stays unticked for want of the right. Channels 3 and 4 both
    // have strategy -1 and are ticked, but only 3 comes from the alarm and manual list and so
    // carries the mark.
    const struct
    {
        quint64 id;
        int strategy;
        int check;
        bool mark;
    } cases[] = {
        {1, 5, Qt::Checked, false},
        {2, 6, Qt::Unchecked, false},  // no right to schedule it
        {3, -1, Qt::Checked, true},    // alarm and manual recording only
        {4, -1, Qt::Checked, false},   // a schedule without strategy keeps none
        {9, 7, Qt::Checked, false},    // added by a later deletion
    };
    for (const auto &c : cases) {
        const bvChannelData *channel = nullptr;
        for (const bvChannelData *x : qAsConst(channels))
            if (x->m_id == c.id)
                channel = x;
        // Ends the test if the id was never made, before the pointer is used.
        ASSERT_NE(channel, nullptr) << c.id;
        EXPECT_EQ(channel->m_localRecordStrategyID, c.strategy) << c.id;
        EXPECT_EQ(channel->m_recordPlanCheck, c.check) << c.id;
        EXPECT_EQ(channel->m_bHasRecord, c.mark) << c.id;
    }
}

}  // namespace deletedchannels
