// The add-channel dialog's right-hand tree: ticked channels copied into the selected group with
// their rights in one transaction, and where a dragged group or channel may land.
#include "TreeFixture.h"
#include "common/NodeTestServices.h"

#include "../database/DatabaseFixture.h"
#include "base/XmlLanguage.h"
#include "database/QDataBaseEvent.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "model/bvTreeKinds.h"
#include "tree/bvaddChannelTreeView.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QSortFilterProxyModel>

namespace addchannel {

// Exercises the add-channel view against a model filled from a test database, calling the view's
// drag, drop and mouse handlers directly instead of going through the window system. The view sees
// the model through a proxy, so positions are looked up with proxy indexes while checks on the
// model use its own. Copying starts from ticks in the device list and the current group, and ends
// with an event to a Receiver and the copies in newChannels(). For a move, dragOnto() leaves a
// drop line in the model, which the following dropEvent() uses up.
class TestAddChannelView : public bvaddChannelTreeView
{
public:
    using bvaddChannelTreeView::dragMoveEvent;
    using bvaddChannelTreeView::dropEvent;
    using bvaddChannelTreeView::leaveEvent;
    using bvaddChannelTreeView::mouseMoveEvent;

protected:
    // A drop event built by hand has no drag running behind it and so no source widget. Naming the
    // view itself makes the event look like a drag that began in this tree.
    QObject *dragSourceOf(const QDropEvent *) const override { return const_cast<TestAddChannelView *>(this); }
};

class Receiver : public QObject
{
public:
    int answers = 0;
    bool ok = false;
    QString text;
    QVector<bvChannelRow> rows;

protected:
    void customEvent(QEvent *e) override
    {
        // The cast below is unchecked, so this number is all that keeps another custom event from
        // being read as a QDataBaseEvent.
        if (int(e->type()) != 1032)
            return;
        auto *a = static_cast<QDataBaseEvent *>(e);
        // The fields are copied because the event does not outlive its delivery. The count lets a
        // test wait for the answer.
        ++answers;
        ok = a->m_ok;
        text = a->m_text;
        rows = a->m_channels;
    }
};

class AddChannelTreeTest : public TreeDbTest
{
protected:
    void SetUp() override
    {
        TreeDbTest::SetUp();
        ga = insertGroup(QStringLiteral("dvr-a"), 1);
        mine = insertGroup(QStringLiteral("mine"), 2, 2);
        sub = insertGroup(QStringLiteral("sub"), mine, 2);
        // The group already holds channel 0 of device 100, so ticking that channel later tests the
        // duplicate case.
        held = insertChannel(QStringLiteral("held"), mine, 100, 0);
        buildFromDatabase();
        DeviceIteminfo *d = addDevice(100, ga, QStringLiteral("dvr-a"), 3, 8);
        // Four analog channels make numbers 0 to 3 analog and let the IP channels start at 4.
        d->AnalogNum = 4;
        bvtest::nodeServices().deviceByIdFn = [d](quint64 id) { return id == 100 ? d : nullptr; };
        // Needs the device registered above, since the device list is made from it.
        model->initDeviceModel();
        proxy.setSourceModel(model.get());
        view.setProxyModel(&proxy);
        view.resize(400, 800);
        view.show();
        // Rows below a collapsed parent have an empty visualRect(), which would leave the drag and
        // hover tests without a position to aim at.
        view.expandAll();
    }
    void TearDown() override
    {
        view.setProxyModel(nullptr);
        // The test deletes the copies itself. The view's list then still holds the old pointers,
        // so nothing may read it after this.
        qDeleteAll(view.newChannels());
        TreeDbTest::TearDown();
    }
    QModelIndex viewIndex(bvItemData *node) const { return proxy.mapFromSource(model->getModelIndex(node)); }
    // Searches the device list only, not the channels below the groups. The number alone is enough
    // because the fixture has a single device.
    bvChannelData *devListChannel(quint64 no) const
    {
        for (bvChannelData *c : model->devListChannels())
            if (c->m_chNo == no)
                return c;
        return nullptr;
    }
    // Drags the node onto the other one; whether the view would take it.
    bool dragOnto(bvItemData *source, bvItemData *target)
    {
        // The current row stands for the dragged node, so it must be set before the move event.
        view.setCurrentIndex(viewIndex(source));
        QMimeData mime;
        QDragMoveEvent move(view.visualRect(viewIndex(target)).center(), Qt::MoveAction, &mime, Qt::LeftButton,
                            Qt::NoModifier);
        view.dragMoveEvent(&move);
        // Both the view's own flag and the event's acceptance must say yes.
        return view.canDrop() && move.isAccepted();
    }

    quint64 ga = 0, mine = 0, sub = 0, held = 0;
    // Declared before the view, so it is destroyed after it.
    QSortFilterProxyModel proxy;
    TestAddChannelView view;
};

TEST_F(AddChannelTreeTest, TickedChannelsAreCopiedWithTheirRightsInOneJob)
{
    for (quint64 no : {0, 1, 5})
        ASSERT_TRUE(model->setData(model->getModelIndex(devListChannel(no)), Qt::Checked, PlaybackCheckRole));
    // The current row decides which group receives the copies.
    view.setCurrentIndex(viewIndex(grp(mine)));
    Receiver r;
    QSignalSpy waiting(&view, &bvaddChannelTreeView::StartWaitForDialg);
    view.addChildChannels(&r);
    // Checked before any waiting: the signal comes from inside the call, while the answer needs
    // the event loop.
    EXPECT_EQ(waiting.count(), 1);
    ASSERT_TRUE(waitFor([&] { return r.answers == 1; }));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, QString::number(mine)) << "the group, as the table's own insert answers";
    // Channel 0 is already in the group; 1 is the second analog channel, 5 the second IP one.
    QStringList names;
    for (bvChannelData *c : view.newChannels()) {
        names << c->itemName();
        EXPECT_NE(c->m_id, 0u);
        EXPECT_EQ(c->m_groupID, mine);
    }
    // Names count from 1 within each kind: channel 1 gives 1 + 1 = 2, and channel 5 gives 5 - 4 +
    // 1 = 2. The different prefixes keep the two apart.
    EXPECT_EQ(names, (QStringList{LoadStringFromID(1161) + "2_dvr-a", LoadStringFromID(1162) + "2_dvr-a"}));
    // The tick is cleared on channel 0 too, although it was skipped as a duplicate.
    for (quint64 no : {0, 1, 5})
        EXPECT_EQ(devListChannel(no)->m_devListCheck, 0) << no;
    const QString users = baseScalar(QStringLiteral("SELECT count(*) FROM TUser"));
    // Each user gets one right row per new channel, so three users would mean six rows.
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT count(*) FROM TChannelRight WHERE GroupChannelID IN (%1, %2)")
                             .arg(view.newChannels()[0]->m_id)
                             .arg(view.newChannels()[1]->m_id)),
              QString::number(2 * users.toInt()));
    // The held channel plus two copies. A second copy of channel 0 would make it four.
    EXPECT_EQ(baseScalar(QStringLiteral("SELECT count(*) FROM TGroupChannel WHERE GroupID = %1").arg(mine)),
              QStringLiteral("3"));
}

TEST_F(AddChannelTreeTest, NothingHappensWithAChannelSelected)
{
    ASSERT_TRUE(model->setData(model->getModelIndex(devListChannel(2)), Qt::Checked, PlaybackCheckRole));
    view.setCurrentIndex(viewIndex(ch(held)));
    Receiver r;
    view.addChildChannels(&r);
    EXPECT_TRUE(view.newChannels().isEmpty());
    // The tick survives, so the user can pick a group and try again.
    EXPECT_EQ(devListChannel(2)->m_devListCheck, Qt::Checked);
}

TEST_F(AddChannelTreeTest, PlacementRules)
{
    // A group onto the group that holds it, or onto one of its own subgroups: refused.
    EXPECT_FALSE(dragOnto(grp(mine), grp(2)));
    EXPECT_FALSE(dragOnto(grp(mine), grp(sub)));
    EXPECT_FALSE(dragOnto(grp(mine), grp(mine)));
    // A channel onto its own group: allowed, the line under the group.
    EXPECT_TRUE(dragOnto(ch(held), grp(mine)));
    const QModelIndex line = model->dropLineIndex();
    // The line is kept as an index of the source model, not of the proxy.
    EXPECT_EQ(line, model->getModelIndex(grp(mine)));
    EXPECT_EQ(line.data(DropLineRole), QVariant(false));
    // A group onto another group: allowed.
    EXPECT_TRUE(dragOnto(grp(sub), grp(ga)));
}

TEST_F(AddChannelTreeTest, DropWithoutAValidLineOnlyClearsIt)
{
    QSignalSpy moved(&view, &bvaddChannelTreeView::dragInModReq);
    // A refused drag comes first, so the drop below has no valid line to act on.
    ASSERT_FALSE(dragOnto(grp(mine), grp(sub)));
    QMimeData mime;
    QDropEvent drop(view.visualRect(viewIndex(grp(sub))).center(), Qt::MoveAction, &mime, Qt::LeftButton,
                    Qt::NoModifier);
    view.dropEvent(&drop);
    EXPECT_EQ(moved.count(), 0);

    ASSERT_TRUE(dragOnto(grp(sub), grp(ga)));
    // Far outside the 400 by 800 view, so the earlier accepted drag must not count: no signal, and
    // the line goes.
    QDropEvent outside(QPoint(5000, 5000), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    view.dropEvent(&outside);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_FALSE(model->dropLineIndex().isValid());

    // The drop outside used up the line, so the drag has to be repeated.
    ASSERT_TRUE(dragOnto(grp(sub), grp(ga)));
    QDropEvent onto(view.visualRect(viewIndex(grp(ga))).center(), Qt::MoveAction, &mime, Qt::LeftButton,
                    Qt::NoModifier);
    view.dropEvent(&onto);
    ASSERT_EQ(moved.count(), 1);
    // The signal carries the dragged node, not the target, as an index of the source model.
    EXPECT_EQ(moved.first().at(0).toModelIndex(), model->getModelIndex(grp(sub)));
    EXPECT_FALSE(model->dropLineIndex().isValid());
}

TEST_F(AddChannelTreeTest, HoverFollowsThePointerAndLeavesWithIt)
{
    QMouseEvent move(QEvent::MouseMove, view.visualRect(viewIndex(grp(mine))).center(), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    view.mouseMoveEvent(&move);
    EXPECT_EQ(model->getModelIndex(grp(mine)).data(HoverRole), QVariant(true));
    QEvent leave(QEvent::Leave);
    view.leaveEvent(&leave);
    // Once the pointer has left, the role answers an invalid value rather than false.
    EXPECT_FALSE(model->getModelIndex(grp(mine)).data(HoverRole).isValid());
}

}  // namespace addchannel
