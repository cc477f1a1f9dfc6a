// Authority and ability questions about a logged-in device, answered from what the device
// object holds (login reply, kept status reports, HTTP-API ability table): no network traffic.
#include "sdkwrapper/brevanto/DeviceManager/authority_ability.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"

#include "Common/JsonRead.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace jr = bvcommon::json;

namespace {

bool readQuestion(const char* json, Question* q)
{
    Json::Value v;
    if (!jr::parse(json, &v))
        return false;
    q->term = jr::textMember(v, "term");
    q->channel = jr::intMember<uint32_t>(v, "channel");
    return true;
}

bool bit(uint32_t word, unsigned n) { return n < 32 && ((word >> n) & 1u); }

// Bit n of an array of 32-bit words in the login reply (n below 32 * size).
bool arrayBit(const Json::Value& reply, const char* key, uint32_t n)
{
    return bit(jr::toInt<uint32_t>(jr::element(jr::member(reply, key), n / 32)), n % 32);
}

}  // namespace

int authority_answer(const Json::Value& reply, const Question& q)
{
    struct Family { const char* term; const char* mask; const char* ext; };
    static const Family kFamilies[] = {
        {"preview", "PreviewChannel", "PreviewChannel_EX"},
        {"remote playback", "PlayBackChannel", "PlayBackChannel_EX"},
        {"download", "BackupChannel", "BackupChannel_EX"},
        {"ptz", "PtzControlChannel", "PtzControlChannel_Ex"},
    };
    for (const Family& f : kFamilies) {
        if (q.term != f.term)
            continue;
        if (q.channel < 32)
            return bit(jr::intMember<uint32_t>(reply, f.mask), q.channel);
        // Channels beyond the eight extension words have no right.
        if (q.channel >= 288)
            return 0;
        return arrayBit(reply, f.ext, q.channel - 32);
    }
    return 0;
}

namespace {

int httpAbility(const connection::HttpAbilities& a, const Question& q)
{
    if (q.channel >= uint32_t(kReportChannels))
        return 0;
    const connection::HttpAbilities::Channel& c = a.channels[q.channel];
    const std::string& t = q.term;
    if (t == "main stream") return c.main;
    if (t == "sub stream") return c.sub;
    if (t == "mobile stream") return c.mobile;
    if (t == "ptz") return c.ptz;
    if (t == "talk to device") return a.talkHalf || a.talkFull;
    if (t == "talk to channel half duplex") return c.talkHalf;
    if (t == "talk to channel full duplex") return c.talkFull;
    if (t == "fisheye") return c.fishEye;
    if (t == "human face alarm") return a.aiPicReport;
    if (t == "new ptz") return c.newPtz;
    if (t == "new record search") return a.newRecDetail;
    if (t == "new record download") return a.newRecDownload;
    return 0;  // "talk to device analogue audio", "reverse playback", "json hdd" and the rest
}

}  // namespace

int ability_answer(const AbilitySources& src, const Question& q)
{
    if (src.loginKind == 1 || src.loginKind == 2)
        return httpAbility(src.http, q);
    const Json::Value& reply = src.reply;
    uint32_t abilities = 0;
    std::memcpy(&abilities, src.entry.data() + kDevChnInfoOffset + 44, 4);
    const int type = int((jr::intMember<uint64_t>(reply, "dev_type") >> 40) & 0xFu);
    const bool recorder = type == 3 || type == 6;
    const bool ipc = type == 4;
    const uint32_t talkMode = jr::intMember<uint32_t>(reply, "TalkMode");
    const uint32_t dualtalk = jr::intMember<uint32_t>(reply, "DualtalkShowTag");
    const uint32_t controlBit2 = jr::intMember<uint32_t>(reply, "ControlBit2");
    const std::string& t = q.term;

    if (t == "main stream") return recorder ? bit(abilities, 0) : 1;
    if (t == "sub stream") return recorder ? bit(abilities, 1) : 1;
    if (t == "mobile stream")
        return recorder ? bit(abilities, 2) : ipc ? !bit(jr::intMember<uint32_t>(reply, "PageControl2"), 6) : 1;
    if (t == "ptz") return recorder ? bit(abilities, 10) : ipc ? jr::intMember<uint32_t>(reply, "PtzHiddenFlag") == 0 : 0;
    if (t == "talk to device") return dualtalk != 0;
    if (t == "talk to device analogue audio") return dualtalk != 0 && talkMode == 4;
    if (t == "talk to channel half duplex") return recorder ? bit(abilities, 28) : ipc ? (talkMode | 2u) == 3 : 0;
    if (t == "talk to channel full duplex") return recorder ? bit(abilities, 29) : ipc ? (talkMode | 1u) == 3 : 0;
    if (t == "fisheye") return recorder ? bit(abilities, 19) : ipc ? jr::intMember<uint32_t>(jr::member(reply, "FishEye"), "isFishEye") != 0 : 0;
    if (t == "reverse playback") return bit(controlBit2, 1);
    if (t == "human face alarm")
        return ipc ? ((src.word340 >> 7) & 3u) != 0 : arrayBit(reply, "ControlBitArray", 6);
    if (t == "human face param") return ipc ? 0 : arrayBit(reply, "ControlBitArray", 7);
    if (t == "new ptz") return ipc ? jr::intMember<uint32_t>(jr::member(reply, "autoFocus"), "PTZVersion") != 0 : 0;
    if (t == "device wireless") return bit(controlBit2, 3);
    if (t == "channel wireless") return bit(abilities, 25);
    if (t == "json hdd") return ipc ? 0 : arrayBit(reply, "ControlBitArray", 24);
    if (t == "new record search") return bit(controlBit2, 7);
    if (t == "new record download") return bit(controlBit2, 8);
    return 0;
}

int bv_has_authority(void* device, const char* json)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        Question q;
        if (!d || !readQuestion(json, &q))
            return 0;
        return authority_answer(d->conn().login_reply(), q);
    } catch (...) {
        return 0;
    }
}

int bv_has_ability(void* device, const char* json)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        Question q;
        if (!d || !readQuestion(json, &q))
            return 0;
        AbilitySources src;
        src.loginKind = d->conn().login_kind();
        if (src.loginKind == 1 || src.loginKind == 2) {
            src.http = d->conn().http_abilities();
        } else {
            src.reply = d->conn().login_reply();
            src.entry = d->conn().channel_status_entry(int(std::min<uint32_t>(q.channel, 0x7fffffffu)));
            src.word340 = d->conn().all_status_word340();
        }
        return ability_answer(src, q);
    } catch (...) {
        return 0;
    }
}
