// The device log page (160608): log records into "logArr" entries by their main type, replies
// whose count or size the body cannot hold, and the search end to end through the wrapper's
// parameter query against the simulator's log.
#include "common/TestSupport.h"
#include "SimPlainLogin.h"
#include "net/DevSim.h"

#include "sdkwrapper/brevanto/DeviceManager/Devlog.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"
#include "Common/JsonRead.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace devlog_test {

// A 64-byte record of main type `main` with `bytes` written at their offsets.
std::vector<uint8_t> Record(uint8_t main, std::initializer_list<std::pair<size_t, std::vector<uint8_t>>> bytes)
{
    // Starts as zeros, so each field a test does not set reads as 0 or as an empty text.
    std::vector<uint8_t> r(64, 0);
    r[9] = main;
    // Offset plus length of each piece must stay within the 64 bytes, as the copy goes straight
    // into the record.
    for (const auto& b : bytes)
        std::memcpy(r.data() + b.first, b.second.data(), b.second.size());
    return r;
}

// Builds a reply body: count and size as two 4-byte numbers, then the records. Both numbers are
// written as given and not derived from the records, which lets a test claim more than the body
// holds.
std::vector<uint8_t> Reply(int32_t count, int32_t size, const std::vector<std::vector<uint8_t>>& records)
{
    std::vector<uint8_t> out(8);
    std::memcpy(out.data(), &count, 4);
    std::memcpy(out.data() + 4, &size, 4);
    for (const auto& r : records)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}

TEST(DevlogEntry, DetailsFollowTheMainType)
{
    // An alarm of channel 7 with recording.
    const Json::Value alarm = Devlog::entry(Record(2, {{16, {7, 0, 0, 0}}, {20, {1}}}).data(), 64);
    EXPECT_EQ(alarm["LogInfo"]["ChnID"].asUInt(), 7u);
    EXPECT_EQ(alarm["LogInfo"]["Record"].asUInt(), 1u);
    // "MaxSize" is the text starting at the same byte 16 as the channel number, so channel 7 shows
    // up as the single character 7, ended by the zero after it.
    EXPECT_EQ(alarm["LogInfo"]["MaxSize"].asString(), "\x07");
    // A storage result of 0xFF is -1.
    EXPECT_EQ(Devlog::entry(Record(5, {{47, {0xFF}}}).data(), 64)["LogInfo"]["Result"].asInt(), -1);
    // A record entry with zero times.
    const Json::Value rec = Devlog::entry(Record(4, {}).data(), 64);
    EXPECT_EQ(rec["LogInfo"]["StartTime"].asString(), "0000-00-00 00:00:00");
    EXPECT_EQ(rec["LogInfo"]["EndTime"].asString(), "0000-00-00 00:00:00");
    // Main types from 7 on carry "MaxSize" alone.
    const Json::Value custom = Devlog::entry(Record(9, {{16, {'x', 'y'}}}).data(), 64);
    // Comparing the full list of names proves that no field of another main type slips in.
    EXPECT_EQ(custom["LogInfo"].getMemberNames(), std::vector<std::string>{"MaxSize"});
    EXPECT_EQ(custom["LogInfo"]["MaxSize"].asString(), "xy");
    // The last text field stops at the record's 64th byte even without a zero.
    std::vector<uint8_t> full = Record(6, {});
    // Fills bytes 48 to 63, the whole rest of the record, so reading one byte further would leave
    // the vector.
    std::memset(full.data() + 48, 'a', 16);
    EXPECT_EQ(Devlog::entry(full.data(), 64)["LogInfo"]["IPaddr"].asString(), std::string(16, 'a'));
    // Time, level and operation of the head; a short record reads as zero-padded.
    const std::vector<uint8_t> head = {0, 5, 4, 3, 2, 1, 0xEA, 0x07, 9, 3, 0, 0, 0x11, 0x00};
    // The head holds second, minute, hour, day and month in bytes 1 to 5 and the year in bytes 6
    // and 7, low byte first: EA 07 is 0x07EA, 2026. Level is byte 8, main type byte 9, and the
    // operation starts at byte 12. The 14 bytes end before the user name, which therefore reads as
    // empty.
    const Json::Value e = Devlog::entry(head.data(), head.size());
    EXPECT_EQ(e["time"].asString(), "2026-01-02 03:04:05");
    EXPECT_EQ(e["Level"].asUInt(), 9u);
    EXPECT_EQ(e["Operation"].asUInt(), 0x11u);
    EXPECT_EQ(e["LogInfo"]["UserName"].asString(), "");
}

struct ReplyCase
{
    const char* name;
    // What the head of the reply claims, which may contradict the records that follow.
    int32_t count, size;
    int records;        // 64-byte records in the body
    size_t expected;    // entries answered
};

class DevlogReply : public ::testing::TestWithParam<ReplyCase>
{
};

TEST_P(DevlogReply, OnlyWholeRecordsOfTheBodyAreRead)
{
    const ReplyCase c = GetParam();
    std::vector<std::vector<uint8_t>> recs(size_t(c.records), Record(2, {{16, {1}}}));
    const std::vector<uint8_t> body = Reply(c.count, c.size, recs);
    Devlog page;
    page.take_reply(body.data(), uint32_t(body.size()));
    Json::Value v;
    ASSERT_TRUE(bvcommon::json::parse(page.answer(), &v));
    // An answer without "logArr", such as the "null" of an empty list, also has size 0 here, so
    // the cases expecting no entries accept both forms.
    EXPECT_EQ(v["logArr"].size(), c.expected) << c.name;
}

// The size from the head sets the stride and the body sets the bound. Two 64-byte records are 128
// bytes: a count of 1000000 still gives 2 entries, and a size of 32 gives 128 / 32 = 4. A size of
// 1 << 30 does not fit once into 64 bytes, and a size of zero or below gives no entries.
INSTANTIATE_TEST_SUITE_P(Cases, DevlogReply,
                         ::testing::Values(ReplyCase {"two records", 2, 64, 2, 2},
                                           ReplyCase {"count beyond the body", 1000000, 64, 2, 2},
                                           ReplyCase {"size beyond the body", 1, 1 << 30, 1, 0},
                                           ReplyCase {"negative count", -1, 64, 1, 0},
                                           ReplyCase {"negative size", 1, -64, 1, 0},
                                           ReplyCase {"size zero", 5, 0, 1, 0},
                                           ReplyCase {"records of 32 bytes", 4, 32, 2, 4}),
                         [](const ::testing::TestParamInfo<ReplyCase>& i) {
                             // Replaces spaces only, so the case names must consist of letters,
                             // digits and spaces to be valid test names.
                             std::string n = i.param.name;
                             for (char& ch : n)
                                 if (ch == ' ')
                                     ch = '_';
                             return n;
                         });

// An empty list answers differently depending on what the page held before: "null" on a new page,
// but "{}" once a filled list has been cleared. The three replies must therefore go to the same
// page in this order.
TEST(DevlogAnswer, EmptyListAnswersTheClearedWorkValue)
{
    Devlog page;
    // The body does hold a record, but the count of 0 decides that none is read.
    const std::vector<uint8_t> empty = Reply(0, 64, {Record(2, {})});
    page.take_reply(empty.data(), uint32_t(empty.size()));
    EXPECT_EQ(page.answer(), "null\n");
    const std::vector<uint8_t> one = Reply(1, 64, {Record(2, {})});
    page.take_reply(one.data(), uint32_t(one.size()));
    EXPECT_EQ(page.answer().substr(0, 10), "{\"logArr\":");
    page.take_reply(empty.data(), uint32_t(empty.size()));
    EXPECT_EQ(page.answer(), "{}\n");
}

class SimDevlog : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }
    ~SimDevlog() override
    {
        // The device is null if the simulator did not start. Logout comes before destroy, and both
        // run while the members are still alive, so a late status callback can still write to
        // loggedIn.
        if (dev) {
            bv_device_logout(dev);
            bv_destroy_device(dev);
        }
    }
    bool login(const QStringList& args)
    {
        if (!sim.start(args))
            return false;
        dev = bv_create_device();
        json = sdkwtest::simLoginJson(sim);
        device_login_param p = sdkwtest::simLoginParam(dev, json);
        p.user = this;
        // The callback is a plain function pointer and its lambda captures nothing; the fixture
        // reaches it through p.user.
        p.status_callback = [](const char* text, void* user) {
            if (QJsonDocument::fromJson(text).object().value("status").toString() == "success")
                static_cast<SimDevlog*>(user)->loggedIn = true;
        };
        // A return of 0 only says that the login was started. Its success comes later through the
        // callback, so the wait is needed before a query is sent.
        return bv_device_login_ex(&p) == 0 && bvtest::waitUntil([&] { return loggedIn.load(); });
    }
    // Returns the answer text, or "result " and the code on failure, so one string covers both.
    // The failure text is not JSON: parsed as an answer it gives an empty array, which the size
    // checks catch.
    std::string query(int mainType)
    {
        const QJsonObject cond {{"year1", 2026}, {"month1", 3}, {"day1", 3}, {"year2", 2026}, {"month2", 3},
                                {"day2", 3},     {"hour2", 23}, {"minute2", 59}, {"second2", 59},
                                {"MainType", mainType}, {"SubType", 255}};
        // The condition travels as a JSON text inside the "data" string, not as a nested object.
        const QJsonObject env {{"message", Devlog::kPage}, {"type", 900},
                               {"data", QString::fromUtf8(QJsonDocument(cond).toJson(QJsonDocument::Compact))}};
        // Zero-filled, so the buffer reads as an empty text wherever nothing is written.
        std::vector<char> answer(65536, 0);
        const int r = bv_query_param(dev, QJsonDocument(env).toJson(QJsonDocument::Compact).constData(), answer.data(),
                                     int(answer.size()));
        return r == 0 ? std::string(answer.data()) : "result " + std::to_string(r);
    }

    bvtest::DevSim sim;
    void* dev = nullptr;
    std::string json;
    // Atomic because the status callback sets it while the test polls it.
    std::atomic<bool> loggedIn {false};
};

TEST_F(SimDevlog, ParameterQueryAnswersTheDevicesLog)
{
    ASSERT_TRUE(login({"--log-records", "--control"}));
    const QJsonArray all =
        QJsonDocument::fromJson(QByteArray::fromStdString(query(255))).object().value("logArr").toArray();
    // Stops the test here if entries are missing, since at() needs a valid index.
    ASSERT_EQ(all.size(), 2);
    const QJsonObject login = all.at(0).toObject();
    EXPECT_EQ(login.value("time").toString(), "2026-03-03 08:00:00");
    EXPECT_EQ(login.value("MainType").toInt(), 3);
    EXPECT_EQ(login.value("Operation").toInt(), 17);
    EXPECT_EQ(login.value("LogInfo").toObject().value("UserName").toString(), "admin");
    EXPECT_EQ(login.value("LogInfo").toObject().value("DstUser").toString(), "guest");
    EXPECT_EQ(login.value("LogInfo").toObject().value("IPaddr").toString(), "127.0.0.1");
    EXPECT_EQ(all.at(1).toObject().value("LogInfo").toObject().value("ChnID").toInt(), 7);
    // The condition reaches the device: alarms only.
    const QJsonArray alarms =
        QJsonDocument::fromJson(QByteArray::fromStdString(query(2))).object().value("logArr").toArray();
    ASSERT_EQ(alarms.size(), 1);
    // One entry alone could also come from filtering on the page; this checks that the main type
    // was part of the request the simulator received.
    EXPECT_TRUE(sim.waitFor("query-log", 1, 5000, "main=2"));
    // A refusal is the page's "err", which the query gives as -1.
    ASSERT_TRUE(sim.control("reply 50 main=328"));
    EXPECT_EQ(query(255), "result -1");
}

}  // namespace devlog_test
