// WS-Discovery against onvifsim inside the test's own network namespace, where loopback has
// two addresses (127.0.0.1 and 127.0.0.2) and multicast stays on it.
#include "BvOnvif/BvOnvif.h"
#include "common/TestSupport.h"
#include "onvif/OnvifSim.h"
#include "OnvifSearch.h"
#include "sdkwrapper/onvif/CONVIFDevice.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// Gathers what one search reports. The callbacks may run on a library thread, so they write under
// m and notify cv, while the test waits through waitUntil. The search holds a bare pointer to this
// object, which must therefore outlive it.
struct Found
{
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> ips;  // "ip:port" per result, in arrival order
    std::vector<std::string> json;
    bool ended = false;

    static int record(const SearchDevRsp* r, void* user)
    {
        auto* f = static_cast<Found*>(user);
        std::lock_guard<std::mutex> lock(f->m);
        // A null result marks the end of the search and adds no entry.
        if (r)
            f->ips.push_back(std::string(r->ip) + ":" + std::to_string(r->webPort));
        else
            f->ended = true;
        f->cv.notify_all();
        return 1;
    }
    static void text(const char* t, void* user)
    {
        auto* f = static_cast<Found*>(user);
        std::lock_guard<std::mutex> lock(f->m);
        if (t)
            f->json.push_back(t);
        else
            f->ended = true;
        f->cv.notify_all();
    }
    // done runs with m held, so it may read the fields directly but must not lock m itself. The
    // limit in ms goes through scaledMs first.
    template <typename F>
    bool waitUntil(F done, int ms)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(bvtest::scaledMs(ms)), [&] { return done(); });
    }
};

// The library is started once for the whole suite, and its search times are shared by the tests,
// so a test that changes them has to put them back.
class OnvifDiscovery : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BvOnvifInit();
        // A short listening window after the probe, so that the end of each search comes soon.
        BvOnvifSetSeachTimeout(1, 1, 2);
    }
    static void TearDownTestSuite() { BvOnvifRelease(); }

    // Returns the search handle, which the caller gives back through BvOnvifSearchDevStop.
    void* search(Found& f)
    {
        BvNetSearchDevParam p{};
        p.callback = &Found::record;
        p.user = &f;
        return BvOnvifSearchDevStart(&p);
    }
};

TEST_F(OnvifDiscovery, FindsEveryCameraOnceOverTwoAddresses)
{
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({"--discovery", "--cameras", "3", "--stray"}));
    Found f;
    const auto t0 = std::chrono::steady_clock::now();
    void* h = search(f);
    ASSERT_TRUE(h);
    // Results come as they arrive, long before the listening window ends.
    ASSERT_TRUE(f.waitUntil([&] { return f.ips.size() >= 3; }, 3000));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    ASSERT_TRUE(f.waitUntil([&] { return f.ended; }, 10000));
    // Both loopback addresses probed; answers to the other probe and to stray ids merged away.
    EXPECT_GE(sim.count("probe"), 2);
    // Compared as a set, because the cameras may answer in any order.
    std::set<std::string> want;
    for (int i = 0; i < 3; ++i)
        want.insert("127.0.0.1:" + std::to_string(sim.port(i)));
    EXPECT_EQ(std::set<std::string>(f.ips.begin(), f.ips.end()), want);
    // The set hides repeats: four results for three cameras would still match it, but not this
    // count.
    EXPECT_EQ(f.ips.size(), 3u);
    // Stop takes the address of the handle and leaves it null.
    BvOnvifSearchDevStop(&h);
    EXPECT_EQ(h, nullptr);
}

// One host answering as 10,000 cameras: the search reports the first 4,096 and ends.
TEST_F(OnvifDiscovery, AFloodOfEndpointsIsBounded)
{
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({"--discovery", "--flood", "10000"}));
    // A flood needs more listening time, so the last value rises from 2 to 5 for this search and
    // goes back to the suite's 2 once it has ended.
    BvOnvifSetSeachTimeout(1, 1, 5);
    Found f;
    void* h = search(f);
    ASSERT_TRUE(h);
    ASSERT_TRUE(f.waitUntil([&] { return f.ended; }, 20000));
    BvOnvifSetSeachTimeout(1, 1, 2);
    EXPECT_GE(sim.count("flood"), 1);
    EXPECT_EQ(f.ips.size(), size_t(bvonvif::kMaxSearchEndpoints));
    BvOnvifSearchDevStop(&h);
}

TEST_F(OnvifDiscovery, StopRightAfterStartDeliversNothing)
{
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({"--discovery"}));
    Found f;
    void* h = search(f);
    BvOnvifSearchDevStop(&h);
    // The probe may have gone out; its answer must not reach the callback.
    sim.waitFor("probe", 1, 500);
    std::unique_lock<std::mutex> lock(f.m);
    // Waiting gives up f.m for up to 300 ms, so a late callback could take the lock and leave its
    // mark before the checks.
    f.cv.wait_for(lock, std::chrono::milliseconds(300));
    EXPECT_TRUE(f.ips.empty());
    EXPECT_FALSE(f.ended);
}

TEST_F(OnvifDiscovery, SecondSearchStopsTheFirst)
{
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({"--discovery", "--cameras", "2"}));
    Found first, second;
    void* a = search(first);
    void* b = search(second);
    ASSERT_TRUE(second.waitUntil([&] { return second.ended; }, 10000));
    EXPECT_EQ(second.ips.size(), 2u);
    std::lock_guard<std::mutex> lock(first.m);
    // A search replaced by another gets no end marker, so its ended flag stays false.
    EXPECT_FALSE(first.ended);
    BvOnvifSearchDevStop(&a);
    BvOnvifSearchDevStop(&b);
}

TEST_F(OnvifDiscovery, AdapterResultsAsSearchJson)
{
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({"--discovery", "--cameras", "2", "--family-scopes"}));
    Found f;
    ASSERT_EQ(onvif_search_modify::search_device_start("", &Found::text, &f), 0);
    ASSERT_TRUE(f.waitUntil([&] { return f.ended; }, 10000));
    ASSERT_EQ(f.json.size(), 2u);
    std::set<unsigned> ports;
    for (const std::string& t : f.json) {
        Json::Value v;
        ASSERT_TRUE(Json::Reader().parse(t, v)) << t;
        EXPECT_EQ(v["ip"].asString(), "127.0.0.1");
        EXPECT_EQ(v["device name"].asString(), "Private");
        EXPECT_EQ(v["media port"].asUInt(), 10554u);
        EXPECT_EQ(v["netmask"].asString(), "255.0.0.0");
        EXPECT_EQ(v["channel number"].asUInt(), 1u);
        // Six two-digit groups with five separators make 12 + 5 = 17 characters.
        EXPECT_EQ(v["mac addr"].asString().size(), 17u);
        ports.insert(v["web port"].asUInt());
    }
    // Both cameras share one address, so the ports are what shows that the two texts describe
    // different cameras.
    EXPECT_EQ(ports, (std::set<unsigned>{sim.port(0), sim.port(1)}));
    EXPECT_EQ(onvif_search_modify::search_device_stop(), 0);
}

}  // namespace
