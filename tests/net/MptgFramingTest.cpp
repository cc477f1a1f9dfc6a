// "MPTg" framing by bytes alone: the buffer's reserve rule, message building and
// sealing, the unpacker's length checks and partial reads, and the opening of
// bodies and partly sealed payloads.
#include "BvNet/HttpAPI/Net/src/message_head.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace bv;

namespace {

// 64 hex digits for a 32-byte key. The second half repeats the first with its letters in upper
// case, so both cases go through the parser.
const char* kKey = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";

// Calling it again on the same session replaces the key, which the key-change test relies on.
void protectedSession(session_info& s, const char* key = kKey)
{
    s.plain = false;
    s.set_key(key);
}

// Copies only the unread bytes, from the read index on, and consumes none of them.
std::vector<uint8_t> bytes(buffer& b) { return {b.read_ptr(), b.read_ptr() + b.readable()}; }

// A device media message: head {"msg_type":8}, body {"encrypt_length":E}, a frame as payload.
std::vector<uint8_t> mediaMessage(const session_info& s, const std::vector<uint8_t>& frame, size_t sealLen)
{
    buffer b;
    // The stated length counts the seal's overhead: sealLen 100 gives 128. A 0 says that the
    // payload travels clear, even where the session seals the body.
    const std::string body = "{\"encrypt_length\":" + std::to_string(sealLen ? sealLen + kSealOverhead : 0) + "}";
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_EQ(0, build_message(b, s, "{\"msg_type\":8}", body, frame.data(), frame.size(), sealLen, nullptr));
    return bytes(b);
}

// A media frame with a 40-byte head: the tag at 0, the type at 4 and the payload length at 12.
// frameOf(200, fill) is 240 bytes, and the fill also covers the head bytes not set here.
std::vector<uint8_t> frameOf(size_t payload, uint8_t fill)
{
    std::vector<uint8_t> f(40 + payload, fill);
    std::memcpy(f.data(), "BvFm", 4);
    f[4] = 'I';
    const uint32_t n = uint32_t(payload);
    std::memcpy(f.data() + 12, &n, 4);
    return f;
}

// Only the 16-byte binary head, with lengths that need not agree. In a well-formed message the
// total counts the JSON head, body and payload but not these 16 bytes.
std::vector<uint8_t> rawHead(uint32_t h, uint32_t b, uint32_t total)
{
    std::vector<uint8_t> v(16);
    const uint32_t f[4] = {kMptgMagic, h, b, total};
    std::memcpy(v.data(), f, 16);
    return v;
}

// The code is that of the last read, while messages and frames add up over all reads. Frames are
// copied inside the callback, so later comparisons don't depend on how long the opened pointer
// stays valid.
struct Unpacked
{
    int code = 0;
    std::vector<opened_message> messages;
    std::vector<std::vector<uint8_t>> frames;
};

// Pass the same buffer and the previous result to continue a message cut between reads. The result
// is returned by value because the default acc is a temporary that ends with the call.
Unpacked feed(buffer& in, session_info& s, const std::vector<uint8_t>& chunk, Unpacked&& acc = {})
{
    in.append(chunk.data(), chunk.size());
    // The callback's return value matters: a failure to open a message comes back through unpack
    // as the code the tests compare.
    acc.code = unpack(in, [&](message_view& m) {
        opened_message o;
        int rc = open_message(m, s, o);
        if (rc == 0) {
            acc.messages.push_back(o);
            if (o.frame)
                acc.frames.emplace_back(o.frame, o.frame + o.frame_len);
        }
        return rc;
    });
    return std::move(acc);
}

}  // namespace

TEST(MptgBuffer, BlockSizesFromTheTableAndExactAboveIt)
{
    EXPECT_EQ(128u, buffer::block_size_for(1));
    // One byte past the 128 block moves up to the next size, 192.
    EXPECT_EQ(192u, buffer::block_size_for(129));
    EXPECT_EQ(131072u, buffer::block_size_for(131072));
    EXPECT_EQ(1048576u, buffer::block_size_for(1048576));
    // One byte above 1 MiB is no longer rounded up.
    EXPECT_EQ(1048577u, buffer::block_size_for(1048577));
    buffer b;
    EXPECT_EQ(sc_alloc_error, b.alloc(buffer::kMaxBlock + 1));
}

TEST(MptgBuffer, MovesTheUnreadTailToTheFrontBeforeGrowing)
{
    buffer b;
    ASSERT_EQ(0, b.alloc(4096));
    ASSERT_EQ(4096u, b.capacity());
    std::vector<uint8_t> fill(4096);
    // The pattern repeats every 256 bytes, so the byte at 4000 is 160 while the front holds 0. A
    // tail that was not moved would fail the comparison.
    for (size_t i = 0; i < fill.size(); ++i)
        fill[i] = uint8_t(i);
    ASSERT_EQ(0, b.append(fill.data(), fill.size()));
    ASSERT_EQ(0, b.update_read_index(4000));
    // 96 bytes are unread and no room is left at the end. Moving them to the front frees 4000
    // bytes, enough for 200, so the capacity must stay 4096.
    ASSERT_EQ(0, b.alloc(200));
    EXPECT_EQ(4096u, b.capacity());
    EXPECT_EQ(0u, b.read_index());
    EXPECT_EQ(96u, b.write_index());
    EXPECT_EQ(0, std::memcmp(b.read_ptr(), fill.data() + 4000, 96));
    // Reading everything returns both indexes to the front.
    ASSERT_EQ(0, b.update_read_index(96));
    EXPECT_EQ(0u, b.write_index());
    // Nothing is left to read, so even one byte is refused.
    EXPECT_EQ(sc_fail, b.update_read_index(1));
    EXPECT_EQ(sc_fail, b.update_write_index(b.capacity() + 1));
}

TEST(MptgBuffer, CopiesRefuseBadSizesAndOverlaps)
{
    uint8_t d[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    const uint8_t s[16] = {};
    EXPECT_EQ(-1, memcpy_s(d, 8, s, 16));
    EXPECT_EQ(0, d[0]);  // zeroed on failure
    EXPECT_EQ(-1, memcpy_s(d, 0, s, 1));
    EXPECT_EQ(-1, memcpy_s(d, 8, nullptr, 1));
    // Source bytes 2 to 5 overlap destination bytes 0 to 3. memcpy_s refuses that, while memmove_s
    // below takes the same arguments.
    EXPECT_EQ(-1, memcpy_s(d, 8, d + 2, 4));
    EXPECT_EQ(0, memmove_s(d, 8, d + 2, 4));
}

TEST(MptgKey, HexDigitsBecomeBytesByTheDeviceRule)
{
    session_info s;
    s.set_key(kKey);
    ASSERT_TRUE(s.key_usable());
    EXPECT_EQ(0x00, s.key[0]);
    EXPECT_EQ(0x11, s.key[1]);
    EXPECT_EQ(0xaa, s.key[10]);
    EXPECT_EQ(0xAA, s.key[26]);
    s.set_key(std::string(kKey) + "7");  // a trailing odd digit is ignored
    EXPECT_TRUE(s.key_usable());
    // 62 digits make 31 bytes, one short of a usable key, yet key_len still reports what was
    // parsed.
    s.set_key(std::string(kKey, 62));
    EXPECT_FALSE(s.key_usable());
    EXPECT_EQ(31u, s.key_len);
    s.clear_key();
    for (uint8_t v : s.key)
        EXPECT_EQ(0, v);
    EXPECT_TRUE(s.key_text.empty());
}

TEST(MptgBuild, PlainMessageLayout)
{
    session_info s;
    s.plain = true;
    buffer b;
    ASSERT_EQ(0, build_message(b, s, "{\"msg_type\":9}", "{\"seq\":1}", nullptr, 0, 0, nullptr));
    auto v = bytes(b);
    // 16 bytes of binary head, 14 of JSON head and 9 of body. The total field checked below is 14
    // + 9 = 23, without the 16.
    ASSERT_EQ(16u + 14 + 9, v.size());
    EXPECT_EQ(0, std::memcmp(v.data(), "MPTg", 4));
    uint32_t f[4];
    std::memcpy(f, v.data(), 16);
    EXPECT_EQ(14u, f[1]);
    EXPECT_EQ(9u, f[2]);
    EXPECT_EQ(23u, f[3]);
    // An empty JSON head is refused at building, as the unpacker refuses a head length of 0.
    EXPECT_EQ(sc_fail, build_message(b, s, "", "{}", nullptr, 0, 0, nullptr));
}

TEST(MptgBuild, P2pPrefixPrecedesTheFirstMessage)
{
    session_info s;
    s.plain = true;
    buffer b;
    const std::string name = p2p_stream_name(6, -1);
    EXPECT_EQ("talk_ch_-1", name);
    EXPECT_EQ("preview_ch_3", p2p_stream_name(2, 3));
    EXPECT_EQ("unknown_1", p2p_stream_name(9, 1));
    ASSERT_EQ(0, build_message(b, s, "{\"a\":1}", "{\"b\":1}", nullptr, 0, 0, &name));
    auto v = bytes(b);
    EXPECT_EQ(0, std::memcmp(v.data(), "BVP2PMSG", 8));
    uint32_t len;
    std::memcpy(&len, v.data() + 8, 4);
    // The length is one more than the name's: 11 for the 10 characters of "talk_ch_-1". The
    // message therefore starts at 8 + 4 + 11 = 23.
    EXPECT_EQ(name.size() + 1, len);
    EXPECT_EQ(0, std::memcmp(v.data() + 12 + len, "MPTg", 4));
}

TEST(MptgSeal, SealingTwiceGivesFreshBytesOfTheSameLength)
{
    session_info s;
    protectedSession(s);
    buffer a, b;
    ASSERT_EQ(0, build_message(a, s, "{\"msg_type\":9}", "{\"seq\":1}", nullptr, 0, 0, nullptr));
    ASSERT_EQ(0, build_message(b, s, "{\"msg_type\":9}", "{\"seq\":1}", nullptr, 0, 0, nullptr));
    EXPECT_EQ(a.readable(), b.readable());
    // Only the body grows, by the 28 bytes of seal overhead; the JSON head keeps its length.
    EXPECT_EQ(16u + 14 + 9 + 28, a.readable());
    EXPECT_NE(bytes(a), bytes(b));
}

// One table over what the unpacker and the openers must do with device bytes.
TEST(MptgUnpack, CasesTable)
{
    session_info prot;
    protectedSession(prot);
    session_info plain;
    plain.plain = true;
    const auto frame = frameOf(200, 0x5A);

    struct Case
    {
        const char* name;
        session_info* session;
        std::vector<std::vector<uint8_t>> reads;
        int code;
        size_t messages;
    };
    auto two = mediaMessage(plain, frame, 0);
    auto both = two;
    both.insert(both.end(), two.begin(), two.end());
    auto sealed = mediaMessage(prot, frame, 0);
    // The cuts fall at awkward places: 10 is inside the 16-byte head, and 60 is inside the sealed
    // body, which runs from 30 to 78.
    std::vector<uint8_t> part1(sealed.begin(), sealed.begin() + 10), part2(sealed.begin() + 10, sealed.begin() + 60),
        part3(sealed.begin() + 60, sealed.end());
    auto tampered = sealed;
    tampered[17] ^= 0x01;  // a byte of the JSON head, the additional data
    // A protected body of exactly 28 bytes.
    auto body28 = rawHead(2, 28, 30);
    // 28 bytes is the seal overhead alone, so the lengths are consistent (2 + 28 = 30) but there
    // is no text to open.
    body28.insert(body28.end(), {'{', '}'});
    body28.insert(body28.end(), 28, 0);

    // The largest accepted total makes a whole message of 16 + 16,777,199 = 2^24 - 1 bytes. Two
    // rows target 32-bit sums: 0xFFFFFFF8 + 16 would wrap to 8, and 0xFFFFFFF0 + 0x20 would wrap
    // to 0x10, exactly the stated total.
    const std::vector<Case> cases = {
        {"two whole messages in one read", &plain, {both}, 0, 2},
        {"one message over three reads", &prot, {part1, part2, part3}, 0, 1},
        {"total 16,777,199 is accepted and waited for", &plain, {rawHead(1, 1, 16777199)}, 0, 0},
        {"total 16,777,200 is too big", &plain, {rawHead(1, 1, 16777200)}, sc_head_size_too_big, 0},
        {"total near 2^32 never wraps", &plain, {rawHead(1, 1, 0xFFFFFFF8u)}, sc_head_size_too_big, 0},
        {"head length 0", &plain, {rawHead(0, 4, 4)}, sc_frame_head_size_incorrect, 0},
        {"body length 0 with a right total", &plain, {rawHead(4, 0, 4)}, sc_frame_head_size_incorrect, 0},
        {"head and body above the total", &plain, {rawHead(4, 4, 7)}, sc_frame_head_size_incorrect, 0},
        {"head and body wrapping around", &plain, {rawHead(0xFFFFFFF0u, 0x20, 0x10)}, sc_frame_head_size_incorrect, 0},
        {"sealed body of 28 bytes", &prot, {body28}, sc_decript_error, 0},
        {"altered JSON head fails to open", &prot, {tampered}, sc_decript_error, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new buffer for each case, kept over that case's reads, so a partial message waits here
        // for its next piece.
        buffer in;
        Unpacked u;
        for (const auto& r : c.reads) {
            u = feed(in, *c.session, r, std::move(u));
            if (u.code)
                break;
        }
        EXPECT_EQ(c.code, u.code);
        EXPECT_EQ(c.messages, u.messages.size());
        for (const auto& f : u.frames)
            EXPECT_EQ(frame, f);
    }
}

TEST(MptgUnpack, ReceiveRulesReadTypesResultsAndIds)
{
    // One session serves all rows, so the ids set by the sixth row must survive the three refused
    // rows after it.
    session_info s;
    // 200 is the result when none is read. A row with "msg_type" leaves "result" unread, and a
    // result that is not a number reads as 0.
    struct Case
    {
        const char* text;
        int code;
        uint32_t type;
        int result;
        bool resultRead;
    } cases[] = {
        {"{\"msg_type\":10,\"result\":200}", 0, 10, 200, false},
        {"{\"msg_type\":4}", 0, 4, 200, false},
        {"{\"encrypt_length\":0,\"result\":411}", 0, 0, 411, true},
        {"{\"result\":404}", 0, 0, 404, true},
        {"{\"result\":\"x\"}", 0, 0, 0, true},
        {"{\"check_id\":\"c1\",\"session_id\":\"s1\"}", 0, 0, 200, false},
        {"{\"other\":1}", sc_fail, 0, 200, false},
        {"not json", sc_json_invalid, 0, 200, false},
        {"[1,2]", sc_json_invalid, 0, 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        receive_result r;
        EXPECT_EQ(c.code, apply_receive_rules(c.text, std::strlen(c.text), s, r));
        EXPECT_EQ(c.type, r.msg_type);
        EXPECT_EQ(c.result, r.result);
        EXPECT_EQ(c.resultRead, r.result_read);
    }
    EXPECT_EQ("c1", s.check_id);
    EXPECT_EQ("s1", s.session_id);
}

TEST(MptgPayload, PartlySealedFramesOpenAndRefusals)
{
    session_info prot;
    protectedSession(prot);
    session_info plain;
    plain.plain = true;
    const auto frame = frameOf(300, 0x33);

    // E < P: the frame is P - 28 bytes, the opened part first.
    {
        buffer in;
        // The frame is 340 bytes. Sealing its first 100 makes 128, so the payload is 128 + 240 =
        // 368 bytes, and opening must join both parts into the 340 again.
        auto u = feed(in, prot, mediaMessage(prot, frame, 100));
        ASSERT_EQ(0, u.code);
        ASSERT_EQ(1u, u.frames.size());
        EXPECT_EQ(frame, u.frames[0]);
        EXPECT_EQ(128u, u.messages[0].rules.encrypt_length);
    }
    // E = P: the whole payload sealed.
    {
        buffer in;
        auto u = feed(in, prot, mediaMessage(prot, frame, frame.size()));
        ASSERT_EQ(0, u.code);
        ASSERT_EQ(1u, u.frames.size());
        EXPECT_EQ(frame, u.frames[0]);
    }
    // "encrypt_length" 0 in a protected session: handed on clear.
    {
        buffer in;
        auto u = feed(in, prot, mediaMessage(prot, frame, 0));
        ASSERT_EQ(1u, u.frames.size());
        EXPECT_EQ(frame, u.frames[0]);
    }
    // A sealed payload in a plain session.
    {
        buffer in;
        buffer b;
        // The body is written by hand to claim 128 sealed bytes while nothing is sealed; the claim
        // alone must be refused in a plain session.
        ASSERT_EQ(0, build_message(b, plain, "{\"msg_type\":8}", "{\"encrypt_length\":128}", frame.data(),
                                   frame.size(), 0, nullptr));
        EXPECT_EQ(sc_device_version_error, feed(in, plain, bytes(b)).code);
    }
    // "encrypt_length" above the payload.
    {
        buffer b;
        ASSERT_EQ(0, build_message(b, prot, "{\"msg_type\":8}", "{\"encrypt_length\":9999}", frame.data(),
                                   frame.size(), 0, nullptr));
        buffer in;
        EXPECT_EQ(sc_decript_error, feed(in, prot, bytes(b)).code);
    }
    // A 31-byte key: every protected build fails with the seal error.
    {
        session_info shortKey;
        protectedSession(shortKey, "00112233445566778899aabbccddeeff00112233445566778899aabbccddee");
        buffer b;
        // There is no payload here: the body itself must be sealed, so the short key already
        // fails.
        EXPECT_EQ(sc_encript_error, build_message(b, shortKey, "{\"a\":1}", "{\"b\":1}", nullptr, 0, 0, nullptr));
    }
}

// A receiving session keeps one opening context: a refused message must not spoil the
// next one, and a new key must be the one used from then on.
TEST(MptgPayload, OneSessionOpensOnAfterARefusalAndFollowsItsKey)
{
    const char* otherKey = "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100";
    // Separate sessions let the sender's key change while the receiver still holds the old one.
    session_info tx, rx;
    protectedSession(tx);
    protectedSession(rx);
    const auto frame = frameOf(300, 0x5A);
    // The buffer is new on each call, so bytes of a refused message cannot reach the next one;
    // only rx carries state over.
    auto opens = [&](const std::vector<uint8_t>& message) {
        buffer in;
        const auto u = feed(in, rx, message);
        return u.code == 0 && u.frames.size() == 1 && u.frames[0] == frame;
    };
    EXPECT_TRUE(opens(mediaMessage(tx, frame, 100)));
    auto altered = mediaMessage(tx, frame, 100);
    altered[16 + 14 + 3] ^= 0x01;  // a byte of the sealed body
    EXPECT_FALSE(opens(altered));
    EXPECT_TRUE(opens(mediaMessage(tx, frame, 100)));

    protectedSession(tx, otherKey);
    EXPECT_FALSE(opens(mediaMessage(tx, frame, 100))) << "opened with the old key";
    protectedSession(rx, otherKey);
    EXPECT_TRUE(opens(mediaMessage(tx, frame, 100)));
}

TEST(MptgFrame, MediaFrameChecks)
{
    auto f = frameOf(1, 0);
    EXPECT_EQ(0, check_media_frame(f.data(), uint32_t(f.size())));
    // The head states one payload byte, so the frame needs 41 bytes and a size of 40 is refused.
    EXPECT_EQ(sc_frame_body_size_error, check_media_frame(f.data(), 40));
    f[0] = 'X';
    EXPECT_EQ(sc_frame_tag_error, check_media_frame(f.data(), uint32_t(f.size())));
    f = frameOf(1, 0);
    const uint32_t big = kMaxFramePayload + 1;
    std::memcpy(f.data() + 12, &big, 4);
    // The stated length also disagrees with the 41 bytes given, yet the expected code is the tag
    // error: a payload above the limit counts as a bad head, not as a size mismatch.
    EXPECT_EQ(sc_frame_tag_error, check_media_frame(f.data(), uint32_t(f.size())));
    EXPECT_STREQ("frame_head_size_incorrect", stream_code_text(-14));
    EXPECT_STREQ("unknown", stream_code_text(-5));
    EXPECT_STREQ("unknown", stream_code_text(7));
}
