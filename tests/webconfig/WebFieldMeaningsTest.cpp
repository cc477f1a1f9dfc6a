// What the configuration pages show of each key: every field of every page has a presentation
// (or is the device's own, kept unshown), readable words and a range that follows its meaning.
#include "webconfig/WebFieldMeanings.h"
#include "webconfig/WebPageCatalog.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace {

const QSet<QString> kShows {"choice", "flag", "address", "address16", "octets", "mask", "hours", "week", "text", "password",
                            "number", "list", "flags", "group", "colours", "resolution", "devtype", "internal"};

// A key as the device spells it, not a word: inner capitals, underscores, letters glued to digits.
bool keyLike(const QString &word)
{
    static const QSet<QString> names {"IPv4", "IPv6", "3G", "802.1X", "PPPoE", "UPnP", "P2P", "PoE", "2D", "3D", "H.264", "H.265"};
    static const QRegularExpression re(QStringLiteral("[a-z][A-Z]|_|[A-Za-z][0-9]|[0-9][A-Za-z]"));
    return !names.contains(word) && re.match(word).hasMatch();
}

}  // namespace

TEST(WebFieldMeanings, EveryFieldOfEveryPageHasAPresentationAndReadableWords)
{
    static const QRegularExpression misspelt(QStringLiteral("Lllumination|\\bMoo\\b|Hight|Swhich|Mulit|Procotol|Adrr|Onivf|Maping|Reserver"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reserved(QStringLiteral("^(reserve|StructSize$)"), QRegularExpression::CaseInsensitiveOption);
    const QJsonArray pages = WebPageCatalog::pages();
    ASSERT_EQ(pages.size(), 90);
    for (const QJsonValue &pv : pages) {
        const QJsonObject page = pv.toObject();
        for (const QJsonValue &fv : page.value("fields").toArray()) {
            const QJsonObject f = fv.toObject();
            const QString key = f.value("key").toString(), show = f.value("show").toString(), label = f.value("label").toString();
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(page.value("id").toInt()).arg(page.value("name").toString(), key).toStdString());
            EXPECT_TRUE(kShows.contains(show)) << show.toStdString();
            if (reserved.match(key).hasMatch()) {
                EXPECT_EQ(show, QStringLiteral("internal"));
            }
            if (show == QLatin1String("internal"))
                continue;
            EXPECT_FALSE(label.isEmpty());
            for (const QString &word : label.split(QRegularExpression(QStringLiteral("[\\s,()]+")), Qt::SkipEmptyParts))
                EXPECT_FALSE(keyLike(word)) << label.toStdString();
            EXPECT_FALSE(misspelt.match(label).hasMatch()) << label.toStdString();
            if (show == QLatin1String("choice")) {
                EXPECT_TRUE(!f.value("values").toArray().isEmpty() || f.contains("allowed"));
            }
            if (f.contains("min")) {
                EXPECT_LE(f.value("min").toDouble(), f.value("max").toDouble());
            }
        }
    }
}

// The meanings that the pages people use most rest on, as the device's records define them.
TEST(WebFieldMeanings, KeysShowWhatTheyMean)
{
    struct Row
    {
        int page;
        const char *key;
        const char *show;
        const char *label;
        double min, max;  // min > max: no range
    } rows[] = {
        {570, "VideoEncType", "choice", "Video codec", 1, 0},
        {570, "BitRateMode", "choice", "Bit rate mode", 1, 0},
        {570, "Fps", "number", "Frame rate", 1, 120},
        {570, "CustomBitrate", "number", "User-defined bit rate", 32, 65535},
        {570, "ResolutionsetIndex", "resolution", "Resolution", 1, 0},
        {570, "reserver0", "internal", "", 1, 0},
        {570, "reserver6", "internal", "", 1, 0},
        {570, "Num", "internal", "", 1, 0},
        {571, "VideoSwitch", "flag", "Stream on", 1, 0},
        {520, "SubNormalHour", "hours", "Sub stream, normal recording", 1, 0},
        {520, "Normal", "week", "Normal recording", 1, 0},
        {516, "ChnSwitch", "choice", "Motion detection", 1, 0},
        {516, "SendEmail", "flag", "Send e-mail", 1, 0},
        {516, "BuzzerMooTime", "number", "Buzzer time", 0, 255},
        {516, "LlluminationRing", "flag", "Illumination ring", 1, 0},
        {516, "RecordChannel", "mask", "Channels to record", 1, 0},
        {547, "IPAddr_0", "octets", "Address", 1, 0},
        {547, "IPAddr_1", "internal", "", 1, 0},
        {863, "StartIPAddress", "address16", "First address", 1, 0},
        {863, "BlacklistCount", "internal", "", 1, 0},
        {511, "IPAddr", "address", "IP address", 1, 0},
        {511, "WebPort", "number", "Web port", 1, 65535},
        {573, "ChnName", "text", "Channel name", 1, 0},
        {573, "MulitRowOsdContent", "list", "Multi-row text, lines 1 to 11", 1, 0},
        {505, "UserSetRight", "mask", "Rights", 1, 0},
        {505, "PreviewChannel_EX", "mask", "Live view channels (all channels)", 1, 0},
        // Record values no table names are the device's own, not numbers for the user to read.
        {530, "Protocol", "choice", "Protocol", 1, 0},
        {530, "u64devType_Low", "devtype", "Device type", 1, 0},
        {530, "u64devType_High", "internal", "", 1, 0},
        {530, "switchmode", "internal", "", 1, 0},
        {530, "AliasPos", "internal", "", 1, 0},
        {530, "poePhyMode", "internal", "", 1, 0},
        {530, "netMode", "internal", "", 1, 0},
        {519, "Audio", "internal", "", 1, 0},
        {519, "EncTypeList", "internal", "", 1, 0},
        {519, "EncTypeVal", "internal", "", 1, 0},
    };
    const QJsonArray pages = WebPageCatalog::pages();
    for (const Row &r : rows) {
        SCOPED_TRACE(std::to_string(r.page) + " " + r.key);
        QJsonObject f;
        for (const QJsonValue &pv : pages)
            if (pv.toObject().value("id").toInt() == r.page)
                for (const QJsonValue &fv : pv.toObject().value("fields").toArray())
                    if (fv.toObject().value("key").toString() == QLatin1String(r.key) && f.isEmpty())
                        f = fv.toObject();
        ASSERT_FALSE(f.isEmpty());
        EXPECT_EQ(f.value("show").toString().toStdString(), r.show);
        if (*r.label) {
            EXPECT_EQ(f.value("label").toString().toStdString(), r.label);
        }
        if (r.min <= r.max) {
            EXPECT_EQ(f.value("min").toDouble(), r.min);
            EXPECT_EQ(f.value("max").toDouble(), r.max);
        }
    }
}

// The IP channel's protocol index in words: the device's own below 32, custom ones from 32
// (index minus 32), counted from 1; the device type from its two halves, read-only.
TEST(WebFieldMeanings, IpChannelValuesReadAsWords)
{
    QJsonObject protocol, devType;
    for (const QJsonValue &pv : WebPageCatalog::pages())
        if (pv.toObject().value("id").toInt() == 530)
            for (const QJsonValue &fv : pv.toObject().value("fields").toArray()) {
                const QString key = fv.toObject().value("key").toString();
                if (key == QLatin1String("Protocol") && protocol.isEmpty())
                    protocol = fv.toObject();
                if (key == QLatin1String("u64devType_Low") && devType.isEmpty())
                    devType = fv.toObject();
            }
    ASSERT_FALSE(protocol.isEmpty());
    const QJsonArray values = protocol.value("values").toArray();
    ASSERT_EQ(values.size(), 256);
    const struct
    {
        int value;
        const char *words;
    } named[] = {{0, "Built-in protocol 1"}, {1, "Built-in protocol 2"}, {31, "Built-in protocol 32"},
                 {32, "Custom protocol 1"},  {33, "Custom protocol 2"},  {255, "Custom protocol 224"}};
    for (const auto &n : named) {
        const QJsonArray v = values.at(n.value).toArray();
        EXPECT_EQ(v.at(0).toInt(), n.value);
        EXPECT_EQ(v.at(1).toString().toStdString(), n.words);
    }
    EXPECT_TRUE(protocol.value("ro").toBool()) << "the channel list changes by its add and free buttons";
    EXPECT_TRUE(devType.value("ro").toBool());
    EXPECT_EQ(devType.value("values").toArray(), (QJsonArray {"u64devType_Low", "u64devType_High"}));
}

// Keys no row names read as words, with the device's misspellings mended.
TEST(WebFieldMeanings, KeysNoRowNamesReadAsWords)
{
    const struct
    {
        const char *key, *words;
    } rows[] = {
        {"ChnAlarmPosX", "Channel alarm position X"}, {"LlluminationRing", "Illumination ring"},
        {"BuzzerMooTime", "Buzzer time"}, {"ResolutionHight", "Resolution height"}, {"CruiseSwhich", "Cruise switch"},
        {"Connect_Procotol", "Connect protocol"}, {"RecordChannel_EX", "Record channel extended"},
        {"u64devType_Low", "Device type low"}, {"R3dnrThreshTarget", "3D noise reduction threshold target"},
        {"EnablePPPOE", "Enable PPPoE"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(WebFieldMeanings::wordsOf(QString::fromLatin1(r.key)).toStdString(), r.words);
}
