/*
 * Replaces the real library calls with counting lambdas and checks that initialising and releasing
 * the device libraries stay paired. Each fake raises a counter and adds its name to one shared
 * list, so the tests can compare both how often and in what order the calls happen. The call table
 * and the guards are process-wide, so the fixture saves the table, installs the fakes, and
 * afterwards releases and restores it.
 */
#include "shell/DeviceLibraries.h"
#include "shell/MainWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Counts
{
    int netInit = 0, playInit = 0, onvifInit = 0, playDeinit = 0, netRelease = 0, onvifRelease = 0;
    std::vector<std::string> order;
};

class Libraries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = DeviceLibraries::calls();
        DeviceLibraries::Calls &c = DeviceLibraries::calls();
        c.netInit = [this] { ++n.netInit; n.order.push_back("netInit"); };
        c.playInit = [this] { ++n.playInit; n.order.push_back("playInit"); };
        c.onvifInit = [this] { ++n.onvifInit; n.order.push_back("onvifInit"); };
        c.playDeinit = [this] { ++n.playDeinit; n.order.push_back("playDeinit"); };
        c.netRelease = [this] { ++n.netRelease; n.order.push_back("netRelease"); };
        c.onvifRelease = [this] { ++n.onvifRelease; n.order.push_back("onvifRelease"); };
    }
    void TearDown() override
    {
        // Comes before the table is restored: a guard left set by a test would otherwise send a
        // later release to the saved calls instead of the fakes.
        DeviceLibraries::releaseAll();
        DeviceLibraries::calls() = saved;
    }

    Counts n;
    // The table found at SetUp. The fakes capture this, so they must not stay installed once the
    // fixture is gone.
    DeviceLibraries::Calls saved;
};

TEST_F(Libraries, GuardsStartAsNothingToRelease)
{
    DeviceLibraries::releaseAll();
    EXPECT_EQ(n.playDeinit + n.netRelease + n.onvifRelease, 0);
}

TEST_F(Libraries, InitMarksGuardsAndEveryReleaserReleasesOnce)
{
    DeviceLibraries::initAll();
    // In both guards 0 means initialised and 1 means nothing to release, as the checks at the end
    // of this test show.
    EXPECT_EQ(s_global_init_lib, 0);
    EXPECT_EQ(s_global_onvif_init_lib, 0);
    EXPECT_EQ((std::vector<std::string>{"netInit", "playInit", "onvifInit"}), n.order);

    // The main window's destructor, then a later early-exit path and the exit handler.
    { MainWindow window; }
    DeviceLibraries::releaseAll();
    DeviceLibraries::releasePair();
    EXPECT_EQ(n.playDeinit, 1);
    EXPECT_EQ(n.netRelease, 1);
    EXPECT_EQ(n.onvifRelease, 1);
    EXPECT_EQ((std::vector<std::string>{"netInit", "playInit", "onvifInit", "playDeinit", "netRelease",
                                        "onvifRelease"}),
              n.order)
        << "the play library goes before the network SDK";
    EXPECT_EQ(s_global_init_lib, 1);
    EXPECT_EQ(s_global_onvif_init_lib, 1);
}

TEST_F(Libraries, PairAndOnvifAreGuardedSeparately)
{
    DeviceLibraries::initAll();
    // Clears the ONVIF guard alone, so the releaseAll below skips ONVIF but still has the other
    // pair to release.
    DeviceLibraries::releaseOnvif();
    EXPECT_EQ(n.onvifRelease, 1);
    EXPECT_EQ(n.netRelease, 0);
    DeviceLibraries::releaseAll();
    EXPECT_EQ(n.onvifRelease, 1);
    EXPECT_EQ(n.netRelease, 1);
}

}  // namespace
