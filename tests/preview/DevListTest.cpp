// The single-device channel list: the check list of a device's channels (rows, row numbers,
// renaming and resizing), and after a single-device login its rows, stream menu and drag.
#include "LiveTreeFixture.h"
#include "common/NodeTestServices.h"

#include "base/MimeData.h"
#include "comm/BvDevParamWrap.h"
#include "model/bvChannelData.h"
#include "widgets/menus/BvWidgetAction.h"
#include "videowindow/GroupTreeDrag.h"
#include "videowindow/PreviewDevList.h"
#include "settings/EditionFlags.h"
#include "users/BvSession.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMouseEvent>
#include <QTest>

namespace dev_list_test {

// Records what a drag would carry without running it: the real drag loop would block the test
// until a drop.
class DragCapturingList : public PreviewDevList
{
public:
    using PreviewDevList::PreviewDevList;
    int drags = 0;
    QString text;
    quint64 id = 0;

protected:
    void runDrag(QDrag *drag) override
    {
        ++drags;
        // Yields null when the data is not in the group tree's format. The drag is then counted,
        // but text and id keep their former values.
        if (const auto *ours = MimeData<GroupTreeDrag>::of(drag->mimeData(), QLatin1String(GroupTreeDrag::kFormat))) {
            text = ours->text();
            id = ours->value().id;
        }
        // The drag is not run here, so Qt will not dispose of it. Deleting it later keeps the
        // pointer valid for the caller until control is back in the event loop.
        drag->deleteLater();
    }
};

class DevListTest : public LiveTreeTest
{
protected:
    QStringList texts(const PreviewDevList &l) const
    {
        QStringList out;
        for (int i = 0; i < l.count(); ++i)
            out << l.item(i)->text();
        return out;
    }
};

// Without a single-device login the list starts empty and names no device; rows come from
// addItemByDev, and a null device adds none.
TEST_F(DevListTest, NormalLoginListIsEmptyWithoutMenuAndAddsCheckRows)
{
    DragCapturingList list;
    list.resize(200, 300);
    list.show();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.device(), nullptr);
    list.addItemByDev(nullptr, true);
    EXPECT_EQ(list.count(), 0);

    // With the flag set, rows are named by channel number, CH1 onwards; without it they take the
    // channel's own name, as devB's b0 does below.
    list.addItemByDev(devA, true);
    EXPECT_EQ(texts(list), (QStringList{"CH1", "CH2", "CH3", "CH4"}));
    for (int i = 0; i < list.count(); ++i) {
        EXPECT_TRUE(list.item(i)->flags() & Qt::ItemIsUserCheckable);
        EXPECT_EQ(list.item(i)->checkState(), Qt::Unchecked);
        EXPECT_EQ(list.item(i)->type(), i + 1) << "the item type is the 1-based channel number";
    }
    list.addItemByDev(devB, false);
    EXPECT_EQ(texts(list).mid(4), (QStringList{"b0"})) << "rows already there stay; names without the flag";

    // The event carries both the viewport position and the matching screen position, and sendEvent
    // has handled it on return, so the menu's state can be read at once.
    const QPoint at = list.visualItemRect(list.item(0)).center();
    QContextMenuEvent ev(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.viewport(), &ev);
    EXPECT_FALSE(list.menu()->isVisible());
}

TEST_F(DevListTest, CheckedRowsReadAndSetByRowNumbers)
{
    PreviewDevList list;
    list.addItemByDev(devA, true);
    list.addItemByDev(devB, true);
    ASSERT_EQ(list.count(), 5);
    // setChNo takes row numbers from 0. There are five rows, so 7 matches none.
    list.setChNo({0, 2, 7});
    QList<int> rows, numbers;
    list.getChNo(rows);
    list.getChNos(numbers);
    EXPECT_EQ(rows, (QList<int>{0, 2})) << "a number without a row is ignored";
    // getChNos reports channel numbers from 1 where getChNo reports rows from 0: rows 0 and 2
    // become channels 1 and 3.
    EXPECT_EQ(numbers, (QList<int>{1, 3}));
    list.setChNo({2});
    // Emptied first, so the next result cannot contain rows from the earlier call.
    rows.clear();
    list.getChNo(rows);
    EXPECT_EQ(rows, (QList<int>{2})) << "the others are unchecked";
}

TEST_F(DevListTest, ChannelNamesRenameAddAndRemoveRows)
{
    PreviewDevList list;
    list.addItemByDev(devA, true);
    list.addItemByDev(devB, true);
    ASSERT_EQ(list.count(), 5);
    list.setChNo({0, 1});
    // Three names for five rows: the first three rows are renamed in the order given and the last
    // two are removed.
    list.updataChannelName({ch(b0), ch(a[0]), ch(a[1])});
    EXPECT_EQ(texts(list), (QStringList{"b0", "a0", "a1"}));
    // The check mark belongs to the row, not to the channel: row 0 was checked as CH1 and stays
    // checked as b0.
    EXPECT_EQ(list.item(0)->checkState(), Qt::Checked) << "renamed rows keep their state";

    // One name more than there are rows, so the fourth row is created anew, checkable and
    // unchecked.
    list.updataChannelName({ch(a[0]), ch(a[1]), ch(a[2]), ch(a[3])});
    EXPECT_EQ(texts(list), (QStringList{"a0", "a1", "a2", "a3"}));
    EXPECT_TRUE(list.item(3)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(list.item(3)->checkState(), Qt::Unchecked);
    list.updataChannelName({});
    EXPECT_EQ(list.count(), 0);
}

// After a single-device login: the login device's own channel objects.
class SingleDevListTest : public DevListTest
{
protected:
    // The base fixture runs first because it provides devA. The login type is then set both in the
    // session and in the test services, so either source gives the same answer.
    void SetUp() override
    {
        DevListTest::SetUp();
        w = caps(devA, 4);
        for (int n = 0; n < 4; ++n) {
            auto *c = new bvChannelData(devA);
            c->m_deviceID = 100;
            c->m_chNo = quint64(n);
            c->setTreeItemName(QStringLiteral("cam%1").arg(n));
            devA->m_ownChannels << c;
        }
        BvSession::loginType = 1;
        bvtest::NodeTestServices &e = bvtest::nodeServices();
        e.loginTypeFn = [] { return 1; };
        e.loginDeviceFn = [this] { return devA; };
        // Reads tarvo at the time of the call, so a test can switch the edition between two menus.
        e.editionFlagFn = [this](int flag) { return tarvo && flag == EditionFlag::kTarvo; };
    }
    // The channel objects are this fixture's to delete. qDeleteAll leaves the old pointers in the
    // list, hence the clear, and both come before the base fixture takes down the device.
    void TearDown() override
    {
        qDeleteAll(devA->m_ownChannels);
        devA->m_ownChannels.clear();
        DevListTest::TearDown();
    }
    // Hides the menu before asking, so a true result means that this very request opened it.
    bool menuAt(DragCapturingList &list, int row)
    {
        list.menu()->hide();
        const QPoint at = list.visualItemRect(list.item(row)).center();
        QContextMenuEvent ev(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &ev);
        return list.menu()->isVisible();
    }
    BvDevParamWrap *w = nullptr;
    bool tarvo = false;
};

TEST_F(SingleDevListTest, RowsOfTheLoginDeviceWithItsStreamMenu)
{
    // Set before the list is built, as the constructor fills the rows: four channel objects but a
    // count of 3 leaves cam3 out.
    devA->ChannelNum = 3;  // never more rows than the device's channel count
    DragCapturingList list;
    list.resize(200, 300);
    list.show();
    EXPECT_EQ(list.device(), devA);
    EXPECT_EQ(texts(list), (QStringList{"cam0", "cam1", "cam2"}));
    EXPECT_FALSE(list.item(0)->flags() & Qt::ItemIsUserCheckable);

    // The stream in use is greyed out: 0 disables main, 1 disables sub, and 2 leaves both to
    // choose.
    for (int stream : {0, 1, 2}) {
        devA->m_ownChannels[1]->m_streamType = quint64(stream);
        ASSERT_TRUE(menuAt(list, 1));
        EXPECT_TRUE(list.m_pMainStream->isVisible());
        EXPECT_TRUE(list.m_pSubStream->isVisible());
        EXPECT_EQ(list.m_pMainStream->isEnabled(), stream != 0);
        EXPECT_EQ(list.m_pSubStream->isEnabled(), stream != 1);
    }
    w->m_chnStatus[2]->wirelessIpcType = 1;
    // Stores the sub stream first, so the 0 found after the menu opened shows that opening it put
    // the channel back on its main stream.
    devA->m_ownChannels[2]->m_streamType = 1;
    ASSERT_TRUE(menuAt(list, 2));
    EXPECT_FALSE(list.m_pSubStream->isVisible()) << "a battery camera has only its main stream";
    EXPECT_EQ(devA->m_ownChannels[2]->m_streamType, 0u);

    tarvo = true;
    w->m_DeviceNameType = QStringLiteral("P735T4");
    ASSERT_TRUE(menuAt(list, 0)) << "the menu pops up";
    EXPECT_FALSE(list.m_pMainStream->isVisible());
    EXPECT_FALSE(list.m_pSubStream->isVisible());
    EXPECT_FALSE(list.m_pMobileStream->isVisible());
    // tarvo stays true, yet the sub stream entry returns below: the edition flag alone does not
    // empty the menu, it takes the device name as well.
    w->m_DeviceNameType.clear();
    devA->m_nRelayMode = 1;
    ASSERT_TRUE(menuAt(list, 0));
    EXPECT_FALSE(list.m_pMainStream->isVisible()) << "no main stream in relay mode";
    EXPECT_TRUE(list.m_pSubStream->isVisible());
}

TEST_F(SingleDevListTest, DragKeepsTheRowTextAndEmptySpaceDragsNothing)
{
    DragCapturingList list;
    // Tall enough to leave free space under the rows for the second drag.
    list.resize(200, 400);
    list.show();
    // Press, move and release on the viewport. The move goes two pixels beyond the distance at
    // which Qt takes a press for a drag.
    auto drag = [&list](const QPoint &from) {
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, from);
        const QPoint to = from + QPoint(QApplication::startDragDistance() + 2, 0);
        // Built by hand to state that the left button is held during the move, without which it
        // would not count as dragging.
        QMouseEvent move(QEvent::MouseMove, to, list.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &move);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, to);
    };
    drag(list.visualItemRect(list.item(2)).center());
    EXPECT_EQ(list.drags, 1);
    // The text is the row number counted from 0, while the id is that of the login device's own
    // channel object.
    EXPECT_EQ(list.text, QStringLiteral("2"));
    EXPECT_EQ(list.id, devA->m_ownChannels[2]->m_id);
    // Ten pixels above the viewport's lower edge, where no row lies. The count must stay at 1.
    drag(QPoint(20, list.viewport()->height() - 10));
    EXPECT_EQ(list.drags, 1) << "below the last row";
}

}  // namespace dev_list_test
