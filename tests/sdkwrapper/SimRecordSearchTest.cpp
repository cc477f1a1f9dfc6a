// Record searches through the wrapper's plain functions against the simulator's recordings:
// month texts, day texts in both detail formats with the index the record store gives (the
// same over two searches, and equal to the hash of its key), and a refusal as one status text.
#include "common/TestSupport.h"
#include "SimPlainLogin.h"
#include "net/DevSim.h"

#include "sdkwrapper/brevanto/DeviceManager/record_info.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Texts of one search; a null text is recorded as "END".
struct Texts
{
    // Guards `all`: the callback may append on one thread while a test polls or copies on another.
    std::mutex m;
    std::vector<std::string> all;

    // `user` must point to a Texts that stays alive until its search is stopped or its device
    // destroyed, since each call writes into it.
    static void callback(const char* text, void* user)
    {
        auto* self = static_cast<Texts*>(user);
        std::lock_guard<std::mutex> lock(self->m);
        self->all.emplace_back(text ? text : "END");
    }
    // Compares only the newest text, and exactly, so it suits a text that nothing follows. One
    // that is overtaken between two polls is missed.
    bool waitFor(const std::string& last, int ms = 20000)
    {
        return bvtest::waitUntil([&] {
            std::lock_guard<std::mutex> lock(m);
            return !all.empty() && all.back() == last;
        }, ms);
    }
    // Returns a copy and leaves `all` as it is, so repeated calls see the earlier texts again.
    std::vector<std::string> take()
    {
        std::lock_guard<std::mutex> lock(m);
        return all;
    }
};

// Text that is not a JSON object, such as "END", gives an empty object, whose values then read as
// 0 or an empty string.
QJsonObject Obj(const std::string& text) { return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object(); }

// The index the store must give channel 1's first recording of 2026-03-03 (08:00:10-08:01:10,
// schedule type, the simulator's size at 256 kbit/s): the hash of the 28-byte record, the
// device's address text, the channel and the port.
uint32_t ExpectedIndex(int port)
{
    RecordDetailRsp r {};
    r.length = 28;
    r.start = BvNetDateTime {2026, 3, 3, 8, 0, 10, 0};
    r.end = BvNetDateTime {2026, 3, 3, 8, 1, 10, 0};
    r.recordType = 1;
    // 60 s at 256 kbit/s, with 125 bytes to the kilobit: 1,920,000 bytes.
    r.fileSize = 60 * 256 * 125;
    // Layout: record in bytes 0-27, address text from 28, channel at 92, port at 96. All 100 bytes
    // are hashed, so the unused ones after the address must be zero.
    uint8_t key[100] = {};
    std::memcpy(key, &r, 28);
    std::memcpy(key + 28, "127.0.0.1", 9);
    const uint32_t channel = 1, p = uint32_t(port);
    std::memcpy(key + 92, &channel, 4);
    std::memcpy(key + 96, &p, 4);
    return murmur3_32(key, sizeof key, kRecordIndexSeed);
}

class SimRecordSearch : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }

    // Starts the simulator, logs a new device in and returns true only once a "success" status has
    // arrived. `extra` adds simulator options to the default four channels and two recording
    // dates.
    bool login(const QStringList& extra = {})
    {
        QStringList args{"--channels", "4", "--record-dates", "2026-03-03,2026-03-17"};
        args << extra;
        if (!sim.start(args))
            return false;
        dev = bv_create_device();
        json = sdkwtest::simLoginJson(sim);
        device_login_param p = sdkwtest::simLoginParam(dev, json);
        // The status texts go to a fixture member, not a local, because they can still arrive
        // after this method has returned.
        p.user = &login_;
        p.status_callback = &Texts::callback;
        if (bv_device_login_ex(&p) != 0)
            return false;
        // Looks through every text so far, not just the last, so a status that follows "success"
        // does not hide it.
        return bvtest::waitUntil([&] {
            for (const std::string& t : login_.take())
                if (Obj(t).value("status").toString() == "success")
                    return true;
            return false;
        }, 15000);
    }
    // GoogleTest runs this before the fixture's members are destroyed, so the device goes while
    // `login_` and `sim` still exist. `dev` is null when the simulator did not start.
    void TearDown() override
    {
        if (dev)
            bv_destroy_device(dev);
    }

    bvtest::DevSim sim;
    void* dev = nullptr;
    std::string json;
    Texts login_;
};

TEST_F(SimRecordSearch, MonthGivesItsDaysAndIgnoresChannelsOutOfRange)
{
    ASSERT_TRUE(login());
    Texts t;
    // With four channels, 300 is out of range. The request must still succeed with the two that
    // remain, which the simulator's count below confirms.
    void* s = bv_search_record_by_month(dev, R"({"time": "2026-3", "channel": "0 2 300"})", &Texts::callback, &t);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(t.waitFor("END"));
    EXPECT_EQ(bv_stop_search_record(s), 0);
    const std::vector<std::string> all = t.take();
    // Two days and the closing "END".
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(Obj(all[0]).value("day").toInt(), 3);
    EXPECT_EQ(Obj(all[1]).value("day").toInt(), 17);
    EXPECT_EQ(sim.count("record-month", "channels=2"), 1);

    Texts bad;
    EXPECT_EQ(bv_search_record_by_month(dev, R"({"time": "2026-13"})", &Texts::callback, &bad), nullptr);
    EXPECT_EQ(bv_search_record_by_month(dev, "not json", &Texts::callback, &bad), nullptr);
    EXPECT_EQ(bv_stop_search_record(s), BV_ERR_NO_SESSION);  // already stopped
}

TEST_F(SimRecordSearch, DayTextsCarryStableIndexesInBothFormats)
{
    ASSERT_TRUE(login());
    const char* request = R"({"channel": 1, "begin time": "2026-3-3 0:0:0", "end time": "2026-3-3 23:59:59",)"
                          R"( "record type": 4294967295})";
    std::vector<std::vector<std::string>> runs;
    // Each run has its own Texts, so the search must be stopped before the loop body ends and `t`
    // is destroyed.
    for (int i = 0; i < 2; ++i) {
        Texts t;
        void* s = bv_search_record_by_day(dev, request, &Texts::callback, &t);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(t.waitFor("END"));
        bv_stop_search_record(s);
        runs.push_back(t.take());
    }
    // Three recordings and "END".
    ASSERT_EQ(runs[0].size(), 4u);
    EXPECT_EQ(runs[0], runs[1]);
    const QJsonObject first = Obj(runs[0][0]);
    EXPECT_EQ(first.value("time").toString(), "2026-03-03 08:00:10 - 2026-03-03 08:01:10");
    EXPECT_EQ(first.value("type").toInt(), 1);
    EXPECT_EQ(first.value("size").toInt(), 60 * 256 * 125);
    EXPECT_FALSE(first.contains("record id"));
    // Read as a double because an index can exceed the int range, where toInt() would fall back to
    // 0.
    EXPECT_EQ(uint32_t(first.value("index").toDouble()), ExpectedIndex(sim.port()));
    EXPECT_NE(Obj(runs[0][1]).value("index"), first.value("index"));

    // A non-zero count asks for the new format: record ids, and indexes of the 48-byte key.
    Texts t;
    // Cuts the request's closing brace and appends the count with a new one, so `request` must end
    // in "}".
    const std::string withCount = std::string(request).substr(0, std::strlen(request) - 1) + R"(, "count": 1})";
    void* s = bv_search_record_by_day(dev, withCount.c_str(), &Texts::callback, &t);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(t.waitFor("END"));
    bv_stop_search_record(s);
    const std::vector<std::string> all = t.take();
    ASSERT_EQ(all.size(), 4u);
    const QJsonObject n = Obj(all[0]);
    EXPECT_EQ(n.value("record id").toInt(), 10001);
    EXPECT_EQ(n.value("disk event id").toInt(), 7);
    EXPECT_EQ(n.value("time").toString(), first.value("time").toString());
    // It is the same recording, but the key differs by format, so an index from one format cannot
    // be looked up among those of the other.
    EXPECT_NE(n.value("index"), first.value("index"));
}

TEST_F(SimRecordSearch, RefusalIsOneStatusText)
{
    ASSERT_TRUE(login({"--record-refuse"}));
    Texts month, day;
    void* s1 = bv_search_record_by_month(dev, R"({"time": "2026-3"})", &Texts::callback, &month);
    void* s2 = bv_search_record_by_day(dev, R"({"channel": 0, "begin time": "2026-3-3 0:0:0", "end time": "2026-3-3 23:59:59"})",
                                       &Texts::callback, &day);
    // The refusal comes through the callback, not the return value: both calls still give a handle
    // that has to be stopped.
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    const std::string status = R"({"status":"no authority"})";
    ASSERT_TRUE(month.waitFor(status));
    ASSERT_TRUE(day.waitFor(status));
    bv_stop_search_record(s1);
    bv_stop_search_record(s2);
    // Comparing the whole list also proves that no "END" follows the refusal.
    EXPECT_EQ(month.take(), std::vector<std::string>{status});
    EXPECT_EQ(day.take(), std::vector<std::string>{status});
}

// The command-line tool prints the same days and recordings.
TEST(SimRecordSearchTool, RecordsCommandPrintsDaysAndRecordings)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "4", "--record-dates", "2026-03-03,2026-03-17"}));
    // Runs the tool and returns its output lines without the log, login and separator ones. It
    // uses EXPECT because an ASSERT cannot return from a lambda that yields a value.
    const auto run = [&](const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(bvtest::toolsDir() + "/bv-devctl", QStringList{"records", "--port", QString::number(sim.port())} + args);
        p.waitForFinished(bvtest::scaledMs(30000));
        EXPECT_EQ(p.exitCode(), 0);
        QStringList lines;
        for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
            if (!l.startsWith("log:") && !l.startsWith("login:") && !l.startsWith("=") && !l.isEmpty())
                lines << QString::fromUtf8(l);
        return lines;
    };
    // The expected list is in parentheses because the preprocessor would split the macro's
    // arguments at commas inside bare braces.
    EXPECT_EQ(run({"--month", "2026-3"}), (QStringList{"day 3", "day 17", "end"}));
    const QStringList day = run({"--day", "2026-3-3", "--channel", "2", "--new"});
    ASSERT_EQ(day.size(), 4);
    EXPECT_TRUE(day[0].startsWith("record {"));
    // Channel 2's first recording starts ten seconds after channel 1's 08:00:10, and its ids start
    // at 20001 instead of 10001.
    EXPECT_TRUE(day[0].contains("\"time\":\"2026-03-03 08:00:20 - 2026-03-03 08:01:20\""));
    EXPECT_TRUE(day[0].contains("\"record id\":20001"));
    EXPECT_EQ(day[3], "end");
}

// MurmurHash3 x86 32-bit reference vectors.
TEST(RecordIndex, MurmurHashReferenceVectors)
{
    struct Case {
        const char* key;
        // Given explicitly because a key may contain zero bytes, where strlen would stop early.
        size_t length;
        uint32_t seed, hash;
    };
    // The hash reads four-byte blocks and then a tail. Lengths 1 to 3 are tail only, 4 is one
    // block, 13 is three blocks and one byte, and 43 is ten blocks and three bytes.
    const Case cases[] = {
        {"", 0, 0, 0},
        {"", 0, 1, 0x514E28B7},
        {"", 0, 0xFFFFFFFF, 0x81F16F39},
        {"\0\0\0\0", 4, 0, 0x2362F9DE},
        {"aaaa", 4, 0x9747B28C, 0x5A97808A},
        {"aaa", 3, 0x9747B28C, 0x283E0130},
        {"aa", 2, 0x9747B28C, 0x5D211726},
        {"a", 1, 0x9747B28C, 0x7FA09EA6},
        {"Hello, world!", 13, 0x9747B28C, 0x24884CBA},
        {"The quick brown fox jumps over the lazy dog", 43, 0x9747B28C, 0x2FA826CD},
    };
    for (const Case& c : cases)
        EXPECT_EQ(murmur3_32(c.key, c.length, c.seed), c.hash) << c.key << " seed " << c.seed;
    EXPECT_EQ(kRecordIndexSeed, 0x6D467642u);  // "BvFm" little-endian
}

}  // namespace
