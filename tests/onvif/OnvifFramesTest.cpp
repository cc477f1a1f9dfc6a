// The stream side of the ONVIF library on bytes alone: units cut into frame records, the
// picture size from sequence parameter sets, the stream address check, the Digest answer.
#include "BvStream.h"
#include "Common/BvFrame.h"
#include "OnvifFrames.h"
#include "OnvifSession.h"
#include "SpsParse.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using bvonvif::OnvifFrameAssembler;

std::vector<uint8_t> hex(const std::string& h)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        out.push_back(uint8_t(std::stoul(h.substr(i, 2), nullptr, 16)));
    return out;
}

// SPS units written by libx264 and libx265 (sizes as ffprobe reads the clips they came from).
const char kSps1080[] = "674d4028eca03c0113f2e022000003000200000300641e30632c";
const char kSps720[] = "674d401feca02802dd80880000030008000003019078c18cb0";
const char kSps360HighCqm[] = "6764001eacd940a02ff97011000003000100000300320f162d96";
const char kSpsH265_1080[] = "420101016000000300900000030000030078a003c08010e596566924caf0168080000003008000000c84";
const char kSpsH265_2160[] = "420101016000000300900000030000030096a001e020021c596566924caf016808000003000800000300c840";
// Written by hand: profile 0 and constraint byte 0 need an emulation-prevention byte; 320 x 240.
const char kSpsEscaped[] = "6700000301da0507e4";
const char kPps[] = "68ebe3cb22c0";

struct Collected
{
    std::vector<std::vector<uint8_t>> frames;
    std::vector<int> codes;
    OnvifFrameAssembler assembler{[this](std::vector<uint8_t>&& f) { frames.push_back(std::move(f)); },
                                  [this](int c) { codes.push_back(c); }};
    const __BV_FRAME_S__& head(size_t i) const { return *reinterpret_cast<const __BV_FRAME_S__*>(frames.at(i).data()); }
    std::vector<uint8_t> payload(size_t i) const
    {
        return std::vector<uint8_t>(frames.at(i).begin() + BV_FRAME_HEAD_SIZE, frames.at(i).end());
    }
};

MediaData media(const char* codec, bool audio = false, int fps = 25)
{
    MediaData m{};
    std::snprintf(m.codec, sizeof m.codec, "%s", codec);
    if (audio)
        std::snprintf(m.medium2, sizeof m.medium2, "audio");
    else
        std::snprintf(m.medium, sizeof m.medium, "video");
    m.frameRate = fps;
    return m;
}

// One access unit: its units, the last one marked.
void feed(Collected& c, const MediaData& m, const std::vector<std::vector<uint8_t>>& units, uint64_t t = 1000)
{
    for (size_t i = 0; i < units.size(); ++i)
        c.assembler.unit(m, units[i].data(), uint32_t(units[i].size()), i + 1 == units.size(), t);
}

std::vector<uint8_t> annexB(const std::vector<std::vector<uint8_t>>& units)
{
    std::vector<uint8_t> out;
    for (const auto& u : units) {
        out.insert(out.end(), {0, 0, 0, 1});
        out.insert(out.end(), u.begin(), u.end());
    }
    return out;
}

std::vector<uint8_t> nal(std::initializer_list<uint8_t> head, size_t size = 40)
{
    std::vector<uint8_t> u(head);
    while (u.size() < size)
        u.push_back(uint8_t(0x11 + u.size()));
    return u;
}

TEST(OnvifFrames, H264AccessUnitsBecomeOneFrameEach)
{
    Collected c;
    const MediaData m = media("H264");
    const auto sps = hex(kSps1080), pps = hex(kPps);
    const auto idr = nal({0x65, 0x88}), sei = nal({0x06, 0x05}), aud = nal({0x09, 0xF0}, 2);
    // A P picture before any key picture decodes to nothing and is dropped.
    feed(c, m, {nal({0x41, 0x9A})});
    EXPECT_TRUE(c.frames.empty());
    // The first key frame: parameter sets, SEI and the slice, each with a four-byte start code;
    // the delimiter goes.
    feed(c, m, {aud, sps, pps, sei, idr}, 5000);
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.head(0).magic, BV_FRAME_MAGIC);
    EXPECT_EQ(c.head(0).type, 'I');
    EXPECT_EQ(c.head(0).codec, 1);
    EXPECT_EQ(c.head(0).frameNo, 1u);
    EXPECT_EQ(c.head(0).time, 5000u);
    EXPECT_EQ(c.head(0).video.width, 1920);
    EXPECT_EQ(c.head(0).video.height, 1080);
    EXPECT_EQ(c.payload(0), annexB({sps, pps, sei, idr}));
    EXPECT_EQ(c.head(0).length, c.payload(0).size());
    // Four slices of one picture are one frame, not four.
    const auto p1 = nal({0x41, 0x9A}), p2 = nal({0x41, 0x02}), p3 = nal({0x41, 0x03}), p4 = nal({0x41, 0x04});
    feed(c, m, {p1, p2, p3, p4});
    ASSERT_EQ(c.frames.size(), 2u);
    EXPECT_EQ(c.head(1).type, 'P');
    EXPECT_EQ(c.head(1).frameNo, 2u);
    EXPECT_EQ(c.payload(1), annexB({p1, p2, p3, p4}));
    // Other unit types drop only themselves.
    feed(c, m, {nal({0x0C, 0xFF}), p1});
    ASSERT_EQ(c.frames.size(), 3u);
    EXPECT_EQ(c.payload(2), annexB({p1}));
    // A multi-slice key picture.
    feed(c, m, {sps, pps, idr, nal({0x65, 0x40})});
    ASSERT_EQ(c.frames.size(), 4u);
    EXPECT_EQ(c.head(3).type, 'I');
    EXPECT_TRUE(c.codes.empty());
}

TEST(OnvifFrames, H265UnitTypes)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> type;  // NAL types of the access unit after the parameter sets
        char frame;                 // 0: no frame
    } cases[] = {
        {"IDR_W_RADL", {19}, 'I'},  {"IDR_N_LP", {20}, 'I'}, {"CRA", {21}, 'I'},   {"BLA_W_LP", {16}, 'I'},
        {"TRAIL_R", {1}, 'P'},      {"TRAIL_N", {0}, 'P'},   {"RASL_N", {8}, 'P'}, {"RADL_R", {7}, 'P'},
        {"AUD then TRAIL_R", {35, 1}, 'P'}, {"filler only", {38}, 0}, {"prefix SEI then CRA", {39, 21}, 'I'},
    };
    for (const Case& k : cases) {
        Collected c;
        const MediaData m = media("H265");
        const auto sps = hex(kSpsH265_1080);
        const auto vps = nal({0x40, 0x01}), pps = nal({0x44, 0x01});
        feed(c, m, {vps, sps, pps, nal({uint8_t(19 << 1), 0x01, 0x80})});  // a first key picture
        ASSERT_EQ(c.frames.size(), 1u) << k.what;
        std::vector<std::vector<uint8_t>> au;
        for (uint8_t t : k.type)
            au.push_back(nal({uint8_t(t << 1), 0x01, 0x80}));
        feed(c, m, au);
        if (!k.frame) {
            EXPECT_EQ(c.frames.size(), 1u) << k.what;
            continue;
        }
        ASSERT_EQ(c.frames.size(), 2u) << k.what;
        EXPECT_EQ(c.head(1).type, k.frame) << k.what;
        EXPECT_EQ(c.head(1).codec, 7) << k.what;
        // The delimiter never reaches the payload.
        const auto p = c.payload(1);
        for (size_t i = 0; i + 4 < p.size(); ++i)
            if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 0 && p[i + 3] == 1) {
                EXPECT_NE((p[i + 4] >> 1) & 0x3F, 35) << k.what;
            }
        EXPECT_TRUE(c.codes.empty()) << k.what;
    }
}

TEST(OnvifFrames, OversizedUnreadableAudioJpegAndRates)
{
    // A unit that would take the frame to 4 MiB empties it with 203; the next picture is whole.
    {
        Collected c;
        const MediaData m = media("H264");
        const auto sps = hex(kSps720), pps = hex(kPps);
        feed(c, m, {sps, pps, nal({0x65, 0x88})});
        std::vector<uint8_t> big(OnvifFrameAssembler::kMaxFrame - 100, 0x22);
        big[0] = 0x41;
        feed(c, m, {nal({0x41, 0x9A}, 200), big});
        EXPECT_EQ(c.codes, std::vector<int>{203});
        EXPECT_EQ(c.frames.size(), 1u);
        feed(c, m, {nal({0x41, 0x9A})});
        ASSERT_EQ(c.frames.size(), 2u);
        EXPECT_EQ(c.head(1).video.height, 720);
    }
    // A first key picture without a readable SPS is dropped with 203.
    {
        Collected c;
        feed(c, media("H264"), {nal({0x65, 0x88})});
        EXPECT_TRUE(c.frames.empty());
        EXPECT_EQ(c.codes, std::vector<int>{203});
    }
    // A-law: 160 bytes make a 200-byte frame, delivered before any key picture.
    {
        Collected c;
        std::vector<uint8_t> alaw(160, 0xD5);
        c.assembler.unit(media("PCMA", true), alaw.data(), 160, 1, 42);
        ASSERT_EQ(c.frames.size(), 1u);
        EXPECT_EQ(c.frames[0].size(), 200u);
        EXPECT_EQ(c.head(0).type, 'A');
        EXPECT_EQ(c.head(0).codec, 1);
        EXPECT_EQ(c.head(0).sampleRate, 8000u);
        EXPECT_EQ(c.head(0).frameRate, 1);   // channels
        EXPECT_EQ(c.head(0).reserved, 16);   // bits per sample
        EXPECT_EQ(c.head(0).extra, 160);
        c.assembler.unit(media("G726-32", true), alaw.data(), 160, 1, 42);
        c.assembler.unit(media("L16", true), alaw.data(), 160, 1, 42);
        EXPECT_EQ(c.head(1).codec, 6);
        EXPECT_EQ(c.head(2).codec, 10);
    }
    // JPEG: each picture a key frame; a frame rate of 0 gives 25.
    {
        Collected c;
        std::vector<uint8_t> jpeg(3000, 0x33);
        jpeg[0] = 0xFF;
        jpeg[1] = 0xD8;
        c.assembler.unit(media("JPEG", false, 0), jpeg.data(), uint32_t(jpeg.size()), 1, 7);
        ASSERT_EQ(c.frames.size(), 1u);
        EXPECT_EQ(c.head(0).type, 'I');
        EXPECT_EQ(c.head(0).codec, 5);
        EXPECT_EQ(c.head(0).frameRate, 25);
        EXPECT_EQ(c.payload(0), jpeg);
    }
}

TEST(OnvifFrames, SequenceParameterSets)
{
    struct Case
    {
        const char* what;
        const char* sps;
        int codec, width, height;
    } cases[] = {
        {"H.264 1080 (coded 1088)", kSps1080, 0, 1920, 1080},
        {"H.264 720", kSps720, 0, 1280, 720},
        {"H.264 High with scaling matrices, 360 (coded 368)", kSps360HighCqm, 0, 640, 360},
        {"H.264 with an emulation-prevention byte", kSpsEscaped, 0, 320, 240},
        {"H.265 1080", kSpsH265_1080, 1, 1920, 1080},
        {"H.265 2160", kSpsH265_2160, 1, 3840, 2160},
    };
    for (const Case& k : cases) {
        const auto data = annexB({hex(k.sps), hex(kPps)});
        int w = 0, h = 0;
        EXPECT_EQ(bvonvif::ParseStreamInfo(data.data(), data.size(), &w, &h, k.codec), 0) << k.what;
        EXPECT_EQ(w, k.width) << k.what;
        EXPECT_EQ(h, k.height) << k.what;
    }
    // The frame handed on keeps its emulation-prevention byte.
    Collected c;
    feed(c, media("H264"), {hex(kSpsEscaped), hex(kPps), nal({0x65, 0x88})});
    ASSERT_EQ(c.frames.size(), 1u);
    const auto p = c.payload(0);
    EXPECT_EQ(std::vector<uint8_t>(p.begin() + 4, p.begin() + 9), hex("6700000301"));

    int w = 0, h = 0;
    const auto none = annexB({hex(kPps)});
    EXPECT_EQ(bvonvif::ParseStreamInfo(none.data(), none.size(), &w, &h, 0), -1);
    EXPECT_EQ(bvonvif::ParseStreamInfo(none.data(), none.size(), &w, &h, 1), -1);
    w = 640;
    EXPECT_EQ(bvonvif::ParseStreamInfo(none.data(), none.size(), &w, &h, 1), 0) << "H.265 keeps a known size";
    // An SPS with no start code after it, and one with a bad escape (03 then 04).
    const auto last = annexB({hex(kSps720)});
    EXPECT_EQ(bvonvif::ParseStreamInfo(last.data(), last.size(), &w, &h, 0), -1);
    const auto bad = annexB({hex("674d00000304aabbcc"), hex(kPps)});
    EXPECT_EQ(bvonvif::ParseStreamInfo(bad.data(), bad.size(), &w, &h, 0), -1);
    EXPECT_EQ(bvonvif::ParseStreamInfo(bad.data(), bad.size(), &w, &h, 5), 0);
    // A High-profile scaling list whose first delta is 200, outside -128..127.
    const auto scale = annexB({hex("6764001ead806420"), hex(kPps)});
    EXPECT_EQ(bvonvif::ParseStreamInfo(scale.data(), scale.size(), &w, &h, 0), -1);
}

TEST(OnvifStreamUri, OnlyRtspToTheLoginAddress)
{
    struct Case
    {
        std::string uri;
        bool ok;
        std::string out;
    } cases[] = {
        {"rtsp://192.168.1.64:8554/Streaming/ch01/0?transport=tcp", true,
         "rtsp://10.0.0.5:8554/Streaming/ch01/0?transport=tcp"},
        {"rtsp://192.168.1.64/live", true, "rtsp://10.0.0.5:554/live"},
        {"RTSP://cam.local:10554/a", true, "rtsp://10.0.0.5:10554/a"},
        {"rtsp://admin:secret@192.168.1.64:554/live", true, "rtsp://10.0.0.5:554/live"},
        {"rtsp://evil.example.com:554/live", true, "rtsp://10.0.0.5:554/live"},
        {"rtsp://[fe80::1]:554/x", true, "rtsp://10.0.0.5:554/x"},
        {"rtsp://192.168.1.64:554", true, "rtsp://10.0.0.5:554/"},
        {"file:///etc/passwd", false, ""},
        {"http://192.168.1.64/live", false, ""},
        {"concat:rtsp://a/x|file:/etc/passwd", false, ""},
        {"rtsp://192.168.1.64:99999/x", false, ""},
        {"rtsp://192.168.1.64:0/x", false, ""},
        {"rtsp://192.168.1.64:55a/x", false, ""},
        {"rtsp://192.168.1.64/a b", false, ""},
        {"rtsp://192.168.1.64/a\r\nRange: x", false, ""},
        {"rtsp://192.168.1.64/" + std::string(2020, 'a'), true, "rtsp://10.0.0.5:554/" + std::string(2020, 'a')},
        {"rtsp://192.168.1.64/" + std::string(2048, 'a'), false, ""},
        {"rtsp://", false, ""},
    };
    for (const Case& k : cases) {
        std::string out;
        EXPECT_EQ(bvstream::checkStreamUri(k.uri, "10.0.0.5", out), k.ok) << k.uri.substr(0, 60);
        EXPECT_EQ(out, k.out) << k.uri.substr(0, 60);
    }
    EXPECT_EQ(bvstream::redactUri("Opening 'rtsp://admin:Pw%21x@10.0.0.5:554/live' for reading"),
              "Opening 'rtsp://***@10.0.0.5:554/live' for reading");
    EXPECT_EQ(bvstream::redactUri("rtsp://10.0.0.5/a@b"), "rtsp://10.0.0.5/a@b");
    EXPECT_EQ(bvonvif::posixZoneOffsetSeconds("CST-8"), 8 * 3600);
    EXPECT_EQ(bvonvif::posixZoneOffsetSeconds("EST5EDT,M3.2.0,M11.1.0"), -5 * 3600);
    EXPECT_EQ(bvonvif::posixZoneOffsetSeconds("<+0530>-5:30"), 5 * 3600 + 1800);
    EXPECT_EQ(bvonvif::posixZoneOffsetSeconds("UTC0"), 0);
    EXPECT_EQ(bvonvif::posixZoneOffsetSeconds(""), 0);
}

std::string hashHex(const EVP_MD* md, const std::string& s)
{
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    EVP_Digest(s.data(), s.size(), d, &n, md, nullptr);
    std::string out;
    char b[3];
    for (unsigned i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", d[i]);
        out += b;
    }
    return out;
}

std::string field(const std::string& auth, const std::string& name)
{
    const std::string key = name + "=";
    size_t p = auth.find(" " + key);
    if (p == std::string::npos)
        return "";
    p += key.size() + 1;
    if (auth[p] == '"')
        return auth.substr(p + 1, auth.find('"', p + 1) - p - 1);
    return auth.substr(p, auth.find(',', p) - p);
}

TEST(OnvifDigest, AnswersMd5AndSha256Challenges)
{
    struct Case
    {
        const char* challenge;
        int rc;
        const EVP_MD* md;
        bool qop, sess;
    } cases[] = {
        {"Digest realm=\"cam\", nonce=\"abc123\", qop=\"auth\"", 0, EVP_md5(), true, false},
        {"Digest realm=\"cam\", nonce=\"abc123\", qop=\"auth,auth-int\", algorithm=SHA-256, opaque=\"o1\"", 0,
         EVP_sha256(), true, false},
        {"Digest realm=\"cam\", nonce=\"abc123\"", 0, EVP_md5(), false, false},
        {"Digest realm=\"cam\", nonce=\"abc123\", qop=auth, algorithm=MD5-sess", 0, EVP_md5(), true, true},
        {"Digest realm=\"cam\", nonce=\"abc123\", algorithm=SHA-512", -1, nullptr, false, false},
        {"Digest realm=\"cam\", nonce=\"abc123\", qop=\"auth-int\"", -1, nullptr, false, false},
        {"Digest realm=\"cam\"", -1, nullptr, false, false},
        {"Digest realm=\"c\\\"a\", nonce=\"x\"", -1, nullptr, false, false},
        {"Basic realm=\"cam\"", -1, nullptr, false, false},
    };
    for (const Case& k : cases) {
        std::string out;
        std::map<std::string, std::string> fields;
        EXPECT_EQ(challenge2auth(k.challenge, "admin", "pa:ss", "10.0.0.5", "/snap.jpg", "GET", out, &fields), k.rc)
            << k.challenge;
        if (k.rc != 0)
            continue;
        EXPECT_EQ(out.rfind("Digest username=\"admin\"", 0), 0u) << out;
        EXPECT_EQ(field(out, "uri"), "/snap.jpg");
        std::string ha1 = hashHex(k.md, "admin:cam:pa:ss");
        const std::string cnonce = field(out, "cnonce");
        if (k.sess)
            ha1 = hashHex(k.md, ha1 + ":abc123:" + cnonce);
        const std::string ha2 = hashHex(k.md, "GET:/snap.jpg");
        const std::string expect = k.qop ? hashHex(k.md, ha1 + ":abc123:00000001:" + cnonce + ":auth:" + ha2)
                                         : hashHex(k.md, ha1 + ":abc123:" + ha2);
        EXPECT_EQ(field(out, "response"), expect) << k.challenge;
        EXPECT_EQ(fields["realm"], "cam");
    }
    unsigned char b64[16];
    EXPECT_EQ(CBvBase64::base64_bits_to_64(b64, reinterpret_cast<const unsigned char*>("a:b"), 3), 4);
    EXPECT_STREQ(reinterpret_cast<char*>(b64), "YTpi");
}

}  // namespace
