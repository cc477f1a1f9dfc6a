// Binary status and alarm blocks, decoded from the case-named fixtures in fixtures/blocks.
#include "BuildPaths.h"
#include "RecordSignals.h"

#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

struct BlockCase
{
    const char *fixture;
    int msgId;
    int devType;
    int channels;        // "ChannelNum" of the login reply
    int getAlarmChns;    // "GetAlarmChns"
    QStringList expected;
};

namespace {

QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(BV_SOURCE_DIR "/tests/devices/fixtures/blocks/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return f.readAll();
}

const char *kT = "2024-03-05 07:08:09";

const BlockCase kCases[] = {
    {"191-mask-ch0-start-ch2-end.bin", 191, 3, 4, 1,
     {QStringLiteral("pic 0 191 1 %1").arg(kT), QStringLiteral("alarm 0 191 1 %1").arg(kT),
      QStringLiteral("pic 2 191 0 %1").arg(kT), QStringLiteral("alarm 2 191 0 %1").arg(kT)}},
    {"191-mask-extension-word0-bit3-is-ch35.bin", 191, 3, 40, 1,
     {QStringLiteral("pic 35 191 1 %1").arg(kT), QStringLiteral("alarm 35 191 1 %1").arg(kT)}},
    {"251-subkind-0x28-is-215.bin", 251, 3, 4, 1,
     {QStringLiteral("pic 0 215 1 %1").arg(kT), QStringLiteral("alarm 0 215 1 %1").arg(kT)}},
    {"251-subkind-0x1000-stays-251.bin", 251, 3, 4, 1,
     {QStringLiteral("pic 0 251 1 %1").arg(kT), QStringLiteral("alarm 0 251 1 %1").arg(kT)}},
    {"191-single-ch7-clamped-to-last.bin", 191, 3, 4, 0, {QStringLiteral("alarm 3 191 1 %1").arg(kT)}},
    {"191-single-ch7-clamped-to-last.bin", 191, 3, 0, 0, {}},
    {"191-single-truncated-8-bytes.bin", 191, 3, 4, 0, {QStringLiteral("alarm 2 191 1 0000-00-00 00:00:00")}},
    {"610-disks-1-3-0.bin", 610, 3, 4, 0, {"chstate -1 1", "hdd 3"}},
    {"610-disks-low-disk7-is-1.bin", 610, 3, 4, 0, {"chstate -1 1", "hdd 1"}},
    {"610-vloss-ch2.bin", 610, 3, 4, 0, {"vloss 1 2", "chstate -1 1", "hdd 0"}},
    {"611-two-records.bin", 611, 3, 4, 0, {"chstate -1 0"}},
    {"611-record-too-short.bin", 611, 3, 4, 0, {"chstate -1 0"}},
    {"611-second-record-past-block.bin", 611, 3, 4, 0, {"chstate -1 0"}},
    {"611-size-zero.bin", 611, 3, 4, 0, {"chstate -1 0"}},
    {"190-extended-rec-disabled-online.bin", 190, 3, 4, 1, {"query", "chstate 1 0"}},
    {"65502-failed-with-reason.bin", 65502, 4, 1, 0, {"message busy"}},
    {"65502-success-no-update.bin", 65502, 4, 1, 0, {"httpalarm"}},
    {"65502-update-unterminated.bin", 65502, 4, 1, 0,
     {"upgrade {\"NewVersion\":\"2.0\",\"OldVersion\":\"1.0\",\"message\":\"\",\"model\":\"N8\"}", "httpalarm"}},
    {"615-versions.bin", 615, 3, 4, 0,
     {"upgrade {\"NewVersion\":\"V2.0.012\",\"OldVersion\":\"V1.0.0\",\"message\":\"notes\",\"model\":\"N8-PRO\"}"}},
    {"213-disk-report.bin", 213, 3, 4, 0,
     {"hddstatus {\"AlarmTime\":\"03-05-2024 07:08:09\",\"HddSN\":\"SN-123\",\"HddStatus\":4}",
      QStringLiteral("hddalarm 213 4 %1").arg(kT)}},
    {"114-unknown-id.bin", 114, 3, 4, 0, {}},
};

std::string caseName(const ::testing::TestParamInfo<BlockCase> &info)
{
    std::string n = std::to_string(info.index) + "_" + info.param.fixture;
    for (char &c : n)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}

}  // namespace

class BlockDecoder : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P(BlockDecoder, EmitsTheSignalsTheBlockShows)
{
    const BlockCase &c = GetParam();
    BvDevParamWrap w;
    QJsonObject reply{{"ChannelNum", c.channels}, {"GetAlarmChns", c.getAlarmChns}};
    w.init(c.devType, reply, 0, false);
    RecordSignals sig(w);
    const QByteArray block = fixture(c.fixture);
    w.inputStrcut(c.msgId, block.constData(), block.size());
    EXPECT_EQ(sig.take(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BlockDecoder, ::testing::ValuesIn(kCases), caseName);

TEST(BlockDecoderRecords, ChannelTableFillsWholeRecordsOnly)
{
    BvDevParamWrap w;
    QJsonObject reply{{"ChannelNum", 4}};
    w.init(3, reply, 0, false);
    const QByteArray two = fixture("611-two-records.bin");
    w.inputStrcut(611, two.constData(), two.size());
    EXPECT_STREQ(w.channel(0)->chnName, "Door");
    EXPECT_EQ(w.getChState(0), 2);
    EXPECT_STREQ(w.channel(1)->chnName, "Yard");
    EXPECT_EQ(w.getChState(1), 6);
    EXPECT_EQ(w.getChState(2), 0);

    BvDevParamWrap past;
    past.init(3, reply, 0, false);
    const QByteArray cut = fixture("611-second-record-past-block.bin");
    past.inputStrcut(611, cut.constData(), cut.size());
    EXPECT_STREQ(past.channel(0)->chnName, "Door");
    EXPECT_EQ(past.getChState(1), 0) << "a record running past the block is not read";

    BvDevParamWrap shortRec;
    shortRec.init(3, reply, 0, false);
    const QByteArray tooShort = fixture("611-record-too-short.bin");
    shortRec.inputStrcut(611, tooShort.constData(), tooShort.size());
    EXPECT_EQ(shortRec.getChState(0), 0) << "a record smaller than its fields is not read";
}

TEST(BlockDecoderRecords, DeviceWideStatusWritesChannelRecords)
{
    BvDevParamWrap w;
    QJsonObject reply{{"ChannelNum", 40}};
    w.init(3, reply, 0, false);
    const QByteArray b = fixture("610-40ch-ch33-rec-and-motion.bin");
    w.inputStrcut(610, b.constData(), b.size());
    EXPECT_EQ(w.getRecordState(33), 5);
    EXPECT_EQ(w.channel(33)->mdState, 1);
    EXPECT_EQ(w.channel(32)->mdState, 0);

    // Video loss is announced only by the first device-wide block after a login.
    BvDevParamWrap v;
    QJsonObject four{{"ChannelNum", 4}};
    v.init(3, four, 0, false);
    RecordSignals sig(v);
    const QByteArray lost = fixture("610-vloss-ch2.bin");
    v.inputStrcut(610, lost.constData(), lost.size());
    v.inputStrcut(610, lost.constData(), lost.size());
    const QByteArray clear = fixture("610-disks-1-3-0.bin");
    v.inputStrcut(610, clear.constData(), clear.size());
    EXPECT_EQ(sig.take().filter("vloss"), QStringList{"vloss 1 2"});
    EXPECT_EQ(v.channel(2)->vlossState, 0);

    BvDevParamWrap ipc;
    QJsonObject one{{"ChannelNum", 1}};
    ipc.init(4, one, 0, false);
    const QByteArray i = fixture("610-ipc-motion-disabled.bin");
    ipc.inputStrcut(610, i.constData(), i.size());
    EXPECT_EQ(ipc.channel(0)->mdState, 0);
    EXPECT_EQ(ipc.getRecordState(0), 1);
}

TEST(BlockDecoderRecords, VideoLossFollowsTheCameraKind)
{
    const QByteArray b = fixture("189-single-ch1-lost.bin");
    for (bool normalWireless : {false, true}) {
        BvDevParamWrap w;
        QJsonObject reply{{"ChannelNum", 2}};
        if (normalWireless) {
            reply["HighType"] = 0x4276030A;
            reply["LowType"] = 0x71E0100;
        }
        w.init(3, reply, 0, false);
        RecordSignals sig(w);
        w.inputStrcut(189, b.constData(), b.size());
        EXPECT_EQ(w.channel(1)->vlossState, normalWireless ? 0 : 1);
        EXPECT_EQ(sig.take().size(), 1);
    }
}

TEST(BlockDecoderRecords, ChannelStatusShortFormChecksTheReplyCount)
{
    // Two records exist; the reply claims no channel.
    QJsonObject two{{"ChannelNum", 2}};
    BvDevParamWrap big;
    big.init(3, two, 0, false);
    big.m_LoginRsp["ChannelNum"] = 0;
    QByteArray b(36, 0);
    b[0] = 1;
    b[4] = 2;
    RecordSignals sig(big);
    big.inputStrcut(190, b.constData(), b.size());
    EXPECT_TRUE(sig.take().isEmpty()) << "channel 1 is above the reply's channel count";
}
