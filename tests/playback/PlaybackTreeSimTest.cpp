// The remote playback page over the device tree, against the simulator: a channel ticked in the
// tree stays ticked while its device logs out and in again, and is searched once it is back.
#include "TreeFixture.h"

#include "common/DeviceTestServices.h"
#include "common/TestSupport.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "net/DevSim.h"
#include "BvNet/BvNet.h"
#include "playback/Widget_Playback.h"
#include "tree/BvEquipmentModel.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeServices.h"
#include "users/BvSession.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "videowindow/Widget_Playback_Video.h"
#include "widgets/calendar/BvCalendar.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QSortFilterProxyModel>

#include <memory>

namespace playback_tree_sim_test {

// Drives the playback page against a simulated two-channel device holding a recording on this one
// day. The fixture replaces the page's toast, rights and wait hooks, which outlive a single test,
// and puts the defaults back afterwards. The test ticks one channel through the tree's proxy
// model, searches, forces a disconnect, then searches again without touching the tick. Window 0
// and row 0 of the time bar show the result at each stage.
const QDate kTreeDay(2024, 5, 3);

class PlaybackTreeSimTest : public TreeSimDbTest
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }
    void SetUp() override
    {
        TreeSimDbTest::SetUp();
        BvSession::loginType = 0;
        PlaybackEnv::Seams &s = PlaybackEnv::seams();
        // The lambda captures this fixture, so TearDown has to replace it before the object is
        // destroyed.
        s.toast = [this](int id) { pageToasts << id; };
        s.playbackRight = [](bvChannelData *) { return true; };
        Widget_Playback::waitSeam().run = [](Widget_Playback *p) {
            bvtest::waitUntil([p] { return !p->isSearching(); }, 20000);
        };
    }
    void TearDown() override
    {
        // The page goes first, while the model and hooks it was built with are still in place.
        page.reset();
        bvTreeServices::setTreeModel(nullptr);
        PlaybackEnv::seams() = PlaybackEnv::Seams();
        Widget_Playback::waitSeam() = Widget_Playback::WaitSeam();
        TreeSimDbTest::TearDown();
    }
    bool searched() { return bvtest::waitUntil([&] { return !page->isSearching(); }, 15000); }

    std::unique_ptr<Widget_Playback> page;
    QList<int> pageToasts;
};

}  // namespace playback_tree_sim_test

using namespace playback_tree_sim_test;

TEST_F(PlaybackTreeSimTest, ATickedChannelIsSearchedAgainAfterItsDeviceLoggedInAgain)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2", "--record-dates", "2024-05-03", "--record-spans", "08:00:00+600", "--control"}));
    ASSERT_TRUE(seed({sim.port()}, QStringLiteral("gate"), {"--channels", "2"}));
    ASSERT_NO_FATAL_FAILURE(startUp());
    DeviceIteminfo *d = registry->devices().first();
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->isOnlineDev() && d->conn(); }, 20000));
    QList<bvChannelData *> own;
    for (bvChannelData *c : model->getAllChannel(bvTreeModel::OwnChannels))
        if (c->m_deviceID == quint64(d->ID))
            own << c;
    ASSERT_EQ(own.size(), 2);
    bvChannelData *first = own.first();
    // Registered before the page is built: mapFromSource below needs the page's proxy to sit on
    // this same model.
    bvTreeServices::setTreeModel(model.get());
    page = std::make_unique<Widget_Playback>();
    page->resize(1280, 800);
    page->show();
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(page->tree()->model());
    ASSERT_NE(proxy, nullptr);
    // A plain index, not a persistent one: the check after the drop relies on the row neither
    // moving nor being removed meanwhile.
    const QModelIndex row = proxy->mapFromSource(idx(first));
    ASSERT_TRUE(row.isValid());
    ASSERT_TRUE(proxy->setData(row, Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(searched());
    page->calendar()->setSelectDate(kTreeDay);
    ASSERT_TRUE(searched());
    // Queued events may start a further search, hence the second wait before the button is
    // clicked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(searched());
    page->searchButton()->click();
    ASSERT_TRUE(searched());
    ASSERT_EQ(page->window(0)->getChannel(), first);
    // Without records here, the zero count expected after the drop would prove nothing.
    ASSERT_GT(page->timeBar()->getAllRecFilesCount(0), 0);

    // The device drops off and logs in again by itself: its window and row are cleared, its box
    // stays ticked.
    ASSERT_TRUE(sim.control("drop"));
    ASSERT_TRUE(bvtest::waitUntil([&] { return page->window(0)->getChannel() == nullptr; }, 20000));
    EXPECT_EQ(page->timeBar()->getAllRecFilesCount(0), 0);
    EXPECT_EQ(row.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Waited for only after the window was cleared; earlier, the old login could satisfy this
    // condition at once.
    ASSERT_TRUE(bvtest::waitUntil([&] { return d->isOnlineDev() && d->conn(); }, 30000));
    EXPECT_EQ(page->checkedChannels(), QList<bvChannelData *>{first});
    // Drops toasts raised by the disconnect, so the check below judges the repeated search alone.
    pageToasts.clear();
    page->searchButton()->click();
    ASSERT_TRUE(searched());
    EXPECT_TRUE(pageToasts.isEmpty()) << pageToasts.value(0);
    EXPECT_EQ(page->window(0)->getChannel(), first);
    EXPECT_GT(page->timeBar()->getAllRecFilesCount(0), 0);
}
