// Message heads, protection envelopes, pack joining, SRP proofs and the status
// tables, checked against byte fixtures written from the message layouts and
// against values computed independently by the simulator's Python code.
#include "BvNet/BvNet.h"
#include "BvNet/DatagramPacks.h"
#include "BvNet/EnvelopeChunks.h"
#include "BvNet/SyncSocket.h"
#include "BvNet/HexText.h"
#include "BvNet/MsgHead.h"
#include "BvNet/MsgProtect.h"
#include "BvNet/PackAssembler.h"
#include "BvNet/RetryBackoff.h"
#include "BvNet/srp6/bv_srp6_client.h"
#include "BvNet/SrpProof.h"
#include "BvNet/StatusTables.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

#include <openssl/evp.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace bvnet;

namespace {

std::vector<uint8_t> Fixture(const char* name)
{
    const QByteArray b = bvtest::readFixture(QString("net/") + name);
    return std::vector<uint8_t>(b.begin(), b.end());
}

uint8_t g_key[1024];
uint8_t g_iv[1024];

void InitKeys()
{
    for (int i = 0; i < 32; ++i)
        g_key[i] = uint8_t(i);
    for (int i = 0; i < 16; ++i)
        g_iv[i] = uint8_t(100 + i);
}

}  // namespace

// The pause between rounds that gave no lasting session doubles up to its cap, counts the
// time the round already took, and starts over after a session that lasted.
TEST(NetRetryBackoff, GrowsToItsCapCountsTheRoundAndStartsOverAfterALastingSession)
{
    bvnet::RetryBackoff b;
    const struct
    {
        int64_t sessionMs, roundMs;
        uint32_t pause;
    } steps[] = {
        {-1, 0, 1000},      {-1, 0, 2000},     {200, 500, 3500},  {-1, 5000, 3000},
        {-1, 0, 16000},     {-1, 0, 30000},    {-1, 0, 30000},    {-1, 40000, 0},
        // A session of 10 s: at once, and the count starts over.
        {bvnet::RetryBackoff::kLastingMs, 10000, 0}, {9999, 9999, 0}, {-1, 0, 2000},
    };
    for (const auto& s : steps)
        EXPECT_EQ(s.pause, b.RemainingPause(s.sessionMs, s.roundMs, 1000, 30000))
            << "session " << s.sessionMs << " round " << s.roundMs;
    // A cap below the first pause is the first pause.
    bvnet::RetryBackoff small;
    EXPECT_EQ(300u, small.RemainingPause(-1, 0, 300, 100));
    EXPECT_EQ(300u, small.RemainingPause(-1, 0, 300, 100));
}

TEST(NetMsgHead, DecodesFixtureHeads)
{
    auto hb = Fixture("head-heartbeat-seq7.bin");
    ASSERT_EQ(hb.size(), 16u);
    MsgHeadWrap h;
    std::memcpy(&h, hb.data(), 16);
    EXPECT_EQ(h.mainType, 32);
    EXPECT_EQ(h.seq, 7u);
    EXPECT_EQ(h.extLen(), 0u);
    MsgHeadWrap built = MakeHead(32, 0, 0, 7);
    EXPECT_EQ(0, std::memcmp(&built, hb.data(), 16));

    auto ex = Fixture("head-ext8-bits1-result12.bin");
    std::memcpy(&h, ex.data(), 16);
    EXPECT_EQ(h.extLen(), 8u);
    EXPECT_EQ(h.protBits(), 1);
    EXPECT_EQ(h.result, 12);
    EXPECT_EQ(h.mainType, 31);
    EXPECT_EQ(h.bodyLen, 80u);
    EXPECT_EQ(h.seq, 0x01020304u);
}

TEST(NetMsgBuf, InlineOrLargeBodyAndCap)
{
    MsgBuf m;
    ASSERT_TRUE(m.Prepare(0, 102400));
    EXPECT_FALSE(m.BodyIsLarge());
    ASSERT_TRUE(m.Prepare(4, 102400));
    EXPECT_TRUE(m.BodyIsLarge());
    EXPECT_TRUE(m.Prepare(0, 16777216));
    EXPECT_FALSE(m.Prepare(0, 16777217));
    // A message whose head states more than is there is refused.
    std::vector<uint8_t> msg(16 + 10, 0);
    MsgHeadWrap h = MakeHead(1, 0, 11, 1);
    std::memcpy(msg.data(), &h, 16);
    EXPECT_FALSE(m.Assign(msg.data(), msg.size()));
}

TEST(NetHexText, EncodesAndDecodesWithSizeRules)
{
    const uint8_t bytes[3] = {0x00, 0xAB, 0x7F};
    char out[7];
    EXPECT_EQ(0, bv_hex_to_string(bytes, 3, out, 6));  // needs 2n + 1
    ASSERT_EQ(1, bv_hex_to_string(bytes, 3, out, 7));
    EXPECT_STREQ(out, "00AB7F");
    uint8_t back[3] = {9, 9, 9};
    bv_string_to_hex("00ab7F", 6, back, 3);
    EXPECT_EQ(0, std::memcmp(back, bytes, 3));
    uint8_t keep[2] = {1, 2};
    bv_string_to_hex("ABC", 3, keep, 2);  // odd length: untouched
    bv_string_to_hex("AABBCC", 6, keep, 2);  // too small: untouched
    EXPECT_EQ(keep[0], 1);
    EXPECT_EQ(keep[1], 2);
    std::string h;
    bv::sha256("admin", h);
    EXPECT_EQ(h, "8c6976e5b5410415bde908bd4dee15dfb167a9c873fc4bb8a81f6f2ab448a918");
}

TEST(NetProtect, LegacyScrambleRoundTripsAndIsByteLocal)
{
    std::vector<uint8_t> d(256);
    for (int i = 0; i < 256; ++i)
        d[size_t(i)] = uint8_t(i);
    auto s = d;
    Scramble(s.data(), s.size());
    EXPECT_NE(s, d);
    // Byte-local: unscrambling a prefix gives the prefix (the head before the extension).
    auto prefix = std::vector<uint8_t>(s.begin(), s.begin() + 14);
    Unscramble(prefix.data(), prefix.size());
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), d.begin()));
    Unscramble(s.data(), s.size());
    EXPECT_EQ(s, d);
}

TEST(NetProtect, Mode2OpensDeviceEnvelopeAndRefusesTampering)
{
    InitKeys();
    auto env = Fixture("mode2-envelope-counter3-inner71.bin");
    MsgHeadWrap h;
    std::memcpy(&h, env.data(), 16);
    ASSERT_EQ(h.mainType, kMainEnvelope);
    const uint8_t* inner = nullptr;
    uint32_t innerLen = 0;
    auto body = std::vector<uint8_t>(env.begin() + 16, env.end());
    ASSERT_TRUE(OpenMode2(g_key, g_iv, h, body.data(), uint32_t(body.size()), inner, innerLen));
    MsgHeadWrap ih;
    std::memcpy(&ih, inner, 16);
    EXPECT_EQ(ih.mainType, 71);
    EXPECT_EQ(ih.seq, 9u);
    EXPECT_EQ(0, std::memcmp(inner + 16, "ABCD", 4));

    // Our own envelope of the same inner message and counter is byte-identical.
    std::vector<uint8_t> mine;
    ASSERT_TRUE(SealMode2(g_key, g_iv, 3, inner, innerLen, mine));
    EXPECT_EQ(mine, env);

    // Lower-case check value, a changed reserved byte, and a block length of 143 are refused.
    auto lc = Fixture("mode2-envelope-lowercase-check.bin");
    body.assign(lc.begin() + 16, lc.end());
    EXPECT_FALSE(OpenMode2(g_key, g_iv, h, body.data(), uint32_t(body.size()), inner, innerLen));
    body.assign(env.begin() + 16, env.end());
    body[300] ^= 0x01;
    EXPECT_FALSE(OpenMode2(g_key, g_iv, h, body.data(), uint32_t(body.size()), inner, innerLen));

    // Block lengths at the edge: 144 (no reserved bytes) opens, 143 is refused.
    const uint8_t msg[20] = {0, 0, 0, 0, 32, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 'a', 'b', 'c', 'd'};
    for (uint32_t L : {144u, 143u}) {
        std::vector<uint8_t> b(L + sizeof msg, 0);
        WriteU32(b.data(), L);
        std::memcpy(b.data() + L, msg, sizeof msg);
        // Compute the check value the way a device would, then encrypt.
        std::vector<uint8_t> plain = b;
        std::vector<uint8_t> sealed;
        // Reuse SealMode2 for the cipher step by sealing then patching is not possible
        // for L != 400, so encrypt by hand through OpenMode2's symmetry (OFB is its own inverse).
        char check[41] = {};
        {
            std::vector<uint8_t> toHash(plain.begin(), plain.begin() + 8);
            toHash.insert(toHash.end(), plain.begin() + std::min<uint32_t>(L, 144), plain.begin() + L);
            toHash.insert(toHash.end(), msg, msg + sizeof msg);
            unsigned char d[20];
            unsigned int dl = 0;
            EVP_Digest(toHash.data(), toHash.size(), d, &dl, EVP_sha1(), nullptr);
            bv_hex_to_string(d, 20, check, sizeof check);
        }
        std::memcpy(plain.data() + 8, check, 40);
        MsgHeadWrap eh = MakeHead(kMainEnvelope, 0, uint32_t(plain.size()), 1);
        const uint8_t* in2 = nullptr;
        uint32_t in2Len = 0;
        // Encrypt: OpenMode2 decrypts first, and OFB decrypt == encrypt, so run the
        // cipher once through a throw-away open and keep the bytes it produced.
        std::vector<uint8_t> enc = plain;
        OpenMode2(g_key, g_iv, eh, enc.data(), uint32_t(enc.size()), in2, in2Len);
        EXPECT_EQ(L >= 144, OpenMode2(g_key, g_iv, eh, enc.data(), uint32_t(enc.size()), in2, in2Len)) << L;
    }
}

TEST(NetProtect, Mode4OpensDeviceEnvelopeAndRefusesTampering)
{
    InitKeys();
    auto env = Fixture("mode4-envelope-counter5-inner71.bin");
    const uint8_t* inner = nullptr;
    uint32_t innerLen = 0;
    bool flag = true;
    auto body = std::vector<uint8_t>(env.begin() + 16, env.end());
    ASSERT_TRUE(OpenMode4(g_key, env.data(), 16, body.data(), uint32_t(body.size()), inner, innerLen, &flag));
    EXPECT_FALSE(flag);
    MsgHeadWrap ih;
    std::memcpy(&ih, inner, 16);
    EXPECT_EQ(ih.mainType, 71);
    EXPECT_EQ(0, std::memcmp(inner + 16, "ABCD", 4));

    // Any changed byte of the head, the block or the ciphertext fails the tag.
    for (size_t at : {size_t(4), size_t(16 + 40), size_t(16 + 200), size_t(16 + 272 + 3), env.size() - 1}) {
        auto t = env;
        t[at] ^= 0x10;
        auto tb = std::vector<uint8_t>(t.begin() + 16, t.end());
        EXPECT_FALSE(OpenMode4(g_key, t.data(), 16, tb.data(), uint32_t(tb.size()), inner, innerLen, nullptr)) << at;
    }
    // An encrypted length of 28 (nothing to decrypt) and one beyond the body are refused.
    for (uint32_t e : {28u, uint32_t(body.size())}) {
        auto tb = std::vector<uint8_t>(env.begin() + 16, env.end());
        WriteU32(tb.data() + 8, e);
        EXPECT_FALSE(OpenMode4(g_key, env.data(), 16, tb.data(), uint32_t(tb.size()), inner, innerLen, nullptr)) << e;
    }

    // Two of our envelopes of the same message differ (fresh nonce) and both open.
    std::vector<uint8_t> a, b;
    const uint8_t msg[20] = {0, 0, 0, 0, 32, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 'a', 'b', 'c', 'd'};
    ASSERT_TRUE(SealMode4(g_key, 1, msg, sizeof msg, true, 4, a));
    ASSERT_TRUE(SealMode4(g_key, 1, msg, sizeof msg, true, 4, b));
    EXPECT_NE(a, b);
    auto ab = std::vector<uint8_t>(a.begin() + 16, a.end());
    ASSERT_TRUE(OpenMode4(g_key, a.data(), 16, ab.data(), uint32_t(ab.size()), inner, innerLen, nullptr));
    EXPECT_EQ(innerLen, sizeof msg);
}

// One socket's kept contexts across messages and a change of session key: every envelope the
// kept sealer makes opens with a context set up afresh for its key (GCM's tag binds key, nonce
// and bytes, so these are the bytes a fresh context makes), and the kept opener opens them all.
TEST(NetProtect, Mode4KeptContextsSealAndOpenAcrossKeyChanges)
{
    InitKeys();
    uint8_t other[32];
    for (int i = 0; i < 32; ++i)
        other[i] = uint8_t(0xA5 ^ i);
    Mode4Sealer sealer;
    Mode4Opener opener;
    uint8_t msg[16 + 40] = {0, 0, 0, 0, 40};
    const uint8_t* keys[] = {g_key, g_key, other, other, g_key};
    for (uint32_t n = 0; n < 5; ++n) {
        msg[16] = uint8_t(n);
        std::vector<uint8_t> wire;
        ASSERT_TRUE(sealer.Seal(keys[n], n + 1, msg, sizeof msg, true, 4, wire)) << n;
        ASSERT_EQ(wire.size(), 16 + kMode4Block + sizeof msg + kGcmNonce + kGcmTag);
        const uint8_t* inner = nullptr;
        uint32_t innerLen = 0;
        auto fresh = std::vector<uint8_t>(wire.begin() + 16, wire.end());
        ASSERT_TRUE(OpenMode4(keys[n], wire.data(), 16, fresh.data(), uint32_t(fresh.size()), inner, innerLen, nullptr))
            << n;
        ASSERT_EQ(innerLen, sizeof msg);
        EXPECT_EQ(0, std::memcmp(inner, msg, sizeof msg)) << n;
        auto kept = std::vector<uint8_t>(wire.begin() + 16, wire.end());
        EXPECT_TRUE(opener.Open(keys[n], wire.data(), 16, kept.data(), uint32_t(kept.size()), inner, innerLen, nullptr))
            << n;
        // Under the other key the same envelope is refused, and the kept opener still opens the next.
        auto wrong = std::vector<uint8_t>(wire.begin() + 16, wire.end());
        EXPECT_FALSE(opener.Open(keys[n] == g_key ? other : g_key, wire.data(), 16, wrong.data(),
                                 uint32_t(wrong.size()), inner, innerLen, nullptr))
            << n;
    }
}

// Packs one a datagram (the fuzz seeds: each datagram a 16-bit length and its bytes): what
// the joiner hands on when packs come out of order, are lost or are not packs at all.
TEST(NetDatagramPacks, OnlyWholeFramesGoOnAndAfterALossOnlyFromAKeyFrame)
{
    const struct
    {
        const char* fixture;
        std::vector<char> handedOn;  // frame types, in order
        uint64_t dropped;
        int bad;
    } cases[] = {
        {"key-then-two-p-frames.bin", {'I', 'P', 'P'}, 0, 0},
        {"key-packs-reordered.bin", {'I', 'P'}, 0, 0},
        {"p-frame-after-a-lost-one.bin", {'I'}, 1, 0},
        {"datagram-longer-than-its-pack.bin", {}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const auto raw = Fixture((std::string("fuzz-udp-packs/") + c.fixture).c_str());
        bvnet::DatagramFrameJoiner j;
        std::vector<char> types;
        int bad = 0;
        for (size_t at = 0; at + 2 <= raw.size();) {
            uint16_t n;
            std::memcpy(&n, &raw[at], 2);
            at += 2;
            ASSERT_LE(at + n, raw.size());
            const auto r = j.Add(&raw[at], n);
            if (r == bvnet::DatagramFrameJoiner::Result::Frame) {
                ASSERT_EQ(0, std::memcmp(j.Frame(), "BvFm", 4));
                types.push_back(char(j.Frame()[4]));
            }
            bad += r == bvnet::DatagramFrameJoiner::Result::Bad;
            at += n;
        }
        EXPECT_EQ(types, c.handedOn);
        EXPECT_EQ(j.DroppedFrames(), c.dropped);
        EXPECT_EQ(bad, c.bad);
    }
}

TEST(NetPackAssembler, JoinsFixturePacksAndChecksSizes)
{
    auto raw = Fixture("packs-frame42-payload1361.bin");
    std::vector<PackBuf> packs;
    size_t at = 0;
    while (at + 12 <= raw.size()) {
        PackBuf p;
        p.extBits = raw[at];
        p.packType = raw[at + 1];
        std::memcpy(&p.packCount, &raw[at + 2], 2);
        std::memcpy(&p.frameNo, &raw[at + 4], 4);
        std::memcpy(&p.packIndex, &raw[at + 8], 2);
        std::memcpy(&p.dataSize, &raw[at + 10], 2);
        std::memcpy(p.data, &raw[at + 12], p.dataSize);
        at += 12 + p.dataSize;
        packs.push_back(p);
    }
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[0].dataSize, 1400);
    EXPECT_EQ(packs[1].dataSize, 1);

    {
        PackAssembler a;
        EXPECT_FALSE(a.AddPack(packs[1]));  // out of order is fine
        ASSERT_TRUE(a.AddPack(packs[0]));
        EXPECT_EQ(a.FrameLength(), 1401u);
        EXPECT_EQ(a.FrameNo(), 42u);
        EXPECT_EQ(0, std::memcmp(a.Frame(), "BvFm", 4));
    }
    {
        // A pack larger than its 1400-byte slot would overwrite its neighbour: refused.
        PackAssembler a;
        PackBuf big = packs[0];
        big.dataSize = 1500;
        EXPECT_FALSE(a.AddPack(big));
    }
    {
        // A frame whose stated payload is longer than what the packs carried is dropped,
        // and so is everything after it until a key frame completes.
        PackAssembler a;
        PackBuf p0 = packs[0];
        WriteU32(p0.data + 12, 5000);
        EXPECT_FALSE(a.AddPack(p0));
        EXPECT_FALSE(a.AddPack(packs[1]));
        EXPECT_TRUE(a.WaitingForKey());
        PackBuf pf = packs[0];
        pf.frameNo = 43;
        pf.data[4] = 'P';
        PackBuf pf1 = packs[1];
        pf1.frameNo = 43;
        a.AddPack(pf);
        EXPECT_FALSE(a.AddPack(pf1));  // a 'P' frame is not delivered while waiting for a key
        PackBuf k0 = packs[0], k1 = packs[1];
        k0.frameNo = k1.frameNo = 44;
        a.AddPack(k0);
        EXPECT_TRUE(a.AddPack(k1));
    }
    {
        // A head announcing 65535 packs of 8 KiB (512 MiB) is refused before any room is
        // made; a frame at the largest size still assembles, with room for what came only.
        PackAssembler a;
        PackBuf hostile = packs[0];
        hostile.extBits = 1;
        hostile.packCount = 0xFFFF;
        hostile.packIndex = 0;
        EXPECT_FALSE(a.AddPack(hostile));
        EXPECT_EQ(a.FrameLength(), 0u);
        PackBuf largest = packs[0];
        largest.extBits = 1;
        largest.packCount = uint16_t((40 + 0x1000000 + 8191) / 8192);
        EXPECT_FALSE(a.AddPack(largest));
        largest.packCount++;
        EXPECT_FALSE(a.AddPack(largest));
        EXPECT_TRUE(a.WaitingForKey());
    }
    {
        // Index at or past the count never reaches the buffer.
        PackAssembler a;
        PackBuf bad = packs[1];
        bad.packIndex = 2;
        EXPECT_FALSE(a.AddPack(bad));
    }
}

TEST(NetSrp, MatchesIndependentlyComputedValues)
{
    QFile f(bvtest::fixturePath("net/srp-rfc5054-1024-sha1-admin.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QMap<QString, std::string> v;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            v[QString::fromUtf8(line.left(eq))] = line.mid(eq + 1).trimmed().toStdString();
    }
    ASSERT_EQ(v["I"], bv::sha256Upper("admin"));
    bv_srp6_client c;
    ASSERT_TRUE(c.init_user_password_with_a(v["I"], v["P"], "1024", v["a"]));
    std::string A, M1;
    ASSERT_TRUE(c.get_A(A));
    EXPECT_EQ(A, v["A"]);
    ASSERT_TRUE(c.get_M1(v["B"], v["salt"], M1));
    EXPECT_EQ(M1, v["M1"]);
    EXPECT_EQ(c.S_text(), v["S"]);
    std::string lower = v["M2"];
    for (char& ch : lower)
        ch = char(std::tolower((unsigned char)ch));
    EXPECT_FALSE(c.authenticated(lower));
    ASSERT_TRUE(c.authenticated(v["M2"]));
    c.set_mode(4);
    EXPECT_EQ(c.get_key().size(), 32u);
    c.set_mode(2);
    EXPECT_EQ(c.get_key().size(), 1024u);
    // Key area: the bytes of S; IV area: the bytes of S's text reversed.
    const uint8_t* key = nullptr;
    const uint8_t* iv = nullptr;
    c.get_key_iv(key, iv);
    uint8_t expect[2];
    bv_string_to_hex(v["S"].c_str(), 4, expect, 2);
    EXPECT_EQ(0, std::memcmp(key, expect, 2));
    std::string rev(v["S"].rbegin(), v["S"].rend());
    bv_string_to_hex(rev.c_str(), 4, expect, 2);
    EXPECT_EQ(0, std::memcmp(iv, expect, 2));

    // B that is 0 modulo N, and texts that are not hexadecimal, give no proof.
    bv_srp6_client d;
    ASSERT_TRUE(d.init_user_password(v["I"], v["P"], "1024"));
    EXPECT_FALSE(d.get_M1("0", v["salt"], M1));
    EXPECT_FALSE(d.get_M1("XYZ", v["salt"], M1));
    EXPECT_FALSE(d.get_M1(v["B"], "", M1));
}

TEST(NetSrp, ProofsRefuseValuesNotBelowN)
{
    BIGNUM* N = nullptr;
    BN_hex2bn(&N, "EEAF0AB9ADB38DD69C33F80AFA8FC5E86072618775FF3C0B9EA2314C9C256576"
                  "D674DF7496EA81D3383B4813D692C6E0E0D5D8E250B98BE48E495C1D6089DAD1"
                  "5DC7D7B46154D6B6CE8EF4AD69B15D4982559B297BCF1885C529F566660E57EC"
                  "68EDBC3C05726CC02FD4CBF4976EAA9AFD5138FE8376435B9FC61D2FC0EB06E3");
    BIGNUM* g = BN_new();
    BN_set_word(g, 2);
    BIGNUM* one = BN_new();
    BN_set_word(one, 1);
    EXPECT_EQ(nullptr, SRC_Calc_M1(N, g, "I", N, one, one, one));
    EXPECT_EQ(nullptr, SRC_Calc_M1(N, g, "I", one, one, one, N));
    EXPECT_EQ(nullptr, SRC_Calc_M2(N, one, N, one));
    BIGNUM* m1 = SRC_Calc_M1(N, g, "I", one, one, one, one);
    EXPECT_NE(nullptr, m1);
    BN_free(m1);
    BN_free(N);
    BN_free(g);
    BN_free(one);
}

TEST(NetStatusTables, LoginAndStreamResults)
{
    struct Row { int result; bool srp; int status; bool clearSrp; bool setSrp; bool atOnce; };
    const Row rows[] = {
        {3, false, 150, false, false, false},     {10, false, 102, false, false, false},
        {11, true, kNoStatus, true, false, true}, {12, true, kNoStatus, true, false, true},
        {11, false, 103, false, false, false},    {12, false, 104, false, false, false},
        {13, false, 107, false, false, false},    {14, false, 110, false, false, false},
        {15, false, 111, false, false, false},    {16, false, 112, false, false, false},
        {18, false, kNoStatus, false, false, false}, {50, false, 106, false, false, false},
        {66, false, 108, false, false, false},    {10001, false, 104, false, true, false},
        {10002, true, 104, false, true, false},   {10004, true, 103, false, false, false},
        {10005, true, 104, false, false, false},  {4, false, 105, false, false, false},
        {17, false, 105, false, false, false},
        // A plain login answered with the SRP demand: a status, and the next attempt probes.
        {10000, false, 105, false, true, false},
    };
    for (const Row& r : rows) {
        const LoginOutcome o = LoginResultOutcome(r.result, r.srp);
        EXPECT_EQ(o.status, r.status) << r.result;
        EXPECT_EQ(o.clearSrp, r.clearSrp) << r.result;
        EXPECT_EQ(o.setSrp, r.setSrp) << r.result;
        EXPECT_EQ(o.retryAtOnce, r.atOnce) << r.result;
    }
    // A device seen with SRP answering the probe as an older device is refused, flag kept.
    for (int result : {11, 12}) {
        const LoginOutcome o = LoginResultOutcome(result, true, true);
        EXPECT_EQ(o.status, BvNetMsgLoginSrpDowngrade) << result;
        EXPECT_FALSE(o.clearSrp);
        EXPECT_FALSE(o.retryAtOnce);
    }
    const int streams[][2] = {{65, 208}, {322, 306}, {68, 308}, {408, 309}, {50, 309}, {409, 323}, {1, kNoStatus}};
    for (auto& s : streams)
        EXPECT_EQ(StreamOpenResultStatus(s[0]), s[1]) << s[0];
    EXPECT_STREQ(BvNetStatusName(104), "BvNetMsgLoginPasswordError");
    EXPECT_STREQ(BvNetStatusName(323), "BvMetMsgPreviewActivateFaile");
    EXPECT_STREQ(BvNetStatusName(9999), "");
}

// A download's receive keeps every message where it arrived: small ones, one cut by a chunk's
// end, and one larger than a chunk come out whole and in order, and an earlier message's bytes
// stay as they were while later chunks fill. A head announcing more than any body may carry is
// refused before anything is allocated for it.
TEST(EnvelopeChunks, MessagesStayWholeWhereTheyArrived)
{
    const size_t sizes[] = {100, EnvelopeChunks::kChunk - 200, 5000, 3 * EnvelopeChunks::kChunk + 7, 100, 0};
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    std::thread device([&] {
        uint32_t seq = 0;
        for (size_t n : sizes) {
            std::vector<uint8_t> m(16 + n);
            const MsgHeadWrap h = MakeHead(kMainEnvelope, 0, uint32_t(n), ++seq);
            std::memcpy(m.data(), &h, 16);
            for (size_t i = 0; i < n; ++i)
                m[16 + i] = uint8_t(seq * 31 + i * 7);
            for (size_t at = 0; at < m.size();) {
                const ssize_t k = ::write(sv[0], m.data() + at, std::min<size_t>(m.size() - at, 70000));
                if (k <= 0)
                    return;
                at += size_t(k);
            }
        }
        const MsgHeadWrap huge = MakeHead(kMainEnvelope, 0, kMaxBody + 1, ++seq);
        (void)!::write(sv[0], &huge, 16);
        ::close(sv[0]);
    });
    SyncSocket sock;
    ASSERT_TRUE(sock.Adopt(sv[1], true));
    EnvelopeChunks chunks;
    std::vector<EnvelopeChunks::Message> got;
    EnvelopeChunks::Message m;
    while (chunks.Next(sock, m))
        got.push_back(std::move(m));
    device.join();
    ASSERT_EQ(got.size(), std::size(sizes));
    for (size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(got[k].env.bodyLen, sizes[k]);
        EXPECT_EQ(got[k].env.seq, k + 1);
        size_t wrong = 0;
        for (size_t i = 0; i < sizes[k]; ++i)
            wrong += got[k].body[i] != uint8_t((k + 1) * 31 + i * 7);
        EXPECT_EQ(wrong, 0u);
    }
}
