// LAN search and network change end to end against simulators on UDP port 9333, inside the
// private network namespace of scripts/netns-run.sh (broadcasts reach listeners on 0.0.0.0;
// 127.0.0.3 and 127.0.0.7 are addresses of loopback there).
#include "BvNet/BvNet.h"
#include "BvNet/BvNetSearch.h"
#include "BvNet/MsgHead.h"
#include "net/DevSim.h"

#include <gtest/gtest.h>

#include <net/if.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

using bvtest::DevSim;

namespace {

// The callback's view of one search: records in arrival order, then the end.
struct SearchResults
{
    // Guards found and ends: callback() writes them under it, and waitEnd() and ips() read them
    // under it.
    std::mutex m;
    std::condition_variable cv;
    std::vector<SearchDevRsp> found;
    // Counted rather than flagged, so that a search that reports its end twice can be told from
    // one that ends once.
    int ends = 0;

    // Static so that it fits a plain function pointer; the object comes back through user. A
    // record is copied under the lock, so nothing here relies on r after the return. A null r
    // marks the end of the search.
    static int callback(const SearchDevRsp* r, void* user)
    {
        auto* self = static_cast<SearchResults*>(user);
        std::lock_guard<std::mutex> lock(self->m);
        if (r)
            self->found.push_back(*r);
        else
            ++self->ends;
        self->cv.notify_all();
        return 1;
    }
    // The predicate looks at the count, so an end that came before this call returns at once
    // instead of being missed. False means the time ran out.
    bool waitEnd(int seconds = 30)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(seconds), [&] { return ends > 0; });
    }
    std::vector<std::string> ips()
    {
        std::lock_guard<std::mutex> lock(m);
        std::vector<std::string> out;
        // strnlen stops at the field's size, so an address that fills its field without a
        // terminator is still read within bounds.
        for (const auto& r : found)
            out.emplace_back(r.ip, strnlen(r.ip, sizeof r.ip));
        return out;
    }
    // The record carries this object's address, so the object has to outlive the search. The empty
    // default range is what the broadcast search is given. Copying one byte less than each field
    // holds keeps the final zero, and a longer text is cut.
    BvNetSearchDevParam param(const char* first = "", const char* last = "")
    {
        BvNetSearchDevParam p{};
        p.callback = &SearchResults::callback;
        p.user = this;
        std::strncpy(p.firstIp, first, sizeof p.firstIp - 1);
        std::strncpy(p.lastIp, last, sizeof p.lastIp - 1);
        return p;
    }
};

class LanSearch : public ::testing::Test
{
protected:
    void SetUp() override { BvNetInit(); }
    void TearDown() override
    {
        for (auto& s : sims)
            s->stop();
        BvNetRelease();
    }
    // Held by pointer, so a reference returned earlier stays valid when a later call grows the
    // vector; it ends with sims.clear(). A failed start is recorded with its arguments but does
    // not stop the test.
    DevSim& sim(const QStringList& args)
    {
        sims.emplace_back(new DevSim);
        EXPECT_TRUE(sims.back()->start(args)) << args.join(' ').toStdString();
        return *sims.back();
    }
    std::vector<std::unique_ptr<DevSim>> sims;
};

TEST_F(LanSearch, BroadcastReportsEachDeviceOnceThenTheEnd)
{
    sim({"--search", "0.0.0.0", "--search-ip", "127.0.0.5", "--mac", "00:00:00:00:00:05", "--search-repeat", "2"});
    sim({"--search", "0.0.0.0", "--search-ip", "127.0.0.6", "--mac", "00:00:00:00:00:06"});
    SearchResults res;
    const BvNetSearchDevParam p = res.param();
    BvNetSearchDev(&p);
    ASSERT_TRUE(res.waitEnd());
    auto ips = res.ips();
    // Two devices may answer in either order, so the addresses are sorted before they are
    // compared.
    std::sort(ips.begin(), ips.end());
    EXPECT_EQ(ips, (std::vector<std::string>{"127.0.0.5", "127.0.0.6"}));
    // waitEnd() proves at least one end; this proves there was no second one by now.
    EXPECT_EQ(res.ends, 1);
    EXPECT_TRUE(sims[0]->waitFor("lan-search", 1, 5000, "main=11"));
}

TEST_F(LanSearch, RangeFindsTheDevicesOfItsAddresses)
{
    sim({"--search", "127.0.0.3"});
    sim({"--search", "127.0.0.7"});
    SearchResults res;
    // Eleven addresses are in range and two have a simulator; the silent ones must not keep the
    // end from coming.
    const BvNetSearchDevParam p = res.param("127.0.0.2", "127.0.0.12");
    BvNetSearchDevPoint2Point(&p);
    ASSERT_TRUE(res.waitEnd());
    auto ips = res.ips();
    std::sort(ips.begin(), ips.end());
    EXPECT_EQ(ips, (std::vector<std::string>{"127.0.0.3", "127.0.0.7"}));
}

TEST_F(LanSearch, RepliesWithAWrongSequenceOrFromAnotherAddressAreIgnored)
{
    DevSim& wrongSeq = sim({"--search", "127.0.0.3", "--search-fault", "wrong-seq"});
    DevSim& foreign = sim({"--search", "127.0.0.4", "--search-fault", "foreign"});
    SearchResults res;
    const BvNetSearchDevParam p = res.param("127.0.0.3", "127.0.0.4");
    BvNetSearchDevPoint2Point(&p);
    ASSERT_TRUE(res.waitEnd());
    EXPECT_TRUE(res.found.empty());
    // Both were asked, so the replies did come and were dropped.
    EXPECT_TRUE(wrongSeq.waitFor("lan-search", 1, 5000));
    EXPECT_TRUE(foreign.waitFor("lan-search", 1, 5000));
}

TEST_F(LanSearch, ARangeWithNothingToAskEndsBeforeTheCallReturns)
{
    const struct { const char* first; const char* last; } cases[] = {
        {"127.0.0.9", "127.0.0.3"},    // reversed
        {"127.0.0.x", "127.0.0.3"},    // not an address
        {"10.0.0.0", "10.1.0.0"},      // 65,537 addresses: refused
    };
    for (const auto& c : cases) {
        SearchResults res;
        const BvNetSearchDevParam p = res.param(c.first, c.last);
        BvNetSearchDevPoint2Point(&p);
        // Checked without waitEnd(): the end has to be reported inside the call, also because res
        // is gone after this pass of the loop.
        EXPECT_EQ(res.ends, 1) << c.first << " - " << c.last;
        EXPECT_TRUE(res.found.empty());
    }
}

TEST_F(LanSearch, EditionTypeSelectsTheMessageType)
{
    // Edition 9 gives 11 just as 0 does, while 11, 12 and -2 share 636; -1 has a type of its own
    // and is not treated like -2.
    const std::pair<int, uint16_t> table[] = {{-1, 631}, {0, 11}, {1, 618}, {3, 620}, {4, 623}, {6, 625},
                                              {7, 628}, {8, 630}, {9, 11}, {11, 636}, {12, 636}, {-2, 636}};
    for (const auto& [edition, main] : table)
        EXPECT_EQ(bvnet::SearchMainType(edition), main) << edition;
    // And the device is asked with it.
    DevSim& s = sim({"--search", "127.0.0.3"});
    SearchResults res;
    // Equal ends make a range of one address. The record is not const here because the edition is
    // set after param() has filled it.
    BvNetSearchDevParam p = res.param("127.0.0.3", "127.0.0.3");
    p.editionType = 11;
    BvNetSearchDevPoint2Point(&p);
    ASSERT_TRUE(res.waitEnd());
    EXPECT_EQ(res.found.size(), 1u);
    EXPECT_TRUE(s.waitFor("lan-search", 1, 5000, "main=636"));
}

TEST(LanSearchReply, BodyIsCheckedAgainstTheRequestAndPadded)
{
    bvnet::MsgHeadWrap head = bvnet::MakeHead(11, 0, 100, 77);
    // A 16-byte head and 100 body bytes, all 'A', so a copied byte can be told from a padded one.
    std::vector<uint8_t> dgram(16 + 100, 'A');
    std::memcpy(dgram.data(), &head, 16);
    SearchDevRsp r;
    ASSERT_TRUE(bvnet::ReadSearchReply(dgram.data(), dgram.size(), 11, 77, &r));
    // Index 99 is the last body byte and 100 the first one past it. r has no initialiser here, so
    // the zero is expected from the padding.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r)[99], 'A');
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r)[100], 0);
    // A head that claims more than the datagram holds gives what arrived.
    head.bodyLen = 5000;
    // The datagram holds its own copy of the head, so each change to head has to be copied in
    // again. Now 5000 bytes are claimed and 100 are there: byte 100 must still be zero.
    std::memcpy(dgram.data(), &head, 16);
    ASSERT_TRUE(bvnet::ReadSearchReply(dgram.data(), dgram.size(), 11, 77, &r));
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r)[100], 0);
    // The same datagram as above, asked for with another sequence and then with another main type:
    // each mismatch alone is enough to reject it.
    EXPECT_FALSE(bvnet::ReadSearchReply(dgram.data(), dgram.size(), 11, 78, &r));
    EXPECT_FALSE(bvnet::ReadSearchReply(dgram.data(), dgram.size(), 618, 77, &r));
    head.subType = 1;
    std::memcpy(dgram.data(), &head, 16);
    EXPECT_FALSE(bvnet::ReadSearchReply(dgram.data(), dgram.size(), 11, 77, &r));
    EXPECT_FALSE(bvnet::ReadSearchReply(dgram.data(), 15, 11, 77, &r));
}

// A change record for the simulator at 127.0.0.3 with its default credentials.
BvNetNewDevInfoExParam Change(const char* user, const char* password, bool p2p)
{
    BvNetNewDevInfoExParam c{};
    std::strcpy(c.key, "12");
    std::strncpy(c.user, user, sizeof c.user - 1);
    std::strncpy(c.password, password, sizeof c.password - 1);
    const uint8_t cur[4] = {127, 0, 0, 3}, neu[4] = {127, 0, 0, 33}, mask[4] = {255, 0, 0, 0};
    std::memcpy(c.currentIp, cur, 4);
    std::memcpy(c.newIp, neu, 4);
    std::memcpy(c.netmask, mask, 4);
    std::strcpy(c.mac, "00:1a:2b:00:00:03");
    c.mediaPort = 6036;
    c.webPort = 80;
    c.netMode = 2;
    c.fixed1 = 1;
    c.pointToPoint = p2p ? 1 : 0;
    return c;
}

TEST_F(LanSearch, PointToPointChangeIsConfirmedAndTheDeviceMoves)
{
    DevSim& s = sim({"--search", "127.0.0.3", "--user", "administrator", "--password", "a-long-password"});
    const BvNetNewDevInfoExParam c = Change("administrator", "a-long-password", true);
    EXPECT_EQ(BvNetSetNewDevInfoEx(&c), 1);
    EXPECT_TRUE(s.waitFor("lan-modify", 1, 5000, "form=new"));
    // Long credentials cannot travel in the legacy form: it is not sent.
    EXPECT_EQ(s.count("lan-modify", "form=legacy"), 0);
    EXPECT_TRUE(s.waitFor("lan-modify", 1, 5000, "new=127.0.0.33"));

    SearchResults res;
    // The old address is asked, yet the record names the new one: the reported address comes from
    // the reply's body, not from where the reply was sent.
    const BvNetSearchDevParam p = res.param("127.0.0.3", "127.0.0.3");
    BvNetSearchDevPoint2Point(&p);
    ASSERT_TRUE(res.waitEnd());
    EXPECT_EQ(res.ips(), std::vector<std::string>{"127.0.0.33"});
}

TEST_F(LanSearch, ShortCredentialsAlsoSendTheLegacyForm)
{
    DevSim& s = sim({"--search", "127.0.0.3"});   // admin / 123456
    const BvNetNewDevInfoExParam c = Change("admin", "123456", true);
    EXPECT_EQ(BvNetSetNewDevInfoEx(&c), 1);
    EXPECT_TRUE(s.waitFor("lan-modify", 1, 5000, "form=legacy"));
    EXPECT_TRUE(s.waitFor("lan-modify", 1, 5000, "form=new"));
}

TEST_F(LanSearch, ARefusedChangeGivesZero)
{
    sim({"--search", "127.0.0.3", "--modify-result", "5"});
    const BvNetNewDevInfoExParam c = Change("admin", "123456", true);
    // A refusal by the device and a null record both give 0, so the result alone does not tell
    // them apart.
    EXPECT_EQ(BvNetSetNewDevInfoEx(&c), 0);
    EXPECT_EQ(BvNetSetNewDevInfoEx(nullptr), 0);
}

// One Modify reaches the device once in each form it is sent in, whatever addresses this host
// has: in the namespace loopback holds 127.0.0.1 and 127.0.0.2, and each used to send it again.
TEST_F(LanSearch, AChangeReachesTheDeviceOnceInEachForm)
{
    // The legacy count follows from the length of the credentials alone; the way of sending does
    // not alter it.
    const struct { bool p2p; const char *user, *password; int legacy; } cases[] = {
        {false, "admin", "123456", 1},
        {false, "administrator", "a-long-password", 0},
        {true, "admin", "123456", 1},
        {true, "administrator", "a-long-password", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.p2p ? "to the device " : "broadcast ") + c.user);
        DevSim& s = sim({"--search", c.p2p ? "127.0.0.3" : "0.0.0.0", "--search-ip", "127.0.0.3", "--mac",
                         "00:1a:2b:00:00:03", "--user", c.user, "--password", c.password});
        const BvNetNewDevInfoExParam change = Change(c.user, c.password, c.p2p);
        EXPECT_EQ(BvNetSetNewDevInfoEx(&change), 1);
        // At most two messages are expected, so waiting for a third uses up the 500 ms; the result
        // is ignored on purpose and the exact counts follow.
        s.waitFor("lan-modify", 3, 500);  // any further copy has come by now
        EXPECT_EQ(s.count("lan-modify", "form=new"), 1) << s.lines().join('\n').toStdString();
        EXPECT_EQ(s.count("lan-modify", "form=legacy"), c.legacy);
        sims.clear();  // the next case's device alone answers
    }
}

TEST(LanChangeSources, OneAttemptPerInterfaceThatReachesANetwork)
{
    using bvnet::LocalAddress;
    const unsigned lo = IFF_UP | IFF_LOOPBACK, eth = IFF_UP | IFF_BROADCAST, tun = IFF_UP | IFF_POINTOPOINT;
    const LocalAddress lo1{"lo", lo, 0x7F000001}, lo2{"lo", lo, 0x7F000002}, eth1{"eth0", eth, 0xC0000202},
        eth2{"eth0", eth, 0x0A000005}, alias{"eth0:1", eth, 0x0A000006}, wlan{"wlan0", eth, 0xC0A80107},
        vpn{"tun0", tun, 0x0A080001};
    const struct { const char* name; std::vector<LocalAddress> up; bool broadcast; std::vector<uint32_t> sources; } cases[] = {
        {"loopback alone, two addresses", {lo1, lo2}, true, {0x7F000001}},
        {"a network beside loopback", {lo1, eth1}, true, {0xC0000202}},
        {"two addresses and a label of one interface", {lo1, eth1, eth2, alias}, true, {0xC0000202}},
        {"two networks", {lo1, eth1, wlan}, true, {0xC0000202, 0xC0A80107}},
        {"a link without broadcast", {lo1, vpn}, true, {0x7F000001}},
        {"nothing up", {}, true, {0}},
        {"to the device's address", {lo1, lo2, eth1, wlan}, false, {0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bvnet::ChangeSources(c.up, c.broadcast), c.sources) << c.name;
}

TEST_F(LanSearch, BroadcastChangeReachesTheDevice)
{
    DevSim& s = sim({"--search", "0.0.0.0", "--search-ip", "127.0.0.3", "--mac", "00:1a:2b:00:00:03"});
    const BvNetNewDevInfoExParam c = Change("admin", "123456", false);
    EXPECT_EQ(BvNetSetNewDevInfoEx(&c), 1);
    // Change() was given false, so pointToPoint is 0, and the simulator's line has to show that
    // value.
    EXPECT_TRUE(s.waitFor("lan-modify", 1, 5000, "p2p=0"));
}

}  // namespace
