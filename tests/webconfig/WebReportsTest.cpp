// The status blocks as the pages read them.
#include "webconfig/WebStatusReports.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <cstring>

namespace {

// Writes the low byte first, whatever the byte order of the machine. The buffer must already reach
// at + 4.
void put32(QByteArray &b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
// The year takes two bytes, low byte first: 2024 is 0x07E8, so 0xE8 and then 0x07. Month, day,
// hour, minute and second follow with one byte each.
void putTime(QByteArray &b, int at)
{
    b[at] = char(2024 & 0xFF);
    b[at + 1] = char(2024 >> 8);
    b[at + 2] = 3;
    b[at + 3] = 7;
    b[at + 4] = 9;
    b[at + 5] = 5;
    b[at + 6] = 0;
}

}  // namespace

TEST(WebReports, ChannelStatusFlatNestedOrNull)
{
    // The bytes not set here stay zero, so a field read from a wrong offset shows up as 0 instead
    // of the value written.
    QByteArray alarm(616, '\0');
    put32(alarm, 0, 3);
    put32(alarm, 4, 0xFFFFFFFF);
    putTime(alarm, 8);
    alarm[16] = char(0xFF);
    put32(alarm, 20, 22);
    alarm[97] = 4;
    // 28 bytes into the array is the word with index 7, its last. The top bit is set to show that
    // the word is unsigned; it is read back as a double because 2147483648 does not fit an int.
    put32(alarm, 568 + 28, 0x80000000u);
    const QJsonObject flat = WebStatusReports::channelStatus(alarm, true, 6).toObject();
    EXPECT_EQ(flat.value("Channel").toInt(), 3);
    EXPECT_EQ(flat.value("Status").toInt(), -1);
    EXPECT_EQ(flat.value("AlarmTime").toString(), QStringLiteral("2024-03-07-09-05-00"));
    EXPECT_EQ(flat.value("RecState").toInt(), -1) << "int8 0xFF";
    EXPECT_EQ(flat.value("ProtocolType").toInt(), 22);
    EXPECT_EQ(flat.value("InputNum").toInt(), 4);
    ASSERT_EQ(flat.value("AbilitiesArr").toArray().size(), 8);
    EXPECT_EQ(flat.value("AbilitiesArr").toArray().at(7).toDouble(), 2147483648.0);

    QByteArray shortRpt(20, '\0');  // shorter than its 36 bytes: the rest reads as zero
    put32(shortRpt, 0, 5);
    const QJsonValue nvr = WebStatusReports::channelStatus(shortRpt, false, 3);
    EXPECT_EQ(nvr.toObject().value("Data").toObject().value("Channel").toInt(), 5);
    // The default of -1 separates a member that is there and zero from one that is missing.
    EXPECT_EQ(nvr.toObject().value("Data").toObject().value("IPCDevTypeFlag").toInt(-1), 0);
    // The same short block in the flat=false form gives null for type 6, where type 3 gave an
    // object under "Data".
    EXPECT_TRUE(WebStatusReports::channelStatus(shortRpt, false, 6).isNull());
}

TEST(WebReports, AllChannelStatusArraysAndHybridKeys)
{
    QByteArray b(2220, '\0');
    put32(b, 12, 0x5);
    b[332] = 1;
    // The last element of an array is set rather than the first, which checks both start and
    // length. 768 + 127 is the byte just before InputNum begins at 896.
    b[768 + 127] = 9;
    b[896 + 255] = 2;
    // Eight rows of 32 bytes start at 448; this is row 7, column 31, the last byte at 703.
    b[448 + 32 * 7 + 31] = 6;
    const QJsonObject o = WebStatusReports::allStatus(b, 0);
    EXPECT_EQ(o.value("RecordStatus").toInt(), 5);
    EXPECT_EQ(o.value("PageIntelligentChn").toArray().size(), 256);
    EXPECT_EQ(o.value("PageIntelligentChn").toArray().at(127).toInt(), 9);
    EXPECT_EQ(o.value("PageIntelligentChnExt").toArray().size(), 256);
    EXPECT_EQ(o.value("InputNum").toArray().at(255).toInt(), 2);
    EXPECT_EQ(o.value("IntelligentChnStatusExt").toArray().size(), 6);
    EXPECT_EQ(o.value("MotionStatusExt").toArray().size(), 8);
    EXPECT_EQ(o.value("RecordAllStatusExt").toArray().at(7).toArray().at(31).toInt(), 6);
    EXPECT_FALSE(o.contains("VersFlag"));
    const QJsonObject hybrid = WebStatusReports::allStatus(b, 6);
    EXPECT_EQ(hybrid.value("VersFlag").toInt(), hybrid.value("FtpNewVersFlag").toInt());
    EXPECT_TRUE(hybrid.value("OldVer").toBool() && hybrid.value("NewVer").toBool() && hybrid.value("DevType").toBool());
}

TEST(WebReports, RemoteChannelsByStride)
{
    // Two items of 304 bytes: each copies 304 bytes, the rest of the 312 stays zero.
    QByteArray b(2 * 304, '\0');
    // An item starts with its own length, which is also the step to the next one. Its data begins
    // 8 bytes in, with the name at 8 and the state at 28 of that data, so the name has exactly 20
    // bytes.
    for (int i = 0; i < 2; ++i) {
        put32(b, i * 304, 304);
        std::memcpy(b.data() + i * 304 + 8 + 8, "ABCDEFGHIJKLMNOPQRST", 20);  // 20 bytes, no zero
        b[i * 304 + 8 + 28] = char(i);
    }
    const QJsonArray a = WebStatusReports::remoteChannels(b, 3);
    ASSERT_EQ(a.size(), 3);
    EXPECT_EQ(a.at(0).toObject().value("CurChnName").toString(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(a.at(1).toObject().value("CurChnState").toInt(), 1);
    EXPECT_EQ(a.at(2).toObject().value("CurChnName").toString(), QString()) << "beyond the block: zero";

    // Strides of 0 or negative: absent items; one beyond the block: the first item as far as
    // the block goes, the next zero; nothing read outside.
    for (quint32 stride : {0u, 0xFFFFFFF0u, 100000u}) {
        QByteArray bad(312, 'x');
        put32(bad, 0, stride);
        const QJsonArray z = WebStatusReports::remoteChannels(bad, 2);
        ASSERT_EQ(z.size(), 2);
        EXPECT_EQ(z.at(0).toObject().value("DevTypeL").toDouble(-1), stride == 100000u ? double(0x78787878u) : 0.0) << stride;
        EXPECT_EQ(z.at(1).toObject().value("DevTypeL").toInt(-1), 0) << stride;
    }
    // The number of items follows the count asked for, even when there is no data at all.
    EXPECT_EQ(WebStatusReports::remoteChannels(QByteArray(), 1).size(), 1);
}
