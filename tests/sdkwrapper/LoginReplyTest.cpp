// The login reply JSON built from device information records (byte fixtures laid out as
// the device sends them) and from the "info" member of an HTTP-API login status.
#include "sdkwrapper/brevanto/DeviceManager/LoginReply.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "common/TestSupport.h"
#include "sdkwrapper/JsonValueToQt.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Hands the record over with its real byte count, so a short fixture arrives as a short record.
// The default status is an empty object, which carries no "info" member. A parse failure is
// recorded but does not stop the caller, whose own checks then run on whatever value is left.
Json::Value replyOf(const QByteArray& record, const Json::Value& lastStatus = Json::Value(Json::objectValue))
{
    const std::string text = login_reply_text(reinterpret_cast<const uint8_t*>(record.constData()),
                                              size_t(record.size()), lastStatus);
    Json::Value v;
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    EXPECT_TRUE(r->parse(text.data(), text.data() + text.size(), &v, nullptr));
    return v;
}

}  // namespace

TEST(LoginReply, RecorderRecordGivesItsKeys)
{
    const QByteArray rec = bvtest::readFixture("sdkwrapper/login-reply-nvr-16ch-uitype52-p2pid.bin");
    // The length has to be settled first: the device kind check below passes a literal 1232 with
    // the raw pointer, so a shorter fixture would be read past its end.
    ASSERT_EQ(rec.size(), 1232);
    const Json::Value v = replyOf(rec);
    EXPECT_EQ(v["dev_type"].asUInt64(), 0x4276030000000000ull);
    // HighType is the upper half of dev_type and LowType the lower half: 0x4276030000000000
    // shifted right by 32 gives 0x42760300, and nothing is left below.
    EXPECT_EQ(v["HighType"].asUInt(), 0x4276u << 16 | 0x0300u);
    EXPECT_EQ(v["LowType"].asUInt(), 0u);
    EXPECT_EQ(login_reply_device_kind(reinterpret_cast<const uint8_t*>(rec.constData()), 1232), 3);
    EXPECT_EQ(v["DevVer"].asString(), "V5.1.2.03");
    EXPECT_EQ(v["DeviceName"].asString(), "NVR-Lobby");
    EXPECT_EQ(v["MacAddr"].asString(), "02:00:00:00:00:01");
    EXPECT_EQ(v["PreviewChannel"].asUInt(), 0xFFFFu);
    EXPECT_EQ(v["UserKey"].asUInt(), 0xDEADBEEFu);
    EXPECT_EQ(v["TotalFPS"].asInt(), 480);
    EXPECT_EQ(v["ChannelNum"].asInt(), 16);
    EXPECT_EQ(v["AlarmInNum"].asInt(), 4);
    EXPECT_EQ(v["AnalogChNum"].asInt(), 2);
    // This record answers 50 together with a true UI52Type, while the camera record below answers
    // 53 without that key, so a reader has to ask whether the key is there.
    EXPECT_EQ(v["UiType"].asInt(), 50);
    EXPECT_TRUE(v["UI52Type"].asBool());
    EXPECT_EQ(v["p2pId"].asString(), "ABC123");
    EXPECT_EQ(v["IntelligentAnalysis"].asInt(), 1);
    for (const char* k : {"WifiStatus", "CloudSGSerSwitch", "CloudeSGType", "MainStreamMutex", "VBRFlag"})
        EXPECT_EQ(v[k].asInt(), 0) << k;
    EXPECT_EQ(v["PtzSupported"].asInt(), 1);
    EXPECT_EQ(v["PasswordSwitch"].asInt(), 1);
    EXPECT_EQ(v["NvrFlag"].asInt(), 3);
    EXPECT_EQ(v["NewAapterQTParamFlag"].asInt(), 0);
    EXPECT_EQ(v["GetAlarmChns"].asInt(), 1);
    ASSERT_EQ(v["PreviewChannel_EX"].size(), 8u);
    // Both words have their top bit set and have to be written as unsigned numbers. As a negative
    // number in the text, asUInt() would fail on them.
    EXPECT_EQ(v["PreviewChannel_EX"][0].asUInt(), 0xFFFFFFFFu);
    EXPECT_EQ(v["PreviewChannel_EX"][7].asUInt(), 0x80000000u);
    EXPECT_EQ(v["ControlBitArray"].size(), 8u);
    EXPECT_EQ(v["FishEye"]["isFishEye"].asInt(), 1);
    EXPECT_EQ(v["autoFocus"]["PTZVersion"].asInt(), 2);
    EXPECT_EQ(v["autoFocus"]["maxZoomPosition"].asUInt(), 3000u);
    EXPECT_EQ(v["DeviceName2"].asString(), "Lobby recorder");
    EXPECT_FALSE(v.isMember("support_ai_cc")) << "no HTTP-API keys without an \"info\" member";
}

TEST(LoginReply, CameraRecordEdgeCases)
{
    const QByteArray rec = bvtest::readFixture("sdkwrapper/login-reply-ipc-uitype53-hyphen-p2pid-name-unterminated.bin");
    ASSERT_EQ(rec.size(), 1232);
    const Json::Value v = replyOf(rec);
    // The low half of HighType is 0x0400 here and the device kind is 4; the recorder's record
    // above has 0x0300 there and kind 3.
    EXPECT_EQ(v["HighType"].asUInt() & 0xFFFFu, 1024u);
    EXPECT_EQ(login_reply_device_kind(reinterpret_cast<const uint8_t*>(rec.constData()), 1232), 4);
    EXPECT_EQ(v["UiType"].asInt(), 53);
    EXPECT_FALSE(v.isMember("UI52Type"));
    EXPECT_EQ(v["p2pId"].asString(), "");
    EXPECT_EQ(v["CloudeSGType"].asInt(), 15);
    EXPECT_EQ(v["CloudeStorageMode"].asInt(), 0);
    // The field holds 36 characters and no zero byte, so a reader that looks for a terminator
    // would run on into the next field and give a longer name.
    EXPECT_EQ(v["DeviceName"].asString(), std::string(36, 'C')) << "a full field is cut at its width";
}

TEST(LoginReply, ShortOrMissingRecordReadsAsZeros)
{
    // Ten bytes end long before the 1232 of a full record, so the fields checked here lie past the
    // data and have to come out as zero and empty text.
    const Json::Value v = replyOf(QByteArray(10, '\0'));
    EXPECT_EQ(v["ChannelNum"].asInt(), 0);
    EXPECT_EQ(v["DeviceName2"].asString(), "");
    // The status is a null value here, not an empty object, so this call covers a null record, a
    // zero length and a null status together.
    const std::string fromNull = login_reply_text(nullptr, 0, Json::Value());
    // Searching the text proves that the key was written. Reading a missing key with asInt() would
    // give 0 as well and could not tell the two apart.
    EXPECT_NE(fromNull.find("\"ChannelNum\""), std::string::npos);
}

TEST(LoginReply, HttpApiDeviceInfoAddsItsKeys)
{
    const QByteArray rec(1232, '\0');
    Json::Value status(Json::objectValue);
    status["status"] = "success";
    Json::Value info(Json::objectValue);
    // device_info is a string that itself holds JSON, so it is parsed a second time and its keys
    // are taken from the "data" object inside. Keys checked below that the text lacks, such as
    // mac_addr, read as false or empty.
    info["device_info"] = R"({"data": {"support_ai_cc": true, "talkback": "TalkHalf", "sound": "yes"}})";
    status["info"] = info;
    const Json::Value v = replyOf(rec, status);
    EXPECT_TRUE(v["support_ai_cc"].asBool());
    EXPECT_FALSE(v["sound"].asBool()) << "a non-boolean member reads false";
    EXPECT_FALSE(v["support_backward_play"].asBool());
    EXPECT_EQ(v["talkback"].asString(), "TalkHalf");
    EXPECT_EQ(v["mac_addr"].asString(), "");

    // Assigning a Json::Value copies it, so status still holds the earlier info. The changed
    // object has to be assigned again to take effect.
    info["device_info"] = "not json";
    status["info"] = info;
    const Json::Value broken = replyOf(rec, status);
    EXPECT_FALSE(broken["support_ai_cc"].asBool());
    EXPECT_EQ(broken["device_type"].asString(), "");
}

TEST(LoginReply, CopyNeedsRoomForTheTerminatingZero)
{
    void* dev = bv_create_device();
    char probe[1 << 16];
    // A device that has not logged in still gives a reply. This first call into a 65536-byte
    // buffer serves to measure its length for the exact sizes tried next.
    ASSERT_EQ(bv_get_login_rsp(dev, probe, int(sizeof probe)), 0);
    const int len = int(std::strlen(probe));
    // Exactly the text's length is one byte too few, because the terminating zero needs a place
    // too. The 'k' filling shows whether a refused call wrote anything.
    std::vector<char> exact(size_t(len), 'k');
    EXPECT_EQ(bv_get_login_rsp(dev, exact.data(), len), -6);
    EXPECT_EQ(exact[0], 'k') << "the buffer stays untouched";
    std::vector<char> fits(size_t(len) + 1, 'k');
    EXPECT_EQ(bv_get_login_rsp(dev, fits.data(), len + 1), 0);
    EXPECT_EQ(fits[size_t(len)], 0);
    EXPECT_EQ(bv_get_channel_number(dev), 0);
    bv_destroy_device(dev);
    // The old handle is passed on purpose after the device is gone: the call has to answer -4
    // instead of using the pointer as a device.
    EXPECT_EQ(bv_get_login_rsp(dev, probe, int(sizeof probe)), -4);
}

// The GUI takes the reply as a value: member for member what parsing its text gives, for every
// kind of record and an HTTP-API status with its device description (texts, numbers past 32
// bits, booleans, nested members).
TEST(LoginReply, TheValueIsWhatTheTextParsesTo)
{
    Json::Value status(Json::objectValue);
    status["status"] = "success";
    Json::Value info(Json::objectValue);
    info["device_info"] = R"({"data": {"support_ai_cc": true, "talkback": "TalkHalf", "name": "Tür 1"}})";
    status["info"] = info;
    const struct
    {
        const char* fixture;
        Json::Value lastStatus;
    } cases[] = {
        {"sdkwrapper/login-reply-nvr-16ch-uitype52-p2pid.bin", Json::Value(Json::objectValue)},
        {"sdkwrapper/login-reply-ipc-uitype53-hyphen-p2pid-name-unterminated.bin", Json::Value(Json::objectValue)},
        {"sdkwrapper/login-reply-dvr-8ch-4analog-rights-talkmode4.bin", Json::Value(Json::objectValue)},
        {"sdkwrapper/login-reply-ipc-talkmode3-fisheye-ptzv2.bin", status},
    };
    for (const auto& c : cases) {
        const QByteArray rec = bvtest::readFixture(c.fixture);
        const auto* bytes = reinterpret_cast<const uint8_t*>(rec.constData());
        const QJsonObject parsed =
            QJsonDocument::fromJson(QByteArray::fromStdString(login_reply_text(bytes, size_t(rec.size()), c.lastStatus)))
                .object();
        // Text that does not parse would give an empty object, and the comparison below could then
        // match two empty objects without proving anything.
        ASSERT_FALSE(parsed.isEmpty()) << c.fixture;
        EXPECT_EQ(toQJsonObject(login_reply_object(bytes, size_t(rec.size()), c.lastStatus)), parsed) << c.fixture;
    }
    Json::Value big(Json::objectValue);
    // This number lies above the signed 64-bit range and needs more digits than a double holds, so
    // the direct conversion has to end at the same rounded number as Qt's own parser.
    big["u"] = Json::UInt64(0xF000000000000001ull);
    big["i"] = Json::Int64(-5);
    // The first append turns the null member into an array, which then holds a null and a
    // fraction.
    big["a"].append(Json::Value());
    big["a"].append(1.5);
    Json::StreamWriterBuilder w;
    EXPECT_EQ(toQJsonObject(big), QJsonDocument::fromJson(QByteArray::fromStdString(Json::writeString(w, big))).object());

    void* dev = bv_create_device();
    Json::Value reply;
    ASSERT_EQ(bv_get_login_reply(dev, &reply), 0);
    EXPECT_TRUE(reply.isMember("ChannelNum"));
    bv_destroy_device(dev);
    EXPECT_EQ(bv_get_login_reply(dev, &reply), -4);
}
