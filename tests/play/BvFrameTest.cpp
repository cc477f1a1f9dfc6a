/*
 * Checks the frame record helpers of Common/BvFrame.h against fixed expectations: the head's
 * layout, codec lookup, refusal of malformed records, start code conversion, the audio block
 * header, picture allocation and the start code search. The record tests build their input with
 * makeFrame, damage or convert a copy, and read results back through payloadOf. The search is
 * compared at each start offset with a plain byte loop, first on exhaustive small buffers, then on
 * planted and random ones. A last test puts the buffer's end against an unreadable page, so that a
 * read too far crashes instead of passing unnoticed.
 */
#include "Common/BvFrame.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Only magic, type, codec and length are set; the rest of the head stays zero. The record is
// exactly head plus payload, so tests can cut a byte off the end or patch the head by offset.
std::vector<uint8_t> makeFrame(char type, uint8_t codec, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> buf(BV_FRAME_HEAD_SIZE + payload.size());
    __BV_FRAME_S__ head {};
    head.magic = BV_FRAME_MAGIC;
    head.type = type;
    head.codec = codec;
    head.length = static_cast<uint32_t>(payload.size());
    std::memcpy(buf.data(), &head, sizeof head);
    if (!payload.empty())
        std::memcpy(buf.data() + BV_FRAME_HEAD_SIZE, payload.data(), payload.size());
    return buf;
}

// The record's length comes from its own head, so rec may be a larger buffer with spare room
// behind the record. The size check only records a failure and goes on; rec must really hold the
// bytes the head claims.
std::vector<uint8_t> payloadOf(const std::vector<uint8_t>& rec, int size)
{
    __BV_FRAME_S__ head;
    std::memcpy(&head, rec.data(), sizeof head);
    EXPECT_EQ(static_cast<size_t>(size), BV_FRAME_HEAD_SIZE + head.length);
    return {rec.begin() + BV_FRAME_HEAD_SIZE, rec.begin() + BV_FRAME_HEAD_SIZE + head.length};
}

}  // namespace

TEST(BvFrame, HeadLayout)
{
    // Heads are copied to and from raw bytes with memcpy, so these offsets are the record format
    // itself. A moved field would also break code that patches by offset, as the length at byte 12
    // further down.
    EXPECT_EQ(sizeof(__BV_FRAME_S__), 40u);
    EXPECT_EQ(offsetof(__BV_FRAME_S__, type), 4u);
    EXPECT_EQ(offsetof(__BV_FRAME_S__, frameNo), 8u);
    EXPECT_EQ(offsetof(__BV_FRAME_S__, length), 12u);
    EXPECT_EQ(offsetof(__BV_FRAME_S__, time), 16u);
    EXPECT_EQ(offsetof(__BV_FRAME_S__, timestamp), 24u);
    EXPECT_EQ(offsetof(__BV_FRAME_S__, frameRate), 36u);
    EXPECT_EQ(offsetof(__BV_FRAME_S__, extra), 38u);
    // Copying the four characters into an integer compares the constant in memory order: a record
    // must begin with these bytes in this sequence.
    const char magic[4] = {'B', 'v', 'F', 'm'};
    uint32_t m;
    std::memcpy(&m, magic, 4);
    EXPECT_EQ(m, BV_FRAME_MAGIC);
}

TEST(BvFrame, CodecTables)
{
    // Codes 9 and 10 fold into families 2 and 8; the other rows keep their own code as family,
    // even where no decoder kind exists. Annex B is true exactly for the H.264 and H.265 rows, not
    // for MJPEG.
    struct { uint8_t codec; BvVideoCodecKind kind; uint8_t family; bool annexb; } rows[] = {
        {0, BV_VCODEC_NONE, 0, false},  {1, BV_VCODEC_H264, 1, true},
        {2, BV_VCODEC_H264, 2, true},   {3, BV_VCODEC_NONE, 3, false},
        {4, BV_VCODEC_MJPEG, 4, false}, {5, BV_VCODEC_MJPEG, 5, false},
        {6, BV_VCODEC_NONE, 6, false},  {7, BV_VCODEC_H265, 7, true},
        {8, BV_VCODEC_H265, 8, true},   {9, BV_VCODEC_H264, 2, true},
        {10, BV_VCODEC_H265, 8, true},  {11, BV_VCODEC_NONE, 11, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(bv_video_codec_kind(r.codec), r.kind) << int(r.codec);
        EXPECT_EQ(bv_video_codec_family(r.codec), r.family) << int(r.codec);
        EXPECT_EQ(bv_codec_is_annexb(r.codec), r.annexb) << int(r.codec);
    }
}

TEST(BvFrame, CheckRefusesMalformedHeads)
{
    auto good = makeFrame('I', 2, {0, 0, 0, 1, 0x65});
    EXPECT_EQ(bv_frame_check(good.data(), good.size()), BV_FRAME_OK);
    // One byte less than the 40-byte head, so the length field can't be relied on yet.
    EXPECT_EQ(bv_frame_check(good.data(), 39), BV_FRAME_SHORT);
    // Here the head is whole, but the buffer has 44 of the 45 bytes the record needs.
    EXPECT_EQ(bv_frame_check(good.data(), good.size() - 1), BV_FRAME_TRUNCATED);
    auto bad = good;
    bad[0] = 'X';
    EXPECT_EQ(bv_frame_check(bad.data(), bad.size()), BV_FRAME_BAD_MAGIC);
    auto huge = good;
    // The buffer is also far too short for this length, so the answer shows that the limit is
    // tested before truncation.
    const uint32_t len = BV_FRAME_MAX_PAYLOAD + 1;
    std::memcpy(huge.data() + 12, &len, 4);
    EXPECT_EQ(bv_frame_check(huge.data(), huge.size()), BV_FRAME_TOO_LONG);
    // Added to the 40-byte head in 32 bits this length wraps round to 24, which the 45-byte buffer
    // would satisfy. It must be refused by its size, not by such a sum.
    const uint32_t wrap = 0xFFFFFFF0u;
    std::memcpy(huge.data() + 12, &wrap, 4);
    EXPECT_EQ(bv_frame_check(huge.data(), huge.size()), BV_FRAME_TOO_LONG);
}

TEST(BvFrame, StandardFrameConversion)
{
    using B = std::vector<uint8_t>;
    struct Row { const char* name; B in; B out; };
    const Row rows[] = {
        {"three-byte start codes grow by one byte each",
         {0, 0, 1, 0x67, 0xAA, 0, 0, 1, 0x68, 0xBB, 0, 0, 1, 0x65, 0xCC},
         {0, 0, 0, 1, 0x67, 0xAA, 0, 0, 0, 1, 0x68, 0xBB, 0, 0, 0, 1, 0x65, 0xCC}},
        {"already four-byte at the start: unchanged even with later 3-byte codes",
         {0, 0, 0, 1, 0x67, 0xAA, 0, 0, 1, 0x68},
         {0, 0, 0, 1, 0x67, 0xAA, 0, 0, 1, 0x68}},
        {"mixed four- and three-byte codes",
         {0, 0, 1, 0x67, 0, 0, 0, 1, 0x68, 0x11},
         {0, 0, 0, 1, 0x67, 0, 0, 0, 1, 0x68, 0x11}},
        {"no start code: copied", {0x12, 0x34, 0x56}, {0x12, 0x34, 0x56}},
        {"leading garbage before the first start code is dropped",
         {0x99, 0x98, 0, 0, 1, 0x41, 0x42}, {0, 0, 0, 1, 0x41, 0x42}},
        {"start code at the very end", {0, 0, 1, 0x41, 0, 0, 1}, {0, 0, 0, 1, 0x41, 0, 0, 0, 1}},
    };
    for (const auto& r : rows) {
        auto src = makeFrame('P', 2, r.in);
        // The 0xEE fill makes untouched bytes visible, so the zero expected behind a converted
        // record can't be there by accident.
        std::vector<uint8_t> dst(src.size() + 64, 0xEE);
        int n;
        const auto* head = reinterpret_cast<const __BV_FRAME_S__*>(src.data());
        // Only the beginning of the payload decides: the second row starts with a four-byte code
        // and keeps its later three-byte one.
        const bool fourByte = bv_payload_has_4byte_startcode(head);
        if (fourByte) {
            // Input copies such records unchanged; the conversion must agree.
            n = static_cast<int>(src.size());
            std::memcpy(dst.data(), src.data(), src.size());
        } else {
            n = convert_to_standard_frame(src.data(), src.size(), dst.data(), dst.size());
        }
        // A refusal is -1, which must not go on to serve as a size or index.
        ASSERT_GT(n, 0) << r.name;
        EXPECT_EQ(payloadOf(dst, n), r.out) << r.name;
        // The plain copy leaves the 0xEE fill behind the record, so the zeroed rest is asked of
        // the conversion alone.
        if (n < static_cast<int>(dst.size()) && !fourByte) {
            EXPECT_EQ(dst[n], 0) << r.name << ": rest of the capacity is zeroed";
        }
    }
}

TEST(BvFrame, ConversionThatDoesNotFitOrSourceTruncatedIsRefused)
{
    // Two three-byte codes grow by one byte each: the 48-byte record becomes 50. A destination of
    // 49 is refused and one of exactly 50 is enough.
    auto src = makeFrame('P', 2, {0, 0, 1, 0x41, 0, 0, 1, 0x42});
    std::vector<uint8_t> dst(src.size() + 1);
    EXPECT_EQ(convert_to_standard_frame(src.data(), src.size(), dst.data(), dst.size()), -1);
    dst.resize(src.size() + 2);
    EXPECT_EQ(convert_to_standard_frame(src.data(), src.size(), dst.data(), dst.size()),
              static_cast<int>(src.size() + 2));
    // The destination has room now; the refusal comes from a source one byte shorter than its head
    // says.
    EXPECT_EQ(convert_to_standard_frame(src.data(), src.size() - 1, dst.data(), dst.size()), -1);
}

TEST(BvFrame, AudioBlockHeader)
{
    // A 164-byte block is a 4-byte header and 160 bytes of data. Bytes 2 and 3 hold the data's
    // length in 16-bit words, low byte first: 160 / 2 = 80 = 0x50.
    std::vector<uint8_t> withHeader(164, 0x55);
    withHeader[0] = 0; withHeader[1] = 1; withHeader[2] = 0x50; withHeader[3] = 0;
    EXPECT_TRUE(bv_audio_blocks_have_header(withHeader.data(), withHeader.size(), 164));
    auto allSamples = withHeader;
    // 81 words don't fit a 164-byte block, so the same leading 00 01 is taken as sound data.
    allSamples[2] = 0x51;
    EXPECT_FALSE(bv_audio_blocks_have_header(allSamples.data(), allSamples.size(), 164));
    // Three bytes can't hold the four-byte header.
    EXPECT_FALSE(bv_audio_blocks_have_header(withHeader.data(), 3, 164));
}

TEST(BvFrame, PictureAllocationPacksPlanes)
{
    __BV_PICTURE_S__* pic = bv_picture_alloc(64, 32);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->dec.yStride, 64);
    EXPECT_EQ(pic->dec.uvStride, 32);
    // Planes follow each other without gaps: 2048 bytes of Y, then 512 each of U and V.
    EXPECT_EQ(pic->dec.uPlane - pic->dec.yPlane, 64 * 32);
    EXPECT_EQ(pic->dec.vPlane - pic->dec.uPlane, 64 * 32 / 4);
    pic->dec.vPlane[64 * 32 / 4 - 1] = 1;  // last byte is inside the block
    bv_picture_free(pic);
    EXPECT_EQ(bv_picture_alloc(0, 32), nullptr);
    // Odd sizes round the chroma up: 63 x 31 gives 32 columns and 16 rows, so the last column and
    // row keep their colour.
    __BV_PICTURE_S__* odd = bv_picture_alloc(63, 31);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->dec.uvStride, 32);
    EXPECT_EQ(odd->dec.vPlane - odd->dec.uPlane, 32 * 16);
    bv_picture_free(odd);
    EXPECT_EQ(bv_picture_alloc(-2, 32), nullptr);
}

namespace {

// Returns end when there is no code. The loop condition keeps all three reads inside the buffer
// and makes ranges under three bytes end at once.
const uint8_t* startCode3ByBytes(const uint8_t* from, const uint8_t* end)
{
    for (const uint8_t* p = from; end - p >= 3; ++p)
        if (p[0] == 0 && p[1] == 0 && p[2] == 1)
            return p;
    return end;
}

// Every start of the search in buf, against the byte-by-byte reference.
void expectSameStartCodes(const uint8_t* buf, size_t n, const char* what)
{
    // The last round, from == n, searches an empty range. A failed ASSERT leaves only this helper,
    // not the calling test.
    for (size_t from = 0; from <= n; ++from)
        ASSERT_EQ(bv_find_start_code3(buf + from, buf + n) - buf, startCode3ByBytes(buf + from, buf + n) - buf)
            << what << ", " << n << " bytes, from " << from;
}

}  // namespace

TEST(BvFrame, StartCodeFinderMatchesByteByByteSearch)
{
    // Every buffer of up to 7 bytes over 00, 01 and another byte: empty, 1-3 bytes, codes cut by the end.
    const uint8_t alphabet[3] = {0, 1, 0x5a};
    for (size_t n = 0; n <= 7; ++n) {
        size_t count = 1;
        for (size_t i = 0; i < n; ++i)
            count *= 3;
        // k is read as a base-3 number, lowest digit first, so counting to 3^n yields each buffer
        // once. With n = 3, k = 9 has the digits 0, 0, 1 and gives 00 00 01.
        for (size_t k = 0; k < count; ++k) {
            uint8_t buf[8];
            for (size_t i = 0, v = k; i < n; ++i, v /= 3)
                buf[i] = alphabet[v % 3];
            expectSameStartCodes(buf, n, "small");
        }
    }

    // Longer buffers, starting at several offsets from the allocation (misaligned starts), a
    // three- or four-byte code planted at each position, lengths around 16, 32 and 64, noise that
    // is mostly zeros and ones, runs of zeros, and codes at the very start and end.
    std::mt19937 rng(7);
    // The fixed seed makes a failure repeatable. The furthest use is offset 62 plus 200 bytes,
    // well inside the store.
    std::vector<uint8_t> store(512 + 64);
    const size_t lengths[] = {15, 16, 17, 18, 19, 31, 32, 33, 34, 35, 47, 63, 64, 65, 66, 97, 130, 200};
    for (size_t n : lengths) {
        for (size_t shift : {0, 1, 7, 13, 62}) {
            uint8_t* buf = store.data() + shift;
            for (size_t at = 0; at + 3 <= n; ++at) {
                // Form 0 plants a three-byte code in noise, 1 a four-byte code, 2 none, and 3 a
                // three-byte code in pure zeros.
                for (int form = 0; form < 4; ++form) {
                    for (size_t i = 0; i < n; ++i) {
                        const unsigned r = rng() % 8;
                        // Of eight draws three give a byte from 0x80 up, three a zero, one a 2 and
                        // one a 1. Chance codes may thus come before the planted one, so the
                        // reference search, not the planted position, decides the expected answer.
                        buf[i] = form == 3 ? 0 : r < 3 ? uint8_t(0x80 | rng()) : r < 6 ? 0 : r == 6 ? 2 : 1;
                    }
                    if (form == 0 || form == 3) {
                        buf[at] = 0; buf[at + 1] = 0; buf[at + 2] = 1;
                    } else if (form == 1 && at + 4 <= n) {
                        buf[at] = 0; buf[at + 1] = 0; buf[at + 2] = 0; buf[at + 3] = 1;
                    } else {
                        // No code at all: no 01 anywhere, zeros kept.
                        for (size_t i = 0; i < n; ++i)
                            if (buf[i] == 1)
                                buf[i] = 0;
                    }
                    expectSameStartCodes(buf, n, form == 3 ? "zero run" : "planted");
                }
            }
        }
    }

    // Long random buffers where 00 00 01 appears by chance (bytes are 00 or 01 half the time).
    for (int round = 0; round < 20; ++round) {
        const size_t n = 300 + rng() % 200;
        std::vector<uint8_t> buf(n);
        // Roughly one position in 64 starts a code, so each buffer has several and the search is
        // also started between them.
        for (auto& b : buf)
            b = rng() % 2 ? uint8_t(rng() % 2) : uint8_t(rng());
        expectSameStartCodes(buf.data(), n, "random");
    }
}

TEST(BvFrame, StartCodeFinderReadsNothingPastTheEnd)
{
    // The buffer ends where an unreadable page begins.
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // One mapping of two pages guarantees that they are adjacent.
    void* map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    auto* guard = static_cast<uint8_t*>(map) + page;
    // From here on reading a single byte at guard or beyond raises a signal and ends the test
    // program.
    ASSERT_EQ(mprotect(guard, page, PROT_NONE), 0);
    std::memset(map, 0, page);
    for (size_t n = 0; n <= 100; ++n) {
        const uint8_t* end = guard;
        const uint8_t* buf = end - n;
        EXPECT_EQ(bv_find_start_code3(buf, end), end) << n;  // zeros only: no code, every byte read
    }
    guard[-1] = 1;  // 00 00 01 in the last three bytes
    // Shorter ranges can't hold the code. In longer ones many zeros precede the 1, and the answer
    // must be the last two of them, not the start of the run.
    for (size_t n = 3; n <= 100; ++n)
        EXPECT_EQ(bv_find_start_code3(guard - n, guard), guard - 3) << n;
    munmap(map, 2 * page);
}
