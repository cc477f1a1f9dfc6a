// The parameter mappers and the settings window's parameter JSON: the conversions as tables,
// then every code against onvifsim (query, write, query), the JSON through bv-devctl onvif-param
// and its error answers in process.
#include "BvOnvif/BvOnvif.h"
#include "OnvifParams.h"
#include "common/TestSupport.h"
#include "onvif/OnvifSim.h"
#include "sdkwrapper/OnvifAdapter.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/onvif/CONVIFDevice.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <QProcess>

#include <cstring>
#include <string>
#include <vector>

using namespace bvonvif;

// Runs the plain conversions with no camera. Each table row goes through the mapper and, where the
// code has an inverse, back again, so a change made to one direction alone shows up here.
TEST(OnvifParamValues, AddressesMasksDurationsPositionsAndLocalTimes)
{
    // Refused rows cover a part above 255, too few or too many parts, spaces at either end,
    // letters, an empty text and an empty part. The parsers must take the whole text, not just a
    // valid beginning.
    const struct
    {
        const char* text;
        bool ok;
        uint8_t b[4];
    } addresses[] = {
        {"192.168.1.10", true, {192, 168, 1, 10}}, {"0.0.0.0", true, {0, 0, 0, 0}},
        {"10.0.0.300", false, {}},                 {"1.2.3.4.5", false, {}},
        {"1.2.3", false, {}},                      {" 1.2.3.4", false, {}},
        {"1.2.3.4 ", false, {}},                   {"a.b.c.d", false, {}},
        {"", false, {}},                           {"1..2.3", false, {}},
    };
    for (const auto& a : addresses) {
        SCOPED_TRACE(a.text);
        // Both buffers start at 9, a byte no accepted row contains, so a parser that reports
        // success without storing is caught by the comparison below.
        uint8_t lib[4] = {9, 9, 9, 9}, adapter[4] = {9, 9, 9, 9};
        EXPECT_EQ(addressBytes(a.text, lib), a.ok);
        // The library and the adapter each have their own parser. Both are held to the same
        // verdict on each row, so a rule changed in one has to be changed in the other.
        EXPECT_EQ(onvif_connection::QStringTobyte(a.text, adapter), a.ok);
        if (a.ok) {
            EXPECT_EQ(std::memcmp(lib, a.b, 4), 0);
            EXPECT_EQ(std::memcmp(adapter, a.b, 4), 0);
            EXPECT_EQ(onvif_connection::byteToQString(adapter), a.text);
        } else {
            EXPECT_EQ(adapter[0], 9) << "nothing stored";
        }
    }

    // A prefix fills the mask from the top bit down: 20 is 8 + 8 + 4, so the third byte is
    // 11110000, or 240, and 9 leaves one bit in the second byte, 128. Prefixes 0 and 32 are the
    // ends, where a shift by the full word width would go wrong.
    const struct
    {
        int prefix;
        uint8_t mask[4];
    } masks[] = {{24, {255, 255, 255, 0}}, {20, {255, 255, 240, 0}}, {0, {0, 0, 0, 0}}, {32, {255, 255, 255, 255}},
                 {9, {255, 128, 0, 0}}};
    for (const auto& m : masks) {
        uint8_t out[4];
        maskOfPrefix(m.prefix, out);
        EXPECT_EQ(std::memcmp(out, m.mask, 4), 0) << m.prefix;
        EXPECT_EQ(prefixOfMask(m.mask), m.prefix);
    }

    // Calendar units have fixed lengths here: a month is 30 days and a year 360, so twelve months
    // equal one year. -1 means the text is no duration: empty, without the leading P, without a
    // number before its unit, or with an unknown unit.
    const struct
    {
        const char* text;
        long long ms;
    } durations[] = {{"PT5S", 5000},  {"PT1M30S", 90000}, {"PT0.5S", 500},       {"P1D", 86400000},
                     {"P1Y", 360LL * 86400000}, {"P1M", 30LL * 86400000}, {"PT2H", 7200000},
                     {"", -1},        {"5S", -1},         {"PTS", -1},          {"PT5X", -1}};
    for (const auto& d : durations)
        EXPECT_EQ(durationMs(d.text), d.ms) << d.text;

    // ONVIF positions run from -1 to 1 with y pointing up; the grid is 704 x 576 with y pointing
    // down. So x = 0.5 gives 1.5 / 2 * 704 = 528, and y = -0.8 gives 1.8 / 2 * 576 = 518.4, stored
    // as 518.
    const struct
    {
        double x, y;
        int gx, gy;
    } positions[] = {{0, 0, 352, 288}, {-1, 1, 0, 0}, {1, -1, 704, 576}, {0.5, -0.8, 528, 518}};
    for (const auto& p : positions) {
        // Starting at -1, which is off the grid, makes a call that stores nothing fail the checks.
        int gx = -1, gy = -1;
        gridOfOnvif(p.x, p.y, gx, gy);
        EXPECT_EQ(gx, p.gx);
        EXPECT_EQ(gy, p.gy);
    }
    float fx = 0, fy = 0;
    onvifOfGrid(0, 0, fx, fy);
    EXPECT_FLOAT_EQ(fx, -1);
    EXPECT_FLOAT_EQ(fy, 1);
    // Every grid point comes back where it was written.
    for (int gx = 0; gx <= 704; gx += 11)
        for (int gy = 0; gy <= 576; gy += 13) {
            int bx = -1, by = -1;
            // The position passes through a float that cannot hold a value such as 1 - 13/288
            // exactly. The way back has to round to the nearest grid point, since cutting off the
            // fraction could land one below gy.
            onvifOfGrid(gx, gy, fx, fy);
            gridOfOnvif(fx, fy, bx, by);
            ASSERT_EQ(bx, gx);
            ASSERT_EQ(by, gy);
        }

    // Zones here count east as positive, the opposite of POSIX. 07:30 at CST+8 is therefore 23:30
    // UTC on the day before, and 08:00 in July under the New York rules, four hours behind in
    // summer, is 12:00 UTC. Refused rows are a local time skipped by the clock change, a day the
    // month does not have, and zone texts that cannot be read.
    const struct
    {
        const char* zone;  // east-positive
        int y, mo, d, h, mi;
        bool ok;
        std::time_t utc;
    } locals[] = {
        {"CST+8", 2024, 3, 2, 7, 30, true, 1709335800},   // 2024-03-01 23:30 UTC
        {"UTC+0", 2024, 3, 1, 23, 30, true, 1709335800},
        // 02:30 on the second Sunday of March does not exist in New York.
        {"EST-5EDT,M3.2.0,M11.1.0", 2024, 3, 10, 2, 30, false, 0},
        {"EST-5EDT,M3.2.0,M11.1.0", 2024, 7, 1, 8, 0, true, 1719835200},
        {"CST+8", 2024, 2, 30, 0, 0, false, 0},
        {"not a zone", 2024, 3, 1, 0, 0, false, 0},
        // The two rules of a pair must be of one kind: the zone reader cannot read a mixed pair.
        {"EST-5EDT,M3.2.0,0", 2024, 7, 1, 8, 0, false, 0},
        {"EST-5EDT,M3.2.0,J300", 2024, 7, 1, 8, 0, false, 0},
        {"EST-5EDT,J70,M11.1.0", 2024, 7, 1, 8, 0, false, 0},
        {"EST-5EDT,J70,J300", 2024, 7, 1, 8, 0, true, 1719835200},
    };
    for (const auto& l : locals) {
        SCOPED_TRACE(l.zone);
        std::time_t utc = 0;
        // The 0 before utc is the seconds. utc is compared only for accepted rows, so its content
        // after a refusal is not part of the contract tested here.
        EXPECT_EQ(localToUtc(l.zone, l.y, l.mo, l.d, l.h, l.mi, 0, utc), l.ok);
        if (l.ok) {
            EXPECT_EQ(utc, l.utc);
        }
    }
}

// Covers the packed form of motion cells and the level scales of sensitivity and colour. Each is
// tested in both directions, because a page that is read and written back unchanged must not shift
// the camera's settings.
TEST(OnvifParamValues, PackBitsSensitivityAndColourLevels)
{
    // A header byte below 0x80 announces that many literals plus one; above 0x80 it is a negative
    // count, and the next byte repeats 1 - n times. 0xFE is -2, three copies; 0xCF is -49, fifty
    // copies. The packer stops a run at 128, so 130 zeros become 0x81 for 128 and 0xFF for the
    // last two.
    const struct
    {
        std::vector<uint8_t> in, packed;
    } vectors[] = {
        {{0xAA, 0xAA, 0xAA, 0x80, 0x00, 0x2A}, {0xFE, 0xAA, 0x02, 0x80, 0x00, 0x2A}},
        {{0xAB, 0xCD, 0xCD}, {0x00, 0xAB, 0xFF, 0xCD}},
        {{0x01}, {0x00, 0x01}},
        {std::vector<uint8_t>(50, 0xFF), {0xCF, 0xFF}},
        {std::vector<uint8_t>(130, 0x00), {0x81, 0x00, 0xFF, 0x00}},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(packBits(v.in.data(), v.in.size()), v.packed);
        uint8_t out[256] = {};
        // The return value is the unpacked length, which the caller needs because the packed data
        // does not carry it.
        EXPECT_EQ(unpackBits(v.packed.data(), v.packed.size(), out, sizeof out), v.in.size());
        EXPECT_EQ(std::vector<uint8_t>(out, out + v.in.size()), v.in);
    }
    // 129 copies from -128; output past the buffer is counted, not written; a cut packet ends.
    const uint8_t run[] = {0x80, 0x07};
    uint8_t small[4] = {};
    // Many PackBits readers skip 0x80 as a no-op; this one takes it as a run, 1 + 128 = 129 bytes.
    // The count may exceed the buffer, so a caller must compare it with its own size before using
    // it as a length.
    EXPECT_EQ(unpackBits(run, 2, small, sizeof small), 129u);
    EXPECT_EQ(small[3], 7);
    const uint8_t cut[] = {0x05, 0x01, 0x02};
    // The header promises six literals but two follow, so two are counted. A null buffer of size 0
    // is allowed and gives the length alone.
    EXPECT_EQ(unpackBits(cut, 3, nullptr, 0), 2u);
    const uint8_t lone[] = {0xFE};
    // A repeat header with no byte after it has nothing to copy and yields zero.
    EXPECT_EQ(unpackBits(lone, 1, nullptr, 0), 0u);
    // Every byte pattern of a grid packs and unpacks to itself.
    uint32_t seed = 7;
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> in(1 + round % 50);
        for (auto& b : in) {
            // A small generator with a fixed start gives the same 200 patterns on each run, so a
            // failure can be repeated. The arithmetic is unsigned, where wrapping is well defined.
            seed = seed * 1103515245u + 12345u;
            // About a third of the bytes are 0xFF and the rest lie between 0 and 3, which mixes
            // short runs with literals, the place where a packer's switch between the two modes
            // goes wrong.
            b = uint8_t((seed >> 16) % 3 == 0 ? 0xFF : (seed >> 20) & 0x3);
        }
        const std::vector<uint8_t> packed = packBits(in.data(), in.size());
        // A lone literal followed by a pair is the costly pattern: two bytes for the literal
        // packet and two for the run, four for three. That gives the factor 4/3; for 50 bytes the
        // limit is 66 + 2 = 68.
        EXPECT_LE(packed.size(), in.size() * 4 / 3 + 2);
        uint8_t out[256] = {};
        ASSERT_EQ(unpackBits(packed.data(), packed.size(), out, sizeof out), in.size());
        ASSERT_EQ(std::vector<uint8_t>(out, out + in.size()), in);
    }
    EXPECT_EQ(base64Decode("/w==", 10), std::string(1, '\xff'));
    // The second argument caps the output: four characters decode to three bytes, of which two are
    // kept.
    EXPECT_EQ(base64Decode("AAAA", 2).size(), 2u);

    for (int level = 0; level < 8; ++level)
        EXPECT_EQ(levelOfSensitivity(sensitivityOfLevel(level)), level) << "read back as written";
    // The scales run against each other: the lowest camera sensitivity is the highest level and
    // 100 is level 0. A level outside 0 to 7 is turned into sensitivity 0, not refused.
    EXPECT_EQ(levelOfSensitivity(0), 7);
    EXPECT_EQ(levelOfSensitivity(100), 0);
    EXPECT_EQ(sensitivityOfLevel(9), 0);

    // A value becomes its percentage of the camera's range: 128 of 0 to 255 is 50.2, stored as 50,
    // and 0 in -100 to 100 is the middle, 50. A range that is empty or reversed is refused, which
    // also avoids dividing by zero; a value above the maximum is held at 100.
    const struct
    {
        double min, max, value;
        bool ok;
        int level;
    } levels[] = {{0, 255, 128, true, 50}, {0, 100, 37, true, 37}, {-100, 100, 0, true, 50},
                  {0, 0, 5, false, 0},     {10, 5, 7, false, 0},  {0, 100, 150, true, 100}};
    for (const auto& l : levels) {
        int level = -1;
        EXPECT_EQ(levelOfValue(l.value, l.min, l.max, level), l.ok);
        if (l.ok) {
            EXPECT_EQ(level, l.level);
        }
    }
    for (int level = 0; level <= 100; ++level) {
        double v = 0;
        int back = -1;
        // Each level must come back as itself, so that reading a page and saving it does not
        // creep. On this range level 80 stands for 204, and 204 / 255 is 80 again.
        ASSERT_TRUE(valueOfLevel(level, 0, 255, v));
        ASSERT_TRUE(levelOfValue(v, 0, 255, back));
        ASSERT_EQ(back, level);
    }
    double v = 0;
    // A camera range without width has no value for a level, so the write direction refuses it
    // just as the read direction does.
    EXPECT_FALSE(valueOfLevel(50, 0, 0, v));
}

namespace {

// Callbacks shared by the tests: the text ones drop what they receive, and the status code one
// turns a login into a flag the test can wait for.
struct NoText
{
    static void status(const char*, void*) {}
    static void report(const char*, const char*, void*) {}
    static void code(int code, void* user)
    {
        // user must point to a std::atomic<bool>, which libraryConnection supplies as userData.
        // The flag is atomic so that it may be set from another thread while the test polls it. It
        // is set at login and not cleared by other codes, so it tells that a login happened, not
        // that the connection still stands.
        if (code == BvOnvifStatusLoggedIn)
            static_cast<std::atomic<bool>*>(user)->store(true);
    }
    static void message(uint16_t, void*, uint32_t, void*) {}
};

// A library connection to the camera that sets `online` at its login.
void* libraryConnection(uint16_t port, std::atomic<bool>& online)
{
    BvNetConnectionParam c{};
    c.address = "127.0.0.1";
    c.port = port;
    c.user = "admin";
    c.password = "admin123";
    // The connection holds the address of the caller's flag, so the flag has to live until
    // BvOnvifConnectionStop. The returned handle belongs to the caller, who stops it.
    c.userData = &online;
    c.statusCallback = &NoText::code;
    c.messageCallback = &NoText::message;
    return BvOnvifConnectionStart(&c);
}

// Runs bv-devctl onvif-param with the requests in order; its "query:" and "set:" lines.
QStringList devctl(uint16_t port, const QStringList& requests)
{
    // The common arguments come first and the requests follow, so one process and one camera login
    // serve the whole list and later requests see what earlier ones changed.
    QStringList argv{"onvif-param", "--vendor", "3", "--port", QString::number(port), "--password", "admin123"};
    argv << requests;
    QProcess p;
    // Error output stays in its own channel, so it cannot land in the middle of an answer line.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(bvtest::toolsDir() + "/bv-devctl", argv);
    // On a timeout the process is killed and the lines printed so far are returned. Callers
    // therefore check the number of lines before they index into them.
    if (!p.waitForFinished(bvtest::scaledMs(60000)))
        p.kill();
    QStringList out;
    // Other output is dropped, which leaves the answers in request order; callers match them to
    // requests by position alone.
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (l.startsWith("query: ") || l.startsWith("set: "))
            out << l;
    return out;
}

// Takes a line made of the word, the result code and the JSON text. Everything from the third
// field on is kept, so spaces inside the JSON, as in "Camera 01", do not cut it.
Json::Value dataOf(const QString& line)
{
    Json::Value v;
    Json::Reader().parse(line.section(' ', 2).toStdString(), v);
    return v["data"];
}

}  // namespace

// A zone with both daylight-saving rules is read and written back whole, though the record
// holds only 15 characters of it.
TEST(OnvifParamJson, TheZoneTextStaysWholeBothWays)
{
    // This text is 26 characters long, well past what the record can hold, so it can only survive
    // by a way around the record. Signs are POSIX here: -1 is one hour east, unlike the zones
    // given to localToUtc above.
    const std::string zone = "CET-1CEST,M3.5.0,M10.5.0/3";
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({"--time-zone", QString::fromStdString(zone)}));
    const QString write = QString::fromStdString(
        R"({"type":"GeneralParam","TimeZone":")" + zone +
        R"(","DateTimeType":0,"SyncTime":0,"Year":2026,"Month":7,"Day":1,"Hour":14,"Minute":0,"Second":0})");
    // 64 letters are too long for a zone; the write has to be refused as a whole, not sent with a
    // shortened zone.
    const QString tooLong = QString(R"({"type":"GeneralParam","TimeZone":"%1","SyncTime":0,"Year":2026,"Month":7,"Day":1})")
                                .arg(QString(64, 'A'));
    const QStringList out = devctl(sim.port(), {"--query", R"({"flag":1,"type":"GeneralParam"})", "--write", write,
                                                "--write", tooLong});
    ASSERT_EQ(out.size(), 3) << out.join('\n').toStdString();
    EXPECT_EQ(dataOf(out[0])["TimeZone"].asString(), zone);
    EXPECT_EQ(out[1], "set: 0");
    // Only the word and the code are compared, so text after the code does not matter.
    EXPECT_EQ(out[2].section(' ', 0, 1), "set: -1");
    // Summer time in the zone's rules: 14:00 CEST is 12:00 UTC.
    EXPECT_TRUE(sim.waitFor("clock-set", 1, 2000, QString::fromStdString("tz=" + zone)))
        << sim.lines().join('\n').right(800).toStdString();
    // One clock write in total: the accepted one. The overlong zone was turned down before
    // anything went to the camera.
    EXPECT_EQ(sim.count("clock-set"), 1);
}

// A camera without the optional calls still answers its pages, their fields left empty.
TEST(OnvifParamJson, PagesAnswerWithoutTheOptionalCalls)
{
    bvtest::OnvifSim sim;
    // The simulator answers these three calls as unsupported, which the mappers must take as an
    // empty field and not as a failed page.
    ASSERT_TRUE(sim.start({"--unsupported", "GetDNS", "--unsupported", "GetNetworkDefaultGateway", "--unsupported",
                           "GetOSDOptions"}));
    const QStringList out =
        devctl(sim.port(), {"--query", R"({"flag":1,"type":"NetworkParam"})", "--query", R"({"type":"LiveParam"})"});
    ASSERT_EQ(out.size(), 2) << out.join('\n').toStdString();
    Json::Value v = dataOf(out[0]);
    EXPECT_EQ(v["IPAddr"].asString(), "192.168.1.64");
    EXPECT_EQ(v["dns1"].asString(), "0.0.0.0");
    EXPECT_EQ(v["GateWay"].asString(), "0.0.0.0");
    v = dataOf(out[1]);
    EXPECT_EQ(v["ChnName"].asString(), "Camera 01");
    // Exactly one request each shows that the fields are empty because the camera was asked and
    // declined, and that a refused call is not tried again within the page.
    EXPECT_EQ(sim.count("soap", "op=GetDNS"), 1);
    EXPECT_EQ(sim.count("soap", "op=GetOSDOptions"), 1);
}

// Works on XML in memory. The reader fills the fixed record from the options and the current
// configuration, and the writer edits a configuration from the record. The record has room for
// eight resolutions, so a list of ten tests its limit on both sides.
TEST(OnvifParamValues, StreamEncodingRecords)
{
    auto parse = [](const std::string& xml) { return parseXml(xml); };
    // Ten resolutions, Baseline, Main and High offered, 1024 to 4096 kbit/s; the stream is the
    // ninth resolution in Main.
    std::string sizes;
    // Sizes run from 100 x 50 to 109 x 59, so a width tells its index: entry 7 is 107 wide and the
    // current 108 x 58 is the ninth.
    for (int i = 0; i < 10; ++i)
        sizes += "<ResolutionsAvailable><Width>" + std::to_string(100 + i) + "</Width><Height>" + std::to_string(50 + i) +
                 "</Height></ResolutionsAvailable>";
    // The bitrate range stands under Extension, apart from the H264 block that holds sizes, frame
    // rates and profiles, so the reader has to look in both places.
    const XmlDoc opts = parse("<Options><H264>" + sizes +
                              "<FrameRateRange><Min>1</Min><Max>25</Max></FrameRateRange><H264ProfilesSupported>Baseline"
                              "</H264ProfilesSupported><H264ProfilesSupported>Main</H264ProfilesSupported>"
                              "<H264ProfilesSupported>High</H264ProfilesSupported></H264><Extension><H264><BitrateRange>"
                              "<Min>1024</Min><Max>4096</Max></BitrateRange></H264></Extension></Options>");
    const XmlDoc enc = parse("<Configuration token=\"VEC\"><Encoding>H264</Encoding><Resolution><Width>108</Width>"
                             "<Height>58</Height></Resolution><Quality>4.7</Quality><RateControl><FrameRateLimit>20"
                             "</FrameRateLimit><BitrateLimit>3072</BitrateLimit></RateControl><H264><GovLength>40</GovLength>"
                             "<H264Profile>Main</H264Profile></H264></Configuration>");
    ASSERT_TRUE(opts.ok() && enc.ok());
    BvNetParamStreamEncoding r{};
    readStreamEncoding(opts.root.get(), enc.root.get(), r);
    EXPECT_EQ(r.size, 132u);
    // num reports what the camera offers, not how many entries are filled: it is 10 although eight
    // fit. Code that walks resolutions must stop at the array's end, not at num.
    EXPECT_EQ(r.num, 10);
    // The low digit carries the profile: Main reads as 0xB1, and 0xB3, written below, becomes
    // High.
    EXPECT_EQ(r.profileLevel, 0xB1);
    EXPECT_EQ(r.resolutionIndex, 0) << "the ninth resolution is no entry";
    EXPECT_EQ(r.resolutions[7].width, 107);
    EXPECT_EQ(r.resolutions[0].frameRateMax, 25);
    EXPECT_EQ(r.resolutions[0].bitrateRange, 0x7E0000u) << "bits 17 to 22: 3072 stands at 28";
    // The camera's quality is fractional and the record's is whole; 4.7 is cut to 4, not rounded
    // to 5.
    EXPECT_EQ(r.videoQuality, 4);
    EXPECT_EQ(r.fps, 20);
    EXPECT_EQ(r.customBitrate, 3072);
    EXPECT_EQ(r.iFrameInterval, 40);
    EXPECT_EQ(r.bitRateMode, 1);
    EXPECT_EQ(r.usedEncType, 1);

    // Writes: the main stream sets all, the sub stream keeps its GOP and profile; an index that
    // is no entry sends nothing.
    struct Case
    {
        bool main;
        uint8_t index;
        bool ok;
        const char* has;
        const char* hasNot;
    } cases[] = {
        {true, 3, true, "<H264><GovLength>40</GovLength><H264Profile>High</H264Profile></H264>", nullptr},
        {false, 3, true, "<GovLength>40</GovLength><H264Profile>Main</H264Profile>", nullptr},
        {true, 8, false, nullptr, nullptr},
        {false, 200, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // applyStreamEncoding edits the tree in place, so each case starts from a fresh copy of
        // the configuration.
        XmlDoc cfg = parse(enc.root->toXml());
        BvNetParamStreamEncoding w = r;
        w.resolutionIndex = c.index;
        // Asks for High in each case. On the main stream it replaces Main; on the sub stream Main
        // has to stay.
        w.profileLevel = 0xB3;
        // Index 8 is below num but past the eight stored entries and must be refused, so the check
        // goes by the entries and not by num.
        EXPECT_EQ(applyStreamEncoding(*cfg.root, w, c.main), c.ok) << int(c.index);
        if (!c.ok)
            continue;
        const std::string xml = cfg.root->toXml();
        // Index 3 is the fourth size, 103 x 53. The width and height have to come from the same
        // entry.
        EXPECT_NE(xml.find("<Resolution><Width>103</Width><Height>53</Height></Resolution>"), std::string::npos) << xml;
        EXPECT_NE(xml.find(c.has), std::string::npos) << xml;
    }
}

// Main and sub stream encoding read and changed on the camera, and read back.
TEST(OnvifParamJson, StreamEncodingRoundTrips)
{
    BvOnvifInit();
    // The call takes no connection, so the interval holds beyond this one; it is put back to 0 at
    // the end for the tests that follow.
    BvOnvifSetPassIntervalMs(300);
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({}));
    std::atomic<bool> online{false};
    void* h = libraryConnection(sim.port(), online);
    ASSERT_TRUE(bvtest::waitUntil([&] { return online.load(); }, 10000));
    auto query = [&](uint32_t code, BvNetParamStreamEncoding& r) {
        BvNetQueryParamParam q{};
        q.code = code;
        q.userData = &r;
        // The callback is a plain function pointer and cannot capture, so the target record
        // travels as userData. The record is copied inside the callback rather than kept by
        // pointer.
        q.itemCallback = [](void* rec, void* u) { std::memcpy(u, rec, sizeof(BvNetParamStreamEncoding)); };
        return BvOnvifQueryParam(h, &q);
    };
    // Index 1 selects 1280x720 for the main stream and index 2 640x360 for the sub stream. The sub
    // stream is H265, so the event shows no GOP or H264 profile, although the record written
    // carries 30 and 0xB3 for both.
    struct Case
    {
        uint32_t code;
        int width, height;  // as the stream is sent
        uint8_t newIndex;
        const char* event;
    } cases[] = {
        {BvNetParamCodeMainStream, 640, 360, 1,
         "profile=Profile_1_0 encoding=H264 size=1280x720 quality=7.0 fps=15 bitrate=1024 gov=30 h264=High persist=true"},
        {BvNetParamCodeSubStream, 320, 180, 2,
         "profile=Profile_1_1 encoding=H265 size=640x360 quality=7.0 fps=15 bitrate=1024 gov=- h264=- persist=true"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        BvNetParamStreamEncoding r{};
        ASSERT_EQ(query(k.code, r), 1);
        EXPECT_EQ(r.num, 4);
        // Stops the test before the index is used on the array in the next checks.
        ASSERT_LT(r.resolutionIndex, 4);
        EXPECT_EQ(r.resolutions[r.resolutionIndex].width, k.width);
        EXPECT_EQ(r.resolutions[r.resolutionIndex].height, k.height);
        EXPECT_EQ(r.fps, 25);
        EXPECT_EQ(r.customBitrate, 2048);
        EXPECT_EQ(r.profileLevel & 0xF0, 0xB0);
        r.resolutionIndex = k.newIndex;
        r.fps = 15;
        r.customBitrate = 1024;
        r.videoQuality = 7;
        r.iFrameInterval = 30;
        r.profileLevel = 0xB3;
        BvNetSetParamParam s{};
        s.code = k.code;
        s.items = &r;
        EXPECT_EQ(BvOnvifSetParam(h, &s), 1);
        // The simulator's report arrives apart from the library's answer, so it is waited for and
        // not just looked up.
        EXPECT_TRUE(sim.waitFor("encoder-set", 1, 2000, k.event)) << sim.lines().join('\n').right(600).toStdString();
        BvNetParamStreamEncoding back{};
        ASSERT_EQ(query(k.code, back), 1);
        EXPECT_EQ(back.resolutionIndex, k.newIndex);
        EXPECT_EQ(back.fps, 15);
        EXPECT_EQ(back.customBitrate, 1024);
        EXPECT_EQ(back.videoQuality, 7);
        // s still points to r, so changing r changes the next request. Index 9 lies outside the
        // entries and the write returns 0.
        r.resolutionIndex = 9;
        EXPECT_EQ(BvOnvifSetParam(h, &s), 0);
    }
    EXPECT_EQ(sim.count("encoder-set"), 2) << "a refused index sends nothing";
    // Stopped before the library is released and before online goes out of scope, since the
    // connection still refers to that flag.
    BvOnvifConnectionStop(&h);
    BvOnvifSetPassIntervalMs(0);
    BvOnvifRelease();
}

// One run of bv-devctl works through 26 requests, and the checks then take the answers in the same
// order. Adding or moving a request means moving its check too. Counts of simulator events cover
// the whole run, because the tool has finished before the first check.
TEST(OnvifParamJson, RequestsAndAnswersThroughDevctl)
{
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({"--time-zone", "CST-8"}));
    const QString net = R"({"flag":1,"type":"NetworkParam"})";
    const QString clock = R"({"flag":1,"type":"GeneralParam"})";
    const QString live = R"({"type":"LiveParam"})";
    // The first five queries see the camera as it starts, so they must stay ahead of the writes.
    // The eight requests that must fail come next, and after them each write is followed by the
    // query that proves it, up to the reboot.
    const QStringList requests{
        "--query", net, "--query", clock, "--query", R"({"type":"BaseParam"})", "--query", live,
        "--query", R"({"type":"Upgrade"})",
        // Refused: the wrong path for a type, read-only blocks, an address that is not one.
        "--query", R"({"type":"NetworkParam"})", "--query", R"({"flag":1,"type":"BaseParam"})",
        "--write", R"({"type":"BaseParam"})", "--write", R"({"type":"Upgrade"})",
        "--write", R"({"type":"NetworkParam","IPAddr":"10.0.0.300","NetworkMode":1})",
        "--write", R"({"type":"NetworkParam","IPAddr":"1.2.3.4.5","NetworkMode":1})",
        "--write", R"({"type":"GeneralParam","TimeZone":"CST-8","SyncTime":2})",
        "--write", R"({"type":"GeneralParam","TimeZone":"EST5EDT,M3.2.0,M11.1.0","SyncTime":0,"Year":2026,"Month":3,"Day":8,"Hour":2,"Minute":30})",
        // Writes and what reads them back.
        "--write", R"({"type":"NetworkParam","IPAddr":"192.168.1.70","NetMask":"255.255.240.0","GateWay":"192.168.1.254","dns1":"8.8.4.4","NetworkMode":1,"WebPort":8080,"Port":8554})",
        "--query", net,
        "--write", R"({"type":"LiveParam","ChnName":"Entrance gate, north side camera 01","ShowChnNameFlag":1,"ShowDateTimeFlag":1,"DateMode":2,"TimeMode":1,"ChnNamePosX":100,"ChnNamePosY":500,"DateTimePosX":0,"DateTimePosY":0})",
        "--query", live,
        "--write", R"({"type":"LiveParam","ShowChnNameFlag":0,"ShowDateTimeFlag":0})",
        "--query", live,
        "--write", R"({"type":"GeneralParam","TimeZone":"CST-8","DateTimeType":0,"SyncTime":0,"Year":2026,"Month":6,"Day":1,"Hour":12,"Minute":30,"Second":15})",
        "--query", clock,
        "--write", R"({"type":"GeneralParam","TimeZone":"CST-8","DateTimeType":1,"HostMode":2,"NTPServer":"pool.example"})",
        "--query", clock,
        "--write", R"({"type":"Restore"})", "--query", net,
        "--write", R"({"type":"Reboot"})",
    };
    const QStringList out = devctl(sim.port(), requests);
    ASSERT_EQ(out.size(), 26) << out.join('\n').toStdString();
    int i = 0;
    // Each call uses up one answer, so a check that is left out has to take its line all the same
    // or those after it shift.
    auto next = [&] { return out[i++]; };

    Json::Value v = dataOf(next());
    EXPECT_EQ(v["IPAddr"].asString(), "192.168.1.64");
    EXPECT_EQ(v["NetMask"].asString(), "255.255.255.0");
    EXPECT_EQ(v["GateWay"].asString(), "192.168.1.1");
    EXPECT_TRUE(v["Port"].isUInt() && v["WebPort"].isUInt());
    EXPECT_EQ(v["Port"].asUInt(), 554u);
    EXPECT_EQ(v["NetworkMode"].asInt(), 1);
    EXPECT_EQ(v["EnableDHCP"].asInt(), 0);
    v = dataOf(next());
    EXPECT_EQ(v["TimeZone"].asString(), "CST-8");
    EXPECT_EQ(v["DateTimeType"].asInt(), 1);
    EXPECT_EQ(v["NTPServer"].asString(), "192.168.1.2");
    EXPECT_GT(v["Year"].asInt(), 2000);
    v = dataOf(next());
    EXPECT_EQ(v["DeviceName"].asString(), "Simcam");
    EXPECT_EQ(v["SerialNumberEX"].asString(), "SIM000000");
    // This block shows the address and port used for the connection, whereas the network page
    // above reports what the camera itself has configured.
    EXPECT_EQ(v["IpAddr"].asString(), "127.0.0.1");
    EXPECT_EQ(v["WebPort"].asUInt(), sim.port());
    // Six pairs of digits with five separators make 17 characters, and the separator must not be a
    // colon.
    EXPECT_EQ(v["MacAddr"].asString().size(), 17u);
    EXPECT_EQ(v["MacAddr"].asString().find(':'), std::string::npos);
    v = dataOf(next());
    EXPECT_EQ(v["ChnName"].asString(), "Camera 01");
    // The same point as (0.5, -0.8) in the position table: 528 and 518.
    EXPECT_EQ(v["ChnNamePosX"].asInt(), 528);
    EXPECT_EQ(v["ChnNamePosY"].asInt(), 518);
    EXPECT_EQ(v["DateMode"].asInt(), 1);
    EXPECT_EQ(v["ShowDateTimeFlag"].asInt(), 1);
    v = dataOf(next());
    // Delays are given in milliseconds: 5000 is what PT5S gives in the duration table and 90000
    // what PT1M30S gives.
    EXPECT_EQ(v["UploadDelay"].asUInt64(), 5000u);
    EXPECT_EQ(v["ExpectedDownTime"].asUInt64(), 90000u);
    EXPECT_EQ(v["url"].asString(), "http://127.0.0.1:" + std::to_string(sim.port()) + "/firmware/upload");
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(next().section(' ', 0, 1), k < 2 ? "query: -1" : "set: -1") << k;
    // The simulator's lines are all in by now: only the two good writes below reached it.
    EXPECT_EQ(sim.count("gateway-set"), 1) << "a refused address sends nothing";
    // The two are the manual time and the switch to a time server further down. The unsupported
    // SyncTime and the 02:30 that New York skips in March never reached the camera.
    EXPECT_EQ(sim.count("clock-set"), 2) << "a refused time sends nothing";

    EXPECT_EQ(next(), "set: 0");
    v = dataOf(next());
    EXPECT_EQ(v["IPAddr"].asString(), "192.168.1.70");
    EXPECT_EQ(v["NetMask"].asString(), "255.255.240.0");
    EXPECT_EQ(v["GateWay"].asString(), "192.168.1.254");
    EXPECT_EQ(v["dns1"].asString(), "8.8.4.4");
    EXPECT_EQ(v["WebPort"].asUInt(), 8080u);
    EXPECT_EQ(v["Port"].asUInt(), 8554u);
    EXPECT_TRUE(sim.waitFor("network-set", 1, 1000, "prefix=20"));
    // The camera's HTTP entry went back whole: its second port stays open.
    EXPECT_TRUE(sim.waitFor("protocols-set", 1, 1000, "http=8080 rtsp=8554 http_ports=8080,8000"));

    EXPECT_EQ(next(), "set: 0");
    v = dataOf(next());
    // The name is cut to the camera's 23 bytes; positions come back as written.
    EXPECT_EQ(v["ChnName"].asString(), std::string("Entrance gate, north side camera 01").substr(0, 23));
    EXPECT_EQ(v["ChnNamePosX"].asInt(), 100);
    EXPECT_EQ(v["ChnNamePosY"].asInt(), 500);
    EXPECT_EQ(v["DateTimePosX"].asInt(), 0);
    EXPECT_EQ(v["DateMode"].asInt(), 2);
    EXPECT_EQ(v["TimeMode"].asInt(), 1);
    // The camera's own OSDs went back with their colours; the name keeps its font size.
    EXPECT_EQ(sim.count("osd-set", "token=OSD_time type=DateAndTime"), 1);
    EXPECT_EQ(sim.count("osd-set", "font=32 color=16,128,128"), 1);
    EXPECT_EQ(sim.count("osd-set", "token=OSD_name type=Plain"), 1);
    EXPECT_EQ(sim.count("osd-set", "font=24 color=235,128,128"), 1);
    // Texts the camera already shows are changed under their own tokens. Creating new ones instead
    // would leave the old ones on the picture beside them.
    EXPECT_EQ(sim.count("osd-create"), 0);
    EXPECT_EQ(next(), "set: 0");
    v = dataOf(next());
    EXPECT_EQ(v["ShowChnNameFlag"].asInt(), 0);
    EXPECT_EQ(v["ShowDateTimeFlag"].asInt(), 0);
    // Hiding a text means deleting it on the camera, one call for the name and one for the time;
    // the flags then read 0 because nothing is found.
    EXPECT_EQ(sim.count("osd-delete"), 2);

    EXPECT_EQ(next(), "set: 0");
    v = dataOf(next());
    // The zone text as it was read, and the local time as written (the clock runs on).
    EXPECT_EQ(v["TimeZone"].asString(), "CST-8");
    EXPECT_EQ(v["DateTimeType"].asInt(), 0);
    EXPECT_EQ(v["Year"].asInt(), 2026);
    EXPECT_EQ(v["Month"].asInt(), 6);
    EXPECT_EQ(v["Day"].asInt(), 1);
    EXPECT_EQ(v["Hour"].asInt(), 12);
    EXPECT_EQ(v["Minute"].asInt(), 30);
    // Written as 15 seconds, the clock may have moved on by up to five. That stays inside the same
    // minute, so the fields above can be compared exactly.
    EXPECT_LE(std::abs(v["Second"].asInt() - 15), 5);
    EXPECT_EQ(next(), "set: 0");
    v = dataOf(next());
    EXPECT_EQ(v["DateTimeType"].asInt(), 1);
    EXPECT_EQ(v["HostMode"].asInt(), 2);
    EXPECT_EQ(v["NTPServer"].asString(), "pool.example");

    EXPECT_EQ(next(), "set: 0");
    // The address was changed to one ending in 70 earlier in this run, so seeing the first one
    // again proves the reset took effect.
    EXPECT_EQ(dataOf(next())["IPAddr"].asString(), "192.168.1.64") << "factory settings";
    EXPECT_TRUE(sim.waitFor("factory-default", 1, 1000, "kind=Soft"));
    // The reboot is last, so no other request depends on a camera that is restarting.
    EXPECT_EQ(next(), "set: 0");
    EXPECT_TRUE(sim.waitFor("reboot", 1, 1000));
}

// Checks the entry table's error codes on one device, then uses a library connection for records
// that the JSON types do not cover. The later parts share the handle h, and each one reads, writes
// and reads back its own record.
TEST(OnvifParamJson, ErrorAnswersAndTheRecordsNoJsonReaches)
{
    BvOnvifInit();
    BvOnvifSetPassIntervalMs(300);
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({}));
    OnvifEntries e = onvifSupportEntries();
    void* dev = e.create_device();
    const std::string login = "{\"ip or id\":\"127.0.0.1\",\"media port\":" + std::to_string(sim.port()) +
                              ",\"user\":\"admin\",\"password\":\"admin123\"}";
    device_login_param p{};
    p.device = dev;
    p.json = login.c_str();
    p.status_callback = &NoText::status;
    p.report_callback = &NoText::report;
    // 0 means the login was started, not that the camera is connected. That is why the first query
    // is repeated until it succeeds.
    ASSERT_EQ(e.device_login(&p), 0);
    char answer[4096];
    ASSERT_TRUE(bvtest::waitUntil([&] {
        return e.query_param(dev, R"({"flag":1,"type":"NetworkParam"})", answer, sizeof answer) == 0;
    }, 10000));
    // Codes here: -3 for text that is no JSON, -4 for a null device, -6 for a buffer that is too
    // small, -1 for a type nobody handles.
    EXPECT_EQ(e.query_param(dev, "not json", answer, sizeof answer), -3);
    EXPECT_EQ(e.set_param(dev, "[1", ""), -3);
    EXPECT_EQ(e.query_param(nullptr, R"({"flag":1,"type":"NetworkParam"})", answer, sizeof answer), -4);
    EXPECT_EQ(e.set_param(nullptr, R"({"type":"Reboot"})", ""), -4);
    // The length is that of the last good answer, so the failed calls above must leave the buffer
    // as it was.
    const int full = int(std::strlen(answer));
    // An answer exactly as long as the buffer does not fit its terminator.
    EXPECT_EQ(e.query_param(dev, R"({"flag":1,"type":"NetworkParam"})", answer, full), -6);
    // One byte more makes room for the terminator; together with the call above this fixes the
    // limit on both sides.
    EXPECT_EQ(e.query_param(dev, R"({"flag":1,"type":"NetworkParam"})", answer, full + 1), 0);
    EXPECT_EQ(e.set_param(dev, R"({"type":"Unknown"})", ""), -1);
    // Logout comes before destroy, and dev must not be used after this.
    e.device_logout(dev);
    e.destroy_device(dev);

    // The user record, reached by no JSON type: through the library.
    std::atomic<bool> online{false};
    void* h = libraryConnection(sim.port(), online);
    ASSERT_TRUE(bvtest::waitUntil([&] { return online.load(); }, 10000));
    BvNetParamUser user{};
    BvNetQueryParamParamEx q{};
    q.code = BvNetParamCodeUser;
    // This query form fills a buffer of the caller's own, so no callback is needed; headSize tells
    // how much may be written.
    q.headBuffer = &user;
    q.headSize = sizeof user;
    EXPECT_EQ(BvOnvifQueryParamEx(h, &q), 1);
    EXPECT_STREQ(user.name, "admin");
    EXPECT_STREQ(user.password, "admin123");
    EXPECT_EQ(user.admin, 1);
    // Zeroed first, so guard keeps admin at 0 and goes out as an ordinary user, while boss goes
    // out as Administrator.
    BvNetParamUser users[2] = {};
    std::strcpy(users[0].name, "boss");
    users[0].admin = 1;
    std::strcpy(users[1].name, "guard");
    BvNetSetParamParam s{};
    s.code = BvNetParamCodeUser;
    s.items = users;
    s.itemCount = 2;
    EXPECT_EQ(BvOnvifSetParam(h, &s), 1);
    EXPECT_TRUE(sim.waitFor("user-set", 2, 2000));
    EXPECT_EQ(sim.count("user-set", "user=boss level=Administrator"), 1);
    EXPECT_EQ(sim.count("user-set", "user=guard level=User"), 1);
    // Writing an empty list is refused; it is not taken as a request to remove the users.
    s.itemCount = 0;
    EXPECT_EQ(BvOnvifSetParam(h, &s), 0);
    // Picture modes: read, written (backlight off beside wide dynamic range), read back equal;
    // the camera's other settings go back untouched.
    auto camera = [&](BvNetParamCameraSet& out) {
        BvNetQueryParamParam q587{};
        q587.code = BvNetParamCodeCameraSet;
        q587.itemCallback = [](void* r, void* u) { std::memcpy(u, r, sizeof(BvNetParamCameraSet)); };
        q587.userData = &out;
        return BvOnvifQueryParam(h, &q587);
    };
    BvNetParamCameraSet cam{};
    ASSERT_EQ(camera(cam), 1);
    EXPECT_EQ(cam.size, 104u);
    EXPECT_EQ(cam.irCutMode, 2);
    EXPECT_EQ(cam.dwdrMode, 0);
    cam.irCutMode = 0;
    cam.dwdrMode = 1;
    // Set together with dwdrMode on purpose. The two exclude each other and wide dynamic range
    // wins, so the event has backlight OFF and the record reads back 0 where 1 was written.
    cam.backLightMode = 1;
    cam.wbMode = 1;
    BvNetSetParamParam s587{};
    s587.code = BvNetParamCodeCameraSet;
    s587.items = &cam;
    s587.itemCount = 1;
    EXPECT_EQ(BvOnvifSetParam(h, &s587), 1);
    EXPECT_TRUE(sim.waitFor("imaging-set", 1, 2000, "ircut=ON backlight=OFF wdr=ON wdrlevel=50 wb=MANUAL exposure=AUTO"));
    BvNetParamCameraSet back{};
    ASSERT_EQ(camera(back), 1);
    EXPECT_EQ(back.irCutMode, 0);
    EXPECT_EQ(back.dwdrMode, 1);
    EXPECT_EQ(back.backLightMode, 0);
    EXPECT_EQ(back.wbMode, 1);
    // s587 points to cam, so this alters the pending request. One value outside the modes refuses
    // the record as a whole.
    cam.irCutMode = 3;
    EXPECT_EQ(BvOnvifSetParam(h, &s587), 0) << "not a mode";

    // Colour levels over the camera's ranges, written and read back equal.
    auto colour = [&](BvNetParamColor& out) {
        BvNetQueryParamParam q508{};
        q508.code = BvNetParamCodeColor;
        q508.itemCallback = [](void* r, void* u) { std::memcpy(u, r, sizeof(BvNetParamColor)); };
        q508.userData = &out;
        return BvOnvifQueryParam(h, &q508);
    };
    BvNetParamColor col{};
    ASSERT_EQ(colour(col), 1);
    EXPECT_EQ(col.brightness, 50);  // 128 of 0-255
    EXPECT_EQ(col.contrast, 50);
    EXPECT_EQ(col.saturation, 50);
    EXPECT_EQ(col.sharpness, 30);
    // Values near and at the ends of the scale are where a rounding error would show as a level
    // off by one.
    col.brightness = 80;
    col.contrast = 1;
    col.saturation = 99;
    col.sharpness = 0;
    BvNetSetParamParam s508{};
    s508.code = BvNetParamCodeColor;
    s508.items = &col;
    s508.itemCount = 1;
    EXPECT_EQ(BvOnvifSetParam(h, &s508), 1);
    // Brightness 80 is scaled to 204 on the range 0 to 255; the other three go out with the number
    // of the level. Naming the values also keeps the wait from being met by the earlier picture
    // mode write.
    EXPECT_TRUE(sim.waitFor("imaging-set", 1, 2000, "brightness=204 contrast=1 saturation=99 sharpness=0"));
    BvNetParamColor colBack{};
    ASSERT_EQ(colour(colBack), 1);
    EXPECT_EQ(colBack.brightness, 80);
    EXPECT_EQ(colBack.contrast, 1);
    EXPECT_EQ(colBack.saturation, 99);
    EXPECT_EQ(colBack.sharpness, 0);

    // Motion cells of the cell-motion rule and module (not the first ones), 22 x 18.
    auto motion = [&](BvNetParamMotion& out) {
        BvNetQueryParamParamEx q516{};
        q516.code = BvNetParamCodeMotion;
        q516.itemBuffer = &out;
        q516.itemSize = sizeof out;
        return BvOnvifQueryParamEx(h, &q516);
    };
    BvNetParamMotion mo{};
    ASSERT_EQ(motion(mo), 1);
    EXPECT_EQ(mo.size, 440u);
    // 22 x 18 is 396 cells, which at eight to a byte take 49.5 bytes, so 50 bytes of the region
    // are in use.
    EXPECT_EQ(mo.mbCol, 22);
    EXPECT_EQ(mo.mbRow, 18);
    EXPECT_EQ(mo.chnSwitch, 1);
    EXPECT_EQ(mo.sensitivity, 4);  // 50
    EXPECT_EQ(mo.blockRegion[0], 0xFF);
    EXPECT_EQ(mo.blockRegion[48], 0xFF);
    // The grid ends in the middle of this byte: four of its bits are cells and four lie past the
    // last one. Byte 50 is the first without a cell.
    EXPECT_EQ(mo.blockRegion[49], 0xFF) << "the camera sets whole bytes";
    EXPECT_EQ(mo.blockRegion[50], 0);
    // In the record cell 0 is the lowest bit of byte 0, and cells run on across rows without
    // padding. Byte 2 with 0x80 is 16 + 7 = 23, the second cell of the second row; byte 49 with
    // 0x08 is 392 + 3 = 395.
    std::memset(mo.blockRegion, 0, sizeof mo.blockRegion);
    mo.blockRegion[0] = 0x01;   // cell 0
    mo.blockRegion[2] = 0x80;   // cell 23
    mo.blockRegion[49] = 0x08;  // cell 395, the last
    mo.sensitivity = 1;
    BvNetSetParamParam s516{};
    s516.code = BvNetParamCodeMotion;
    s516.items = &mo;
    s516.itemCount = 1;
    EXPECT_EQ(BvOnvifSetParam(h, &s516), 1);
    EXPECT_TRUE(sim.waitFor("rules-set", 1, 2000, "rule=MyMotionDetectorRule"));
    EXPECT_EQ(sim.count("rules-set", "mincount=5"), 1) << "the rule's other parameters kept";
    // 50 bytes packed for 396 cells, ONVIF's bit order (cell 0 the top bit).
    const QString cells = "cells=800001" + QString("00").repeated(46) + "10 ";
    // The bits are mirrored within each byte on the way out: 0x01 becomes 80, 0x80 in byte 2
    // becomes 01 and 0x08 in byte 49 becomes 10. Bytes 3 to 48 are the 46 zero bytes between them.
    EXPECT_EQ(sim.count("rules-set", cells), 1);
    // The cells go into the rule but the sensitivity into the module, so one write makes two
    // calls. Level 1 is sent as 87, as a low level means a high sensitivity.
    EXPECT_TRUE(sim.waitFor("modules-set", 1, 2000, "module=MyCellMotionModule type=tt:CellMotionEngine sensitivity=87"));
    BvNetParamMotion moBack{};
    ASSERT_EQ(motion(moBack), 1);
    EXPECT_EQ(std::memcmp(moBack.blockRegion, mo.blockRegion, sizeof mo.blockRegion), 0);
    EXPECT_EQ(moBack.sensitivity, 1);
    // Without columns the cells cannot be laid out, so the write is refused; the rules-set count
    // stays at 1.
    mo.mbCol = 0;
    EXPECT_EQ(BvOnvifSetParam(h, &s516), 0) << "no grid is never written";
    EXPECT_EQ(sim.count("rules-set"), 1);

    // A code no mapper has.
    BvNetQueryParamParam unknown{};
    unknown.code = 999;
    // An unknown code answers 0, the same as a query that failed.
    EXPECT_EQ(BvOnvifQueryParam(h, &unknown), 0);
    BvOnvifConnectionStop(&h);
    BvOnvifSetPassIntervalMs(0);
    BvOnvifRelease();
}

// The device object of a camera reaches its parameter pages: the list of pages the camera
// serves, a write of the live page that the camera keeps, and its answer read back. A device of
// the family has none of these (its pages go through the parameter worker).
TEST(OnvifParamJson, TheDeviceObjectReachesTheCamerasPages)
{
    BvOnvifInit();
    // Static, so the table outlives this test for as long as the registration may refer to it.
    static const OnvifEntries entries = onvifSupportEntries();
    ASSERT_TRUE(registerOnvifEntries(entries));
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({}));
    devBase* dev = devBase::createDev(VendorOnvif);
    const std::string login = "{\"ip or id\":\"127.0.0.1\",\"media port\":" + std::to_string(sim.port()) +
                              ",\"user\":\"admin\",\"password\":\"admin123\"}";
    _Connect_Params_ cp;
    cp.json = login.c_str();
    // As with the entry table, 0 only says the connection was started; the loop below waits until
    // the camera answers.
    ASSERT_EQ(dev->startConnect(cp), 0);
    std::vector<char> answer(16384, 0);
    ASSERT_TRUE(bvtest::waitUntil([&] {
        return dev->queryParamConfig(R"({"flag":1,"type":"NetworkParam"})", answer.data(), int(answer.size())) == 0;
    }, 10000));
    Json::Value v;
    ASSERT_TRUE(Json::Reader().parse(answer.data(), v)) << answer.data();
    EXPECT_EQ(v["data"]["IPAddr"].asString(), "192.168.1.64");

    // Cleared before each reuse, so a call that returns 0 without writing leaves an empty text,
    // which does not parse, instead of passing on the previous answer.
    std::fill(answer.begin(), answer.end(), 0);
    ASSERT_EQ(dev->getServiceConfig(answer.data(), int(answer.size())), 0);
    ASSERT_TRUE(Json::Reader().parse(answer.data(), v)) << answer.data();
    EXPECT_TRUE(v.isObject() && !v.empty()) << answer.data();
    // Four bytes cannot hold the list, so the error code has to pass through the device object
    // unchanged. v was parsed before this call and does not depend on the buffer.
    EXPECT_EQ(dev->getServiceConfig(answer.data(), 4), -6);

    std::fill(answer.begin(), answer.end(), 0);
    ASSERT_EQ(dev->queryParamConfig(R"({"type":"LiveParam"})", answer.data(), int(answer.size())), 0);
    ASSERT_TRUE(Json::Reader().parse(answer.data(), v)) << answer.data();
    EXPECT_EQ(v["data"]["ChnName"].asString(), "Camera 01") << answer.data();
    // The new name is 11 characters, below the camera's limit of 23 bytes, so it must come back
    // uncut.
    EXPECT_EQ(dev->setParamConfig(R"({"type":"LiveParam","ChnName":"Loading bay","ShowChnNameFlag":1,"ShowDateTimeFlag":1,"DateMode":2,"TimeMode":1,"ChnNamePosX":100,"ChnNamePosY":500,"DateTimePosX":0,"DateTimePosY":0})", ""), 0);
    std::fill(answer.begin(), answer.end(), 0);
    ASSERT_EQ(dev->queryParamConfig(R"({"type":"LiveParam"})", answer.data(), int(answer.size())), 0);
    ASSERT_TRUE(Json::Reader().parse(answer.data(), v)) << answer.data();
    EXPECT_EQ(v["data"]["ChnName"].asString(), "Loading bay") << answer.data();
    devBase::destroyDev(&dev);

    // Never connected: the -1 is expected from the device object itself, for each of the three
    // calls.
    devBase* family = devBase::createDev(VendorBrevanto);
    EXPECT_EQ(family->queryParamConfig(R"({"type":"LiveParam"})", answer.data(), int(answer.size())), -1);
    EXPECT_EQ(family->setParamConfig(R"({"type":"LiveParam"})", ""), -1);
    EXPECT_EQ(family->getServiceConfig(answer.data(), int(answer.size())), -1);
    devBase::destroyDev(&family);
}
