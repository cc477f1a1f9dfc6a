// The channel-to-window map: two walls (latest first), stopping one, a repeated mapping, a
// device of ID -1, equal channel numbers on two devices.
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "common/NodeTestServices.h"
#include "videowindow/PreviewMap.h"
#include "videowindow/PreviewVideoFrame.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace preview_map_test {

// These tests record pairs of channel and window in the two static tables of PreviewMap and read
// them back, once by the channel object and once by a devch_index of device ID and channel number.
// The fixture replaces the global device lookup with its own `devices` table, so a test decides
// which IDs resolve by calling device() before it maps a channel. Lookup hook and tables outlive a
// test, which is why TearDown resets them. The last test puts real frames on two walls and reaches
// them through the installed NodeLiveView instead.
class PreviewMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = bvtest::nodeServices().deviceByIdFn;
        bvtest::nodeServices().deviceByIdFn = [this](quint64 id) -> DeviceIteminfo * {
            // The lookup gets an unsigned ID while the table is keyed by signed ones. The cast
            // turns 18446744073709551615 back into -1, so a device stored under -1 is found.
            auto it = devices.find(qint64(id));
            return it == devices.end() ? nullptr : it->second.get();
        };
    }
    void TearDown() override
    {
        // The replacement lambda captures this fixture, so it must not stay installed once the
        // fixture is destroyed.
        bvtest::nodeServices().deviceByIdFn = saved;
        // The tables are static: entries left here would add to the sizes and isEmpty() checks of
        // the next test.
        PreviewMap::channelToVideo.clear();
        PreviewMap::chToVideo.clear();
    }
    DeviceIteminfo *device(qint64 id)
    {
        auto d = std::make_unique<DeviceIteminfo>(false, nullptr);
        d->ID = id;
        DeviceIteminfo *raw = d.get();
        // The table owns the device. The returned pointer is good until the entry is erased or the
        // same ID is added again.
        devices[id] = std::move(d);
        return raw;
    }
    bvChannelData *channel(qint64 deviceId, quint64 no)
    {
        auto c = std::make_unique<bvChannelData>();
        c->m_deviceID = quint64(deviceId);
        c->m_chNo = no;
        // The vector holds pointers, so its growth moves no channel and the pointers handed out
        // earlier stay valid.
        channels.push_back(std::move(c));
        return channels.back().get();
    }
    // The map never follows the window pointers: distinct values stand for windows.
    static PreviewVideo *window(quintptr n) { return reinterpret_cast<PreviewVideo *>(n * 16); }

    std::function<DeviceIteminfo *(quint64)> saved;
    std::map<qint64, std::unique_ptr<DeviceIteminfo>> devices;
    std::vector<std::unique_ptr<bvChannelData>> channels;
};

TEST_F(PreviewMapTest, TwoWallsListTheLaterFirstAndStoppingOneKeepsTheOther)
{
    device(5);
    bvChannelData *ch = channel(5, 3);
    PreviewMap::mapChToVideo(ch, window(1));
    PreviewMap::mapChToVideo(ch, window(2));
    const QList<PreviewVideo *> both{window(2), window(1)};
    EXPECT_EQ(PreviewMap::getPreviewVideo(ch), both);
    EXPECT_EQ(PreviewMap::getPreviewVideo(devch_index{5, 3}), both);

    PreviewMap::breakChToVideoMap(ch, window(2));
    EXPECT_EQ(PreviewMap::getPreviewVideo(ch), QList<PreviewVideo *>{window(1)});
    EXPECT_EQ(PreviewMap::getPreviewVideo(devch_index{5, 3}), QList<PreviewVideo *>{window(1)});

    // Removing a pair that is not recorded changes nothing.
    PreviewMap::breakChToVideoMap(ch, window(7));
    EXPECT_EQ(PreviewMap::getPreviewVideo(ch).size(), 1);
}

TEST_F(PreviewMapTest, RepeatedMappingLeavesOneEntryInEachMap)
{
    device(5);
    // Channel number 0 is a valid number: it gets an entry in chToVideo as well.
    bvChannelData *ch = channel(5, 0);
    PreviewMap::mapChToVideo(ch, window(1));
    PreviewMap::mapChToVideo(ch, window(1));
    EXPECT_EQ(PreviewMap::channelToVideo.size(), 1);
    EXPECT_EQ(PreviewMap::chToVideo.size(), 1);
}

TEST_F(PreviewMapTest, DeviceMinusOneOrNoneIsFoundByChannelOnly)
{
    device(-1);
    bvChannelData *unsaved = channel(-1, 2);
    // Both channels have number 2, yet they stay apart because the lookup by channel goes by the
    // object.
    bvChannelData *orphan = channel(99, 2);  // no such device
    PreviewMap::mapChToVideo(unsaved, window(1));
    PreviewMap::mapChToVideo(orphan, window(2));
    EXPECT_EQ(PreviewMap::getPreviewVideo(unsaved), QList<PreviewVideo *>{window(1)});
    EXPECT_EQ(PreviewMap::getPreviewVideo(orphan), QList<PreviewVideo *>{window(2)});
    EXPECT_TRUE(PreviewMap::chToVideo.isEmpty());
    // A device that resolves but has ID -1 is treated like a missing one: no entry is made under
    // device and number.
    EXPECT_TRUE(PreviewMap::getPreviewVideo(devch_index{-1, 2}).isEmpty());
}

TEST_F(PreviewMapTest, EqualNumbersOnTwoDevicesAreToldApartByDevice)
{
    device(5);
    device(6);
    bvChannelData *a = channel(5, 1);
    bvChannelData *b = channel(6, 1);
    PreviewMap::mapChToVideo(a, window(1));
    PreviewMap::mapChToVideo(b, window(2));
    EXPECT_EQ(PreviewMap::getPreviewVideo(devch_index{5, 1}), QList<PreviewVideo *>{window(1)});
    EXPECT_EQ(PreviewMap::getPreviewVideo(devch_index{6, 1}), QList<PreviewVideo *>{window(2)});
    // An unknown device gives an empty list.
    EXPECT_TRUE(PreviewMap::getPreviewVideo(devch_index{7, 1}).isEmpty());
}

TEST_F(PreviewMapTest, AWindowThatGoesIsForgottenUnderEveryKey)
{
    device(5);
    bvChannelData *ch = channel(5, 1);
    PreviewMap::mapChToVideo(ch, window(1));
    PreviewMap::mapChToVideo(ch, window(2));
    // The device went away before the window stopped: its key can no longer be built.
    devices.erase(5);
    // Only the window is passed in, so its entries must be found by value under both kinds of key.
    // Window 2 shares those keys and has to survive.
    PreviewMap::forgetVideo(window(1));
    EXPECT_EQ(PreviewMap::getPreviewVideo(ch), QList<PreviewVideo *>{window(2)});
    EXPECT_EQ(PreviewMap::getPreviewVideo(devch_index{5, 1}), QList<PreviewVideo *>{window(2)});
}

}  // namespace preview_map_test

namespace preview_map_test {

TEST_F(PreviewMapTest, NodeHooksCountAndCloseTheWindowsOfAChannel)
{
    device(5);
    bvChannelData *ch0 = channel(5, 0);
    bvChannelData *ch1 = channel(5, 1);
    PreviewMap::installNodeHooks();
    // The walls are declared before the frames and so are destroyed after them. A Qt parent
    // destroyed first would delete its children, and these live on the stack.
    QWidget wallA, wallB;
    PreviewVideoFrame a(&wallA), b(&wallB), c(&wallA);
    a.setChannel(ch0, false);
    b.setChannel(ch0, false);
    c.setChannel(ch1, false);
    NodeLiveView &env = NodeLiveView::installedOrNeutral();
    EXPECT_EQ(env.liveWindowCount(ch0), 2);
    EXPECT_EQ(env.liveWindowCount(ch1), 1);
    EXPECT_FALSE(env.hasOpenStream(devices[5].get(), 0)) << "bound, not started";

    // Number 0 reaches both frames that show ch0, although they sit on different walls, and leaves
    // c alone.
    env.closeChannel(devices[5].get(), 0);
    EXPECT_EQ(a.channel(), nullptr);
    EXPECT_EQ(b.channel(), nullptr);
    EXPECT_EQ(c.channel(), ch1);
    // The number -1 is no single channel: it also clears c, which shows channel 1.
    env.closeChannel(devices[5].get(), -1);
    EXPECT_EQ(c.channel(), nullptr);
    EXPECT_EQ(env.liveWindowCount(ch1), 0);
    // The installed view is global, so it is taken out for later tests. The checks above are
    // EXPECTs, which do not return early, so a failed one still gets here.
    NodeLiveView::install(nullptr);
}

}  // namespace preview_map_test
