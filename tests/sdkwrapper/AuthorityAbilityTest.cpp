// Authority and ability answers as one table over login-reply fixtures, with the device's
// remote channel status (kind 611) and whole-device status (kind 610) run through the report
// conversion first where a case names them.
#include "ReportBlock.h"

#include "sdkwrapper/brevanto/DeviceManager/LoginReply.h"
#include "sdkwrapper/brevanto/DeviceManager/authority_ability.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace sdkwtest;

namespace {

const char* kDvr = "sdkwrapper/login-reply-dvr-8ch-4analog-rights-talkmode4.bin";
const char* kIpc = "sdkwrapper/login-reply-ipc-talkmode3-fisheye-ptzv2.bin";

enum class Reports { None, Remote, Whole };

struct AbilityCase
{
    const char* fixture;
    bool authority;  // bv_has_authority, else bv_has_ability
    const char* term;
    uint32_t channel;
    Reports reports;
    int expected;
};

void PrintTo(const AbilityCase& c, std::ostream* os)
{
    *os << (c.authority ? "authority " : "ability ") << c.term << " ch " << c.channel << " of " << c.fixture;
}

const AbilityCase kAbilityCases[] = {
    {kDvr, true, "preview", 5, Reports::None, 1},
    {kDvr, true, "preview", 4, Reports::None, 0},
    {kDvr, true, "Preview", 5, Reports::None, 0},
    {kDvr, true, "ptz", 33, Reports::None, 1},
    {kDvr, true, "ptz", 1, Reports::None, 0},
    {kDvr, true, "ptz", 32, Reports::None, 0},
    {kDvr, true, "ptz", 288 + 1, Reports::None, 0},
    {kDvr, true, "download", 5, Reports::None, 0},
    {kDvr, false, "main stream", 1, Reports::None, 0},  // no channel status yet
    {kDvr, false, "main stream", 1, Reports::Remote, 1},
    {kDvr, false, "sub stream", 1, Reports::Remote, 0},
    {kDvr, false, "ptz", 1, Reports::Remote, 1},
    {kDvr, false, "talk to channel half duplex", 1, Reports::Remote, 1},
    {kDvr, false, "channel wireless", 1, Reports::Remote, 1},
    {kDvr, false, "main stream", 9, Reports::Remote, 0},  // beyond ChannelNum: zero entry
    {kDvr, false, "talk to device", 0, Reports::None, 1},
    {kDvr, false, "talk to device analogue audio", 0, Reports::None, 1},
    {kDvr, false, "reverse playback", 0, Reports::None, 1},
    {kDvr, false, "new record download", 0, Reports::None, 1},
    {kDvr, false, "new record search", 0, Reports::None, 0},
    {kDvr, false, "human face alarm", 0, Reports::None, 1},
    {kDvr, false, "json hdd", 0, Reports::None, 1},
    {kDvr, false, "new ptz", 0, Reports::None, 0},
    {kDvr, false, "unknown term", 0, Reports::None, 0},
    {kIpc, false, "main stream", 0, Reports::None, 1},
    {kIpc, false, "sub stream", 0, Reports::None, 1},
    {kIpc, false, "mobile stream", 0, Reports::None, 0},
    {kIpc, false, "ptz", 0, Reports::None, 1},
    {kIpc, false, "talk to device", 0, Reports::None, 0},
    {kIpc, false, "talk to device analogue audio", 0, Reports::None, 0},
    {kIpc, false, "talk to channel half duplex", 0, Reports::None, 1},
    {kIpc, false, "talk to channel full duplex", 0, Reports::None, 1},
    {kIpc, false, "fisheye", 0, Reports::None, 1},
    {kIpc, false, "new ptz", 0, Reports::None, 1},
    {kIpc, false, "human face alarm", 0, Reports::None, 0},
    {kIpc, false, "human face alarm", 0, Reports::Whole, 1},
    {kIpc, false, "json hdd", 0, Reports::None, 0},
};

// A remote channel status whose every entry has stream 0, PTZ, half duplex talk and wireless
// abilities; a whole-device status with bit 8 of the word at byte 340.
AbilitySources sourcesOf(const AbilityCase& c)
{
    const QByteArray rec = bvtest::readFixture(c.fixture);
    const auto* info = reinterpret_cast<const uint8_t*>(rec.constData());
    AbilitySources src;
    src.reply = login_reply_object(info, size_t(rec.size()), Json::Value(Json::objectValue));
    src.loginKind = 3;
    ReportDevice dev(login_reply_device_kind(info, size_t(rec.size())),
                     login_reply_channel_count(info, size_t(rec.size())));
    if (c.reports == Reports::Remote) {
        const int channels = dev.ctx.channelNum;
        Block b(size_t(channels) * 312);
        for (int n = 0; n < channels; ++n)
            b.u32(size_t(n) * 312, 312).u32(size_t(n) * 312 + 8 + 44, (1u << 0) | (1u << 10) | (1u << 28) | (1u << 25));
        dev.report(611, b);
        if (c.channel < dev.tables.remoteChnStatus.size())
            src.entry = dev.tables.remoteChnStatus[c.channel];
    }
    if (c.reports == Reports::Whole) {
        Block b(2220);
        b.u16(340, 1u << 8);
        dev.report(610, b);
        src.word340 = uint16_t(dev.tables.allStatus[340] | (dev.tables.allStatus[341] << 8));
    }
    return src;
}

class AuthorityAbility : public ::testing::TestWithParam<AbilityCase>
{
};

TEST_P(AuthorityAbility, Answers)
{
    const AbilityCase& c = GetParam();
    const AbilitySources src = sourcesOf(c);
    const Question q{c.term, c.channel};
    EXPECT_EQ(c.authority ? authority_answer(src.reply, q) : ability_answer(src, q), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AuthorityAbility, ::testing::ValuesIn(kAbilityCases));

TEST(AuthorityAbilityHttp, AnswersFromTheAbilityTableAndNeverForTheTermsItLacks)
{
    AbilitySources src;
    src.loginKind = 2;
    src.http.channels[3].main = true;
    src.http.talkFull = true;
    src.http.aiPicReport = true;
    EXPECT_EQ(ability_answer(src, {"main stream", 3}), 1);
    EXPECT_EQ(ability_answer(src, {"main stream", 2}), 0);
    EXPECT_EQ(ability_answer(src, {"main stream", 256}), 0);
    EXPECT_EQ(ability_answer(src, {"talk to device", 0}), 1);
    EXPECT_EQ(ability_answer(src, {"human face alarm", 0}), 1);
    for (const char* t : {"reverse playback", "json hdd", "talk to device analogue audio"})
        EXPECT_EQ(ability_answer(src, {t, 0}), 0) << t;
}

TEST(AuthorityAbilityWrapper, RefusesUnknownDevicesAndTextsThatAreNotJson)
{
    void* dev = bv_create_device();
    EXPECT_EQ(bv_has_authority(nullptr, R"({"term": "preview"})"), 0);
    EXPECT_EQ(bv_has_ability(dev, "not json"), 0);
    EXPECT_EQ(bv_has_ability(dev, R"({"term": "main stream", "channel": -1})"), 1) << "logged out: type 0 answers 1";
    EXPECT_EQ(bv_has_authority(dev, R"({"term": "preview", "channel": "x"})"), 0);
    bv_destroy_device(dev);
}

}  // namespace
