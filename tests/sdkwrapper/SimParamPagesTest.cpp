// The descriptor pages end to end against the device simulator: each page queried through
// bv_query_param and its answer saved back unchanged through bv_set_param makes the simulator
// store the very bytes it served (its digests per record); saves without a query of the same
// device send nothing; a logout drops what the pages held.
#include "EventSink.h"
#include "common/TestSupport.h"
#include "SimPageCalls.h"
#include "net/DevSim.h"

#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/CParamBase.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"
#include "Common/JsonRead.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <string>
#include <vector>

using bvtest::DevSim;

namespace {

using Device = sdkwtest::PlainDevice;
using sdkwtest::envelope;
using sdkwtest::lastRecords;
using sdkwtest::query;

// One round trip through a page. queryType and saveType become the "type" of the two envelopes:
// 1000 and 2000 in the whole-page rows, the same zero-based channel number on both sides in the
// one-channel rows.
struct PageRow
{
    // Also becomes the suffix of the test's name, so it must be unique among the rows and made of
    // letters, digits and underscores, as gtest demands.
    const char* name;
    int page;
    int queryType;
    // Text for the "data" member of the query envelope; envelope() leaves the member out when the
    // text is empty.
    const char* data;
    int saveType;
    std::vector<int> codes;  // the parameter codes queried and set
    // Simulator options added after "--channels 4", for a row that needs a device with other
    // record sizes.
    QStringList args;
};

class SimParamPages : public ::testing::TestWithParam<PageRow>
{
};

// The comparison is made on the digests the simulator prints, not on the JSON alone: a byte the
// JSON does not show would be lost without a trace in the answer, but it changes the digest of its
// record.
TEST_P(SimParamPages, SavingTheAnswerBackStoresTheBytesServed)
{
    const PageRow& row = GetParam();
    DevSim sim;
    ASSERT_TRUE(sim.start(QStringList{"--channels", "4"} + row.args));
    Device d;
    ASSERT_TRUE(d.login(sim));

    std::string answer;
    ASSERT_EQ(query(d.dev, row.page, row.queryType, &answer, row.data), 0) << row.name;
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(answer.back(), '\n') << "FastWriter text ends with a line feed";
    // Counted before the save, so that the wait below is for new sets. The Identity row has codes
    // 502 and 803 and therefore waits for setsBefore + 2.
    const int setsBefore = sim.count("param-set");
    ASSERT_EQ(bv_set_param(d.dev, envelope(row.page, row.saveType).c_str(), answer.c_str()), 0) << row.name;
    ASSERT_TRUE(sim.waitFor("param-set", setsBefore + int(row.codes.size()), 10000));
    for (int code : row.codes) {
        // lastRecords() keeps the last matching line, so this has to be read before the second
        // query below adds a newer one. It gives an empty text when no line matches; without the
        // check that follows, two missing lines would compare as equal.
        const QString served = lastRecords(sim, "param-query", code, "main=211");
        EXPECT_FALSE(served.isEmpty()) << code;
        EXPECT_EQ(lastRecords(sim, "param-set", code), served) << row.name << " code " << code;
    }
    // The next query serves what was set: the same answer.
    std::string again;
    ASSERT_EQ(query(d.dev, row.page, row.queryType, &again, row.data), 0);
    EXPECT_EQ(again, answer);
}

// ShorterClockRecord repeats the clock page with the simulator's record size for code 524 set to
// 100, so the save has to keep to the size received. The one-channel rows use type 2, the third
// channel of the four.
INSTANTIATE_TEST_SUITE_P(
    Pages, SimParamPages,
    ::testing::Values(PageRow{"Clock", 524, 1000, "", 2000, {524}, {}},
                      PageRow{"ShorterClockRecord", 524, 1000, "", 2000, {524}, {"--param-size", "524=100"}},
                      PageRow{"ChannelNames", 573, 1000, "", 2000, {573}, {}},
                      PageRow{"Identity", 502, 900, R"({"bQuerySecondParam":true})", 2000, {502, 803}, {}},
                      PageRow{"Colour", 508, 1000, "", 2000, {508}, {}},
                      PageRow{"Focus", 714, 1000, "", 2000, {714}, {}},
                      PageRow{"ColourOneChannel", 508, 2, "", 2, {508}, {}},
                      PageRow{"FocusOneChannel", 714, 2, "", 2, {714}, {}},
                      PageRow{"LiveControlsOneChannel", 715, 2, "", 2, {715}, {}}),
    [](const ::testing::TestParamInfo<PageRow>& i) { return std::string(i.param.name); });

// The records behind a save belong to the device that queried them. Two simulators with different
// channel counts show that neither a query nor a save of one device reaches what the other holds.
TEST(SimParamPagesHeld, SavesWithoutAQueryOfTheSameDeviceSendNothingAndLogoutDropsTheRecords)
{
    DevSim a;
    DevSim b;
    ASSERT_TRUE(a.start({"--channels", "4"}));
    ASSERT_TRUE(b.start({"--channels", "2"}));
    Device da;
    Device db;
    ASSERT_TRUE(da.login(a));
    ASSERT_TRUE(db.login(b));

    std::string answerA;
    std::string answerB;
    // B's query comes between A's query and A's save: A still gets its own records.
    ASSERT_EQ(query(da.dev, 573, 1000, &answerA), 0);
    // The text itself is a good answer, only from the other device: the refusal comes from B
    // having no records to write it over.
    EXPECT_EQ(bv_set_param(db.dev, envelope(573, 2000).c_str(), answerA.c_str()), -1) << "B holds nothing yet";
    ASSERT_EQ(query(db.dev, 573, 1000, &answerB), 0);
    ASSERT_EQ(bv_set_param(da.dev, envelope(573, 2000).c_str(), answerA.c_str()), 0);
    ASSERT_TRUE(a.waitFor("param-set", 1, 10000));
    EXPECT_EQ(lastRecords(a, "param-set", 573), lastRecords(a, "param-query", 573, "main=211"));
    // B now holds records of its own, so this refusal has another cause than the one above: the
    // answer has four elements and B has two channels.
    EXPECT_EQ(bv_set_param(db.dev, envelope(573, 2000).c_str(), answerA.c_str()), -1)
        << "four channels do not fit B's two records";
    EXPECT_EQ(b.count("param-set"), 0);

    EXPECT_EQ(query(da.dev, 12345, 1000, &answerB), -11) << "an id without a page";
    // Page 714 has not been queried on this device at all, so a save with the channel number 2 as
    // its type has no record to start from.
    EXPECT_EQ(bv_set_param(da.dev, envelope(714, 2).c_str(), R"({"AFMode":1})"), -1) << "no single-channel query of 2";

    std::string clock;
    ASSERT_EQ(query(da.dev, 524, 1000, &clock), 0);
    bv_device_logout(da.dev);
    // login() keeps the device handle and logs the same one in again. The save below therefore
    // fails because the logout emptied the pages, not because the handle is a new one.
    ASSERT_TRUE(da.login(a));
    EXPECT_EQ(bv_set_param(da.dev, envelope(524, 2000).c_str(), clock.c_str()), -1) << "dropped at logout";
    EXPECT_EQ(a.count("param-set", "code=524"), 0);
}

}  // namespace

namespace {

// The accounts page against the simulator's user list.
class SimUserPage : public ::testing::Test
{
protected:
    // A fatal failure in here makes gtest skip the test body, so the tests can count on a running
    // simulator and a logged-in device.
    void SetUp() override
    {
        ASSERT_TRUE(sim.start({"--user-list", "32"}));
        ASSERT_TRUE(d.login(sim));
    }
    int save(const Json::Value& root)
    {
        return bv_set_param(d.dev, envelope(505, 2000).c_str(), Json::FastWriter().write(root).c_str());
    }
    // Declared before the device so that it is destroyed after it: the device's destructor logs
    // out while the simulator still exists.
    DevSim sim;
    Device d;
};

// Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. A text
// that does not parse fails the test, but the caller still goes on with v.
Json::Value parsedAnswer(const std::string& text)
{
    Json::Value v;
    EXPECT_TRUE(bvcommon::json::parse(text, &v)) << text;
    return v;
}

TEST_F(SimUserPage, SavingTheAnswerBackKeepsEveryAccountByte)
{
    std::string answer;
    ASSERT_EQ(query(d.dev, 505, 1000, &answer), 0);
    ASSERT_EQ(bv_set_param(d.dev, envelope(505, 2000).c_str(), answer.c_str()), 0);
    // changed=0 is what a save with untouched passwords prints; the password change further down
    // prints changed=1 for the same two users.
    EXPECT_TRUE(sim.waitFor("user-list", 1, 10000, "step=set result=0 users=2 changed=0 kept=1"));
}

TEST_F(SimUserPage, MaskedAnswersHideThePasswordsAndTheirSaveKeepsThem)
{
    std::string answer;
    // Type 900 with a client number in the data asks for the masked form of the answer.
    ASSERT_EQ(query(d.dev, 505, 900, &answer, R"({"nClient":165})"), 0);
    EXPECT_EQ(answer.find("123456"), std::string::npos) << "the login password is never answered";
    Json::Value a = parsedAnswer(answer);
    EXPECT_EQ(a[0]["c32Password"].asString(), "*************");
    EXPECT_EQ(a[0]["IsHavePsw"].asInt(), 1);
    // A later plain query still masks: the mode stays with the device's held state.
    ASSERT_EQ(query(d.dev, 505, 1000, &answer), 0);
    a = parsedAnswer(answer);
    EXPECT_EQ(a[0]["Password"].asString(), "********");
    // The masks go back as the password texts. The changed=0 expected below shows that they are
    // taken as "keep the held password" and are not stored as new passwords.
    ASSERT_EQ(save(a), 0);
    EXPECT_TRUE(sim.waitFor("user-list", 1, 10000, "step=set result=0 users=2 changed=0 kept=1"));
}

TEST_F(SimUserPage, SameOrWrongPasswordsAreRefusedBeforeAnythingIsSent)
{
    std::string answer;
    ASSERT_EQ(query(d.dev, 505, 1000, &answer), 0);
    // Parsed afresh before each case, so that an edit which was refused does not carry over and
    // cause the next refusal.
    Json::Value a = parsedAnswer(answer);
    // The flag sits on the first element while the new password is on the second: the comparison
    // runs across accounts, and "123456" equals the administrator's held password.
    a[0]["needCheckPswSame"] = 1;
    a[1]["bChangedPsw"] = 1;
    a[1]["c32Password"] = "123456";  // the administrator's, still stored
    EXPECT_EQ(save(a), -1) << "21";
    a = parsedAnswer(answer);
    a[0]["CheckCurPsw"] = "not-the-login";
    EXPECT_EQ(save(a), -1) << "22";
    a = parsedAnswer(answer);
    a[1]["UserName"] = 5;
    EXPECT_EQ(save(a), -1) << "a number where a text is read";
    a = parsedAnswer(answer);
    // The answer has two accounts, so this makes three.
    a.append(a[1]);
    EXPECT_EQ(save(a), -1) << "one account more than the device keeps";
    // Counted after the four refused saves and before the accepted one, so a set sent by one of
    // the refusals would show here.
    EXPECT_EQ(sim.count("user-list", "step=set"), 0);
    a = parsedAnswer(answer);
    a[0]["CheckCurPsw"] = "123456";
    a[0]["UserSetRight"] = 0;  // the administrator's rights stay the device's
    EXPECT_EQ(save(a), 0);
    EXPECT_TRUE(sim.waitFor("user-list", 1, 10000, "step=set result=0 users=2 changed=0 kept=1"));
}

TEST_F(SimUserPage, ModifyPasswordChangesTheAdministratorsPasswordsOnly)
{
    // Type 800 takes the bare new password as the text, not a JSON array as type 2000 does.
    ASSERT_EQ(bv_set_param(d.dev, envelope(505, 800).c_str(), "newpassword1"), 0);
    EXPECT_TRUE(sim.waitFor("user-list", 1, 10000, "step=set result=0 users=2 changed=1 kept=1"));
}

// A new password must not stay in the held accounts when the device turns it down. Otherwise the
// next save, which fills in what its JSON leaves out from the held accounts, would send it after
// all.
TEST(SimUserPageRefused, APasswordChangeTheDeviceRefusedIsNotSentWithTheNextSave)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--user-list", "32", "--control"}));
    Device d;
    ASSERT_TRUE(d.login(sim));
    // Makes the simulator answer the next request of main code 216 with 50, which reaches the
    // caller as -18. It covers one request: the save further down succeeds without another control
    // command.
    ASSERT_TRUE(sim.control("reply 50 main=216"));
    EXPECT_EQ(bv_set_param(d.dev, envelope(505, 800).c_str(), "newpassword1"), -18);
    ASSERT_TRUE(sim.waitFor("user-list", 1, 10000, "step=set result=50"));
    // An element without passwords keeps the administrator's as held: the device's, not the refused ones.
    EXPECT_EQ(bv_set_param(d.dev, envelope(505, 2000).c_str(), R"([{"HaveUser":1}])"), 0);
    // The array had one element, yet two users are set: the account it does not mention is sent as
    // held. changed=0 shows that "newpassword1" is not among what was sent.
    EXPECT_TRUE(sim.waitFor("user-list", 1, 10000, "step=set result=0 users=2 changed=0 kept=1"));
}

}  // namespace

namespace {

// The first query succeeds and fills the page, so the refused one has to clear records that were
// good a moment before. If it left them, the save would go out with data the device no longer
// vouched for.
TEST(SimParamPagesHeld, ARefusedQueryLeavesNothingToSave)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2", "--control"}));
    Device d;
    ASSERT_TRUE(d.login(sim));
    for (int page : {524, 573}) {
        SCOPED_TRACE(page);
        std::string answer;
        std::string refused;
        ASSERT_EQ(query(d.dev, page, 1000, &answer), 0);
        ASSERT_TRUE(sim.control("reply 50 main=211"));
        EXPECT_EQ(query(d.dev, page, 1000, &refused), -18);
        // The text is the good answer from before the refusal, so the -1 comes from the missing
        // records and not from the JSON.
        EXPECT_EQ(bv_set_param(d.dev, envelope(page, 2000).c_str(), answer.c_str()), -1);
        // The space after the number ends it, so a longer code beginning with the same digits does
        // not match.
        EXPECT_EQ(sim.count("param-set", QString("code=%1 ").arg(page)), 0);
    }
}

}  // namespace

// A single-channel query of the channel display page answers that channel's object and puts
// the record received over the held slots its channel mask names; a mask of the form for
// channels from 32 up names that channel alone. A save of empty elements keeps each held
// record's unwritten bytes (the mask among them), so the records set show what was held.
TEST(SimChannelDisplay, ASingleChannelQueryReplacesTheSlotsItsRecordNames)
{
    DevSim sim;
    // Channel 3's record names channels 3 and 4.
    ASSERT_TRUE(sim.start({"--channels", "34", "--param-mask", "573:3=0x18"}));
    Device d;
    ASSERT_TRUE(d.login(sim));
    std::string answer;
    // Fills the 34 slots first, so that the single-channel queries below have held records to
    // replace. The mask 0x18 given to channel 3 is 8 + 16, bits 3 and 4 counted from zero.
    ASSERT_EQ(query(d.dev, 573, 1000, &answer), 0);
    ASSERT_EQ(parsedAnswer(answer).size(), 34u);
    // Channel 3 lies within the 32 bits of a plain mask, channel 33 beyond them, so both forms of
    // the mask are read.
    for (int channel : {3, 33}) {
        SCOPED_TRACE(channel);
        std::string one;
        ASSERT_EQ(query(d.dev, 573, channel, &one), 0);
        const Json::Value o = parsedAnswer(one);
        ASSERT_TRUE(o.isObject()) << "one object, not an array";
        // "ch" counts from zero and the name from one: channel 3 answers "CH4" and channel 33
        // answers "CH34".
        EXPECT_EQ(o["ch"].asInt(), channel);
        EXPECT_EQ(o["ChnName"].asString(), "CH" + std::to_string(channel + 1));
    }
    // One empty object per channel: a field that is not named keeps its held bytes, so the digests
    // of the set describe the slots as the queries left them.
    Json::Value empty(Json::arrayValue);
    for (int i = 0; i < 34; ++i)
        empty.append(Json::Value(Json::objectValue));
    ASSERT_EQ(bv_set_param(d.dev, envelope(573, 2000).c_str(), Json::FastWriter().write(empty).c_str()), 0);
    ASSERT_TRUE(sim.waitFor("param-set", 1, 10000));
    // The head's digest first, then one per channel record.
    const QStringList set = lastRecords(sim, "param-set", 573).split(',').mid(1);
    // 34 channel digests remain once the head's digest is taken off the front.
    ASSERT_EQ(set.size(), 34);
    EXPECT_EQ(set.at(4), set.at(3)) << "slot 4 holds channel 3's record";
    EXPECT_NE(set.at(2), set.at(3));
    // Slot 4 is left out because it was compared with slot 3 above, and slot 3 is compared here.
    for (int i = 0; i < 33; ++i) {
        if (i != 4) {
            EXPECT_NE(set.at(i), set.at(33)) << "channel 33's record stays in its slot, not " << i;
        }
    }
    // 34 slots with slots 3 and 4 alike give 33 different digests; another slot overwritten by
    // mistake would lower the number.
    EXPECT_EQ(QSet<QString>(set.begin(), set.end()).size(), 33) << "every other slot keeps its own record";
}

// The option values differ from one another, so a field read from the wrong place in the login
// block is unlikely to pass unnoticed.
TEST(SimParamPagesLogin, ThePagesLoginReaderTakesTheFieldsAsTheDeviceSentThem)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--video-format", "1", "--alarm-out-num", "4", "--ui-type", "52", "--page-control",
                           "0x80000001", "--analog", "3"}));
    Device d;
    ASSERT_TRUE(d.login(sim));
    // Turns the handle of the C interface back into the device object, to reach the connection's
    // login block.
    CBvDevice* device = CBvDevice::get_device(d.dev);
    ASSERT_NE(device, nullptr);
    const auto info = device->conn().device_info();
    // The reader works on the raw bytes and their length. info has to stay alive while its data()
    // is in use.
    const LoginFields f = login_fields(info.data(), info.size());
    EXPECT_EQ(f.videoFormat, 1);
    EXPECT_EQ(f.alarmOutNum, 4);
    EXPECT_EQ(f.uiType, 52) << "raw, not the login reply's 50";
    // The top bit is set, so the value must stay unsigned on its way out of the block.
    EXPECT_EQ(f.pageControl, 0x80000001u);
    EXPECT_EQ(f.analogChNum, 3);
    // A block shorter than the fields reads zeros past its end.
    const LoginFields cut = login_fields(info.data(), 0xA8);
    // 0xA8 is 168 bytes: the video format lies inside them, the other two fields checked lie
    // beyond. Those two read 4 and 0x80000001 from the full block above, so the zeros come from
    // the cut alone.
    EXPECT_EQ(cut.videoFormat, 1);
    EXPECT_EQ(cut.alarmOutNum, 0);
    EXPECT_EQ(cut.pageControl, 0u);
}

// Runs the command line tool as a process of its own against the simulator and reads its report,
// one line per page.
TEST(SimParamPagesDevCtl, PagesSavesEveryPageBackAndFindsEachAnswerIdentical)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "4", "--user-list", "32"}));
    QProcess p;
    // Error output joins the normal output, so a failure message shows what the tool complained
    // about.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(bvtest::toolsDir() + "/bv-devctl", {"pages", "--port", QString::number(sim.port())});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray out;
    // Reads while it waits: a child whose output nobody takes can block on a full pipe and would
    // then not finish within the minute.
    ASSERT_TRUE(bvtest::waitUntil([&] {
        p.waitForReadyRead(20);
        out += p.readAll();
        return p.state() == QProcess::NotRunning;
    }, 60000));
    // Takes what arrived between the last read and the end of the process.
    out += p.readAll();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    for (const char* page : {"502 CSysInfBase", "505 SysParamUSer", "508 VideoSet", "524 SysParamDst", "573 ChLive",
                             "714 UserAF", "715 LiveParam"})
        EXPECT_TRUE(out.contains(QByteArray(page) + ": identical")) << page << "\n" << out.toStdString();
    // These texts run to the line feed, so a page that reports losses matches only if exactly
    // those losses are listed, as for 827.
    for (const char* line : {"511 NetBase: identical\n", "520 RecPlan: identical\n", "160825 RecPlanIPC: identical\n",
                             "827 SXHTTPS: identical but for its losses FileSize Filebuff\n",
                             "516 AlarmMotion: identical\n", "522 IntelligentPlan: identical\n",
                             "711 FishEye: identical\n", "814 AlarmPtz: identical\n", "866 FtpPlan: identical\n",
                             "868 PtzSchedule: identical\n", "872 NetVPN: identical\n"})
        EXPECT_TRUE(out.contains(line)) << line << out.toStdString();
}

// ---- PTZ schedule, FTP plan, VPN and the configuration backup ----

namespace {

Json::Value parsed(const std::string& text)
{
    Json::Value v;
    EXPECT_TRUE(bvcommon::json::parse(text, &v)) << text;
    return v;
}

// FastWriter ends the text with a line feed, the same form in which the pages answer.
std::string compact(const Json::Value& v) { return Json::FastWriter().write(v); }

// The "sha1=" of the simulator's last EVENT line of that name.
QString lastSha1(DevSim& sim, const QString& name)
{
    // Stays empty when no line matches. The space after the name in the search text keeps a longer
    // event name from matching.
    QString sha;
    for (const QString& l : sim.lines())
        if (l.startsWith("EVENT " + name + " "))
            for (const QString& kv : l.split(' '))
                if (kv.startsWith("sha1="))
                    sha = kv.mid(5);
    return sha;
}

}  // namespace

// Both pages keep one record per channel. The number of records sent follows from the query, not
// from the length of the JSON array that is saved.
TEST(SimPlanPages, SavesWriteOnlyTheRecordsOfTheQueryAndRefusedDefaultsReadAsNoChannels)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "4", "--control"}));
    Device d;
    ASSERT_TRUE(d.login(sim));
    for (int page : {868, 866}) {
        SCOPED_TRACE(page);
        const QString code = QString(" code=%1 ").arg(page);
        // Picks the sets that carry four records of the page's size, 1560 bytes for page 868 and
        // 456 for page 866. A save that wrote three or five records would not match.
        const QString allRecords = QString("items=4 item=%1 ").arg(page == 868 ? 1560 : 456);
        std::string answer;
        ASSERT_EQ(query(d.dev, page, 1000, &answer), 0);
        const Json::Value a = parsed(answer);
        ASSERT_EQ(a.size(), 4u);
        // One element more than the device has channels: ignored; one less: the rest as read.
        Json::Value longer = a;
        longer.append(a[0]);
        Json::Value shorter(Json::arrayValue);
        // Written as i + 1 < size because the index type is unsigned. With four elements i runs
        // over 0, 1 and 2, which leaves three.
        for (Json::ArrayIndex i = 0; i + 1 < a.size(); ++i)
            shorter.append(a[i]);
        // Five elements first, then three. Neither array alters a value of the first four
        // channels, so both saves must leave the device with the plan it had.
        for (const Json::Value& v : {longer, shorter}) {
            const int before = sim.count("param-set", allRecords);
            ASSERT_EQ(bv_set_param(d.dev, envelope(page, 2000).c_str(), compact(v).c_str()), 0);
            EXPECT_TRUE(sim.waitFor("param-set", before + 1, 10000, allRecords)) << "every channel";
            std::string again;
            ASSERT_EQ(query(d.dev, page, 1000, &again), 0);
            EXPECT_EQ(again, answer) << "the JSON read back is the JSON read before";
        }
        const int sets = sim.count("param-set");
        // Valid JSON that is no array, and text that is no JSON at all: both are turned down
        // before a set is sent, as the unchanged count shows.
        EXPECT_EQ(bv_set_param(d.dev, envelope(page, 2000).c_str(), "null"), -1);
        EXPECT_EQ(bv_set_param(d.dev, envelope(page, 2000).c_str(), "[{"), -1);
        EXPECT_EQ(sim.count("param-set"), sets);

        std::string defaults;
        ASSERT_EQ(query(d.dev, page, 1200, &defaults), 0);
        EXPECT_EQ(parsed(defaults).size(), 4u);
        // Type 1200 asks for factory defaults with main code 217. A refusal of that is not an
        // error to the caller: the query returns 0 and an empty array, while a refusal of the
        // plain query, main code 211, returns -18 below.
        ASSERT_TRUE(sim.control("reply 50 main=217"));
        ASSERT_EQ(query(d.dev, page, 1200, &defaults), 0);
        EXPECT_EQ(defaults, "[]\n") << "a refused factory plan has no channels";
        ASSERT_TRUE(sim.control("reply 50 main=211"));
        EXPECT_EQ(query(d.dev, page, 1000, &defaults), -18);
        EXPECT_EQ(bv_set_param(d.dev, envelope(page, 2000).c_str(), answer.c_str()), -1)
            << "nothing of a refused query is left to send";
    }
}

// The VPN page answers type 1200 from the current values, unlike the plan pages, which ask the
// device for its factory plan.
TEST(SimPlanPages, VpnDefaultsAreTheCurrentValuesAndLongTextsFillTheirField)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "1"}));
    Device d;
    ASSERT_TRUE(d.login(sim));
    std::string current;
    std::string defaults;
    ASSERT_EQ(query(d.dev, 872, 1000, &current), 0);
    ASSERT_EQ(query(d.dev, 872, 1200, &defaults), 0);
    EXPECT_EQ(defaults, current);
    EXPECT_EQ(sim.count("param-query", "main=217"), 0) << "no factory-default query is sent";
    Json::Value v = parsed(current);
    EXPECT_EQ(v["VpnServerIP"].asString(), "vpn.example");
    EXPECT_EQ(v["VpnPort"].asUInt(), 1194u);
    // Forty bytes against a field of 32: the last eight are cut. The field is then full to its
    // last byte, so it has to be read back by its size and not up to a closing zero.
    const std::string forty(40, 'u');
    v["VpnUserName"] = forty;
    // Changed together with the name, to show that the save with the over-long text was carried
    // out and not dropped.
    v["VpnPort"] = 443;
    ASSERT_EQ(bv_set_param(d.dev, envelope(872, 2000).c_str(), compact(v).c_str()), 0);
    std::string again;
    ASSERT_EQ(query(d.dev, 872, 1000, &again), 0);
    const Json::Value back = parsed(again);
    EXPECT_EQ(back["VpnUserName"].asString(), forty.substr(0, 32)) << "32 bytes, no closing zero";
    EXPECT_EQ(back["VpnPassword"].asString(), "vpnpass") << "the next field is untouched";
    EXPECT_EQ(back["VpnPort"].asUInt(), 443u);
}

namespace {

class SimBackupPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(sim.start({"--channels", "1", "--export-block"}));
        ASSERT_TRUE(d.login(sim));
    }
    // The two directions read "filePath" differently: for an export it is the folder and
    // "fileName" the file in it, for an import it is the whole path of the file to send.
    static std::string request(const QString& path, const QString& name)
    {
        Json::Value r(Json::objectValue);
        r["filePath"] = path.toStdString();
        r["fileName"] = name.toStdString();
        return compact(r);
    }
    // The file object closes at the end of the function, so the bytes are written out before the
    // returned path is used.
    QString file(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The name does not choose the file, the path does: the tests import "changed.bin" under the
    // default name. It must be present all the same, since a request without one is refused.
    int importFile(const QString& path, const QString& name = "cfg.bin")
    {
        return bv_set_param(d.dev, envelope(161121, 2000).c_str(), request(path, name).c_str());
    }
    QTemporaryDir dir;
    DevSim sim;
    Device d;
};

TEST_F(SimBackupPage, ExportWritesTheDevicesDataIntoTheNamedFile)
{
    std::string answer;
    // An export is a query of type 900. The data goes into the file, and the answer buffer
    // receives just a short word without a line feed.
    ASSERT_EQ(query(d.dev, 161121, 900, &answer, request(dir.path(), QString())), 0);
    EXPECT_EQ(answer, "suc");
    QFile f(dir.filePath("ipcParamPage"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the default name";
    const QByteArray data = f.readAll();
    EXPECT_FALSE(data.isEmpty());
    EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex()),
              lastSha1(sim, "export"));

    // What was exported imports back, and the next export gives it again.
    const QByteArray changed = data + "tail";
    // The added "tail" makes the second export differ from the first, so the file read back below
    // cannot match by being a copy of the earlier one.
    ASSERT_EQ(importFile(file("changed.bin", changed)), 0);
    ASSERT_TRUE(sim.waitFor("import", 1, 5000, "len=" + QString::number(changed.size())));
    ASSERT_EQ(query(d.dev, 161121, 900, &answer, request(dir.path(), "again.bin")), 0);
    QFile again(dir.filePath("again.bin"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), changed);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList {"again.bin", "changed.bin", "ipcParamPage"}))
        << "each backup written whole under its own name, nothing beside it";

    EXPECT_EQ(query(d.dev, 161121, 900, &answer, request(QString(), "x.bin")), -1) << "no folder";
    EXPECT_EQ(query(d.dev, 161121, 900, &answer, "{not json"), -1);
    // The two exports that succeeded. The two bad requests before this line ended before the
    // simulator was asked.
    EXPECT_EQ(sim.count("export"), 2) << "nothing is asked for a request without a folder";
    // A folder that does not exist gives a failure and is not created for the caller.
    EXPECT_EQ(query(d.dev, 161121, 900, &answer, request(dir.filePath("missing/deeper"), "x.bin")), -1);
}

TEST_F(SimBackupPage, ImportSendsFilesUpToTheBlocksRoomAndNothingElse)
{
    // 384 times 1024 bytes, the largest file that is accepted; one byte more is refused below.
    const QByteArray largest(393216, 'c');
    ASSERT_EQ(importFile(file("largest.bin", largest)), 0);
    ASSERT_TRUE(sim.waitFor("import", 1, 5000, "len=393216"));
    EXPECT_EQ(importFile(file("over.bin", largest + 'c')), -1);
    ASSERT_EQ(importFile(file("empty.bin", QByteArray())), 0);
    ASSERT_TRUE(sim.waitFor("import", 1, 5000, "len=0 "));
    // No file named, a missing file, a folder: nothing is sent (no block of an earlier request).
    EXPECT_EQ(importFile(dir.filePath("largest.bin"), QString()), -1);
    EXPECT_EQ(importFile(QString(), "cfg.bin"), -1);
    EXPECT_EQ(importFile(dir.filePath("missing.bin")), -1);
    EXPECT_EQ(importFile(dir.path()), -1);
    EXPECT_EQ(bv_set_param(d.dev, envelope(161121, 2000).c_str(), "null"), -1);
    // The largest file and the empty one. An empty file is a valid import, so length zero must not
    // be taken for a file that could not be read.
    EXPECT_EQ(sim.count("import"), 2);
}

}  // namespace

// A device whose export answer is cut short of its own head or length, or whose connection
// drops instead of answering, gives a failure; the earlier backup of that name stays as it was
// and no part of the new one is left in the folder.
TEST(SimBackupPageFaults, AnIncompleteExportIsAFailureAndLeavesTheEarlierFile)
{
    // Every fault gets a new simulator and a new folder, so a file left behind by one cannot hide
    // or cause a failure in the next.
    for (const char* fault : {"short-head", "short-data", "drop"}) {
        SCOPED_TRACE(fault);
        QTemporaryDir dir;
        DevSim sim;
        ASSERT_TRUE(sim.start({"--channels", "1", "--export-block", "--export-fault", fault}));
        Device d;
        ASSERT_TRUE(d.login(sim));
        QFile earlier(dir.filePath("cfg.bin"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier backup");
        // Closed so that the bytes are on disk before the export runs; the same object is opened
        // again afterwards to read what is there.
        earlier.close();
        Json::Value r(Json::objectValue);
        r["filePath"] = dir.path().toStdString();
        r["fileName"] = "cfg.bin";
        std::string answer;
        EXPECT_EQ(query(d.dev, 161121, 900, &answer, compact(r)), -1);
        // Shows that the request did reach the simulator, so the failure comes from the broken
        // answer and not from a check before sending.
        EXPECT_EQ(sim.count("export"), 1);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("earlier backup"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"cfg.bin"});
    }
}

// A refusal by the device returns -18 in both directions, which tells it apart from the -1 of a
// broken answer or a bad request.
TEST(SimBackupPageRefused, ARefusalIsNoRightAndWritesNoFile)
{
    QTemporaryDir dir;
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "1", "--export-block", "--transfer-refuse"}));
    Device d;
    ASSERT_TRUE(d.login(sim));
    std::string answer;
    Json::Value r(Json::objectValue);
    r["filePath"] = dir.path().toStdString();
    r["fileName"] = "cfg.bin";
    EXPECT_EQ(query(d.dev, 161121, 900, &answer, compact(r)), -18);
    EXPECT_FALSE(QFile::exists(dir.filePath("cfg.bin")));
    QFile f(dir.filePath("in.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("config");
    f.close();
    // The same request object serves the import once its path names the file instead of the
    // folder.
    r["filePath"] = f.fileName().toStdString();
    EXPECT_EQ(bv_set_param(d.dev, envelope(161121, 2000).c_str(), compact(r).c_str()), -18);
}
