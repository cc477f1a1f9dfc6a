/*
 * Feeds generated clips frame by frame to the FFmpeg decoder and checks the pictures, the refusals
 * and the reductions made along the way. The clips are shared between tests, so each record is
 * copied and padded before it is decoded. decodeAll runs a fresh decoder over a list of frames and
 * tallies its answers; the garbage and reduction tests drive a decoder themselves, because they
 * look at single calls.
 */
#include "ClipFixture.h"
#include "Common/Decoder/FFmpegDecoder.h"
#include "Common/Decoder/FFmpegDecoderAndRender.h"
#include "Common/PictureReduction.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

struct Decoded
{
    // Each frame fed raises exactly one of these three, so their sum is the number of frames.
    int pictures = 0;
    int pending = 0;
    int failures = 0;
    int width = 0, height = 0;
    // Y, U, V of the picture's centre and of its top-left bar, last picture.
    uint8_t centre[3] {};
};

// A codecOverride of 0 or more replaces the codec number in each copied header; the default of -1
// keeps the clip's own.
Decoded decodeAll(const std::vector<bvclip::ClipFrame>& frames, int codecOverride = -1)
{
    Decoded d;
    CFFmpegDecoder dec(false);
    for (const auto& f : frames) {
        // The copy keeps the cached clip unchanged when the header is patched. The 64 zero bytes
        // are there because FFmpeg's bitstream readers may read past the end of the data.
        std::vector<uint8_t> copy(f.record);
        copy.resize(copy.size() + 64, 0);
        auto* head = reinterpret_cast<__BV_FRAME_S__*>(copy.data());
        if (codecOverride >= 0)
            head->codec = static_cast<uint8_t>(codecOverride);
        __BV_DEC_FRAME_S__ out {};
        const int rc = dec.DecodeFrame(head, &out);
        if (rc == 0) {
            ++d.pictures;
            d.width = out.width;
            d.height = out.height;
            const int cx = out.width / 2, cy = out.height / 2;
            // Chroma has half the size both ways: at 320x240 the luma sample is (160, 120) and the
            // chroma sample (80, 60).
            d.centre[0] = out.yPlane[cy * out.yStride + cx];
            d.centre[1] = out.uPlane[cy / 2 * out.uvStride + cx / 2];
            d.centre[2] = out.vPlane[cy / 2 * out.uvStride + cx / 2];
            EXPECT_NE(out.vPlane, nullptr);
            EXPECT_GE(out.uvStride, (out.width + 1) / 2);
        } else if (rc == -3) {
            // The frame was accepted but no picture is out yet, which is decoder delay and no
            // error.
            ++d.pending;
        } else {
            ++d.failures;
        }
    }
    return d;
}


}  // namespace

class Decoders : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { CFFmpegDecoderBase::LoadDll(nullptr); }
};

TEST_F(Decoders, DecodeGeneratedClipsOfEveryCodec)
{
    struct Row { const char* codec; uint8_t number; };
    // The number overrides the one in the clip, so the same H.264 clip is decoded once as codec 2
    // and once as codec 9.
    const Row rows[] = {{"h264", 2}, {"h264", 9}, {"hevc", 8}, {"hevc", 10}, {"mjpeg", 4}, {"mjpeg", 5}};
    for (const auto& r : rows) {
        const auto& frames = playtest::clip(r.codec);
        ASSERT_EQ(frames.size(), 30u) << r.codec << ": clip was not made";
        const Decoded d = decodeAll(frames, r.number);
        EXPECT_EQ(d.failures, 0) << r.codec;
        EXPECT_EQ(d.pictures + d.pending, 30) << r.codec;
        // With the sum fixed at 30, this allows at most two pending frames; decodeAll does not
        // drain the decoder at the end.
        EXPECT_GE(d.pictures, 28) << r.codec << " (no B-frames: little decoder delay)";
        EXPECT_EQ(d.width, 320) << r.codec;
        EXPECT_EQ(d.height, 240) << r.codec;
    }
}

TEST_F(Decoders, Mjpeg422IsConvertedToI420)
{
    const Decoded d420 = decodeAll(playtest::clip("mjpeg"));
    const Decoded d422 = decodeAll(playtest::clip("mjpeg422"));
    ASSERT_EQ(d422.pictures, 30);
    EXPECT_EQ(d422.width, 320);
    // Same test pattern: the 4:2:2 picture's chroma read as 4:2:0 matches.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(d422.centre[i], d420.centre[i], 12) << "plane " << i;
}

TEST_F(Decoders, UndecodableCodecsAndGarbageAreRefused)
{
    const auto& frames = playtest::clip("h264");
    ASSERT_FALSE(frames.empty());
    // The payload is a valid H.264 key frame each time, so the refusal comes from the codec number
    // alone.
    for (int codec : {0, 3, 6, 11, 200}) {
        const Decoded d = decodeAll({frames[0]}, codec);
        EXPECT_EQ(d.failures, 1) << int(codec);
    }
    // Garbage in an H.264 frame: -1 or no picture, never a crash; the next key frame decodes.
    CFFmpegDecoder dec(false);
    std::vector<uint8_t> junk(BV_FRAME_HEAD_SIZE + 200 + 64, 0x5A);
    // A real header gets the junk past the header checks, with the length patched to the 200 bytes
    // that follow. The start code then makes the payload look like H.264 data.
    std::memcpy(junk.data(), frames[0].record.data(), BV_FRAME_HEAD_SIZE);
    auto* jh = reinterpret_cast<__BV_FRAME_S__*>(junk.data());
    jh->length = 200;
    bv_frame_payload(jh)[0] = 0; bv_frame_payload(jh)[1] = 0; bv_frame_payload(jh)[2] = 0; bv_frame_payload(jh)[3] = 1;
    __BV_DEC_FRAME_S__ out {};
    EXPECT_NE(dec.DecodeFrame(jh, &out), 0);
    std::vector<uint8_t> key(frames[0].record);
    key.resize(key.size() + 64, 0);
    // The same decoder is used on purpose: the junk must leave no state behind that spoils the
    // next key frame.
    EXPECT_EQ(dec.DecodeFrame(reinterpret_cast<__BV_FRAME_S__*>(key.data()), &out), 0);

    CFFmpegDecoderAndRender hw(nullptr, true);
    // The software decoder has just decoded this very frame, so the -1 is not caused by the data.
    EXPECT_EQ(hw.Init(reinterpret_cast<__BV_FRAME_S__*>(key.data())), -1);
    EXPECT_EQ(hw.DecodeFrame(reinterpret_cast<__BV_FRAME_S__*>(key.data()), &out), -1);
}

TEST_F(Decoders, HardwareLimitIsStoredNonNegative)
{
    CFFmpegDecoderBase::SetMaxHardwareDecodeNumber(-3);
    EXPECT_EQ(CFFmpegDecoderBase::MaxHardwareDecodeNumber(), 0);
    CFFmpegDecoderBase::SetMaxHardwareDecodeNumber(5);
    EXPECT_EQ(CFFmpegDecoderBase::MaxHardwareDecodeNumber(), 5);
}

// A picture reduced while it is decoded (band by band where the codec reports its rows) holds
// the very pixels of the same box reduction of the finished picture; a picture without a
// target carries none.
TEST_F(Decoders, ReductionWhileDecodingEqualsTheReductionOfThePicture)
{
    struct Row { const char* codec; int w, h, bw, bh; };
    const Row rows[] = {
        {"h264", 1920, 1080, 480, 270},  // one quartering step, 1080 coded as 1088 rows
        {"h264", 1920, 1080, 470, 260},  // the same step toward a size the general filter ends
        {"h264", 640, 480, 320, 240},    // one halving step
        {"h264", 1280, 720, 160, 90},    // quartered and halved: made once the picture is out
        {"hevc", 640, 480, 160, 120},    // a codec that reports no rows
        {"mjpeg", 640, 480, 320, 240},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.codec << " " << r.w << "x" << r.h << " toward " << r.bw << "x" << r.bh);
        const auto& frames = playtest::clip(r.codec, r.w, r.h, 25, 12, "testsrc");
        ASSERT_EQ(frames.size(), 12u);
        CFFmpegDecoder dec(false);
        int compared = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            std::vector<uint8_t> copy(frames[i].record);
            copy.resize(copy.size() + 64, 0);
            // Picture 5 gets a 0x0 target, meaning none, between pictures that have one: neither
            // the earlier target nor an earlier result may carry over.
            const bool reduce = i != 5;
            dec.SetReductionTarget(reduce ? r.bw : 0, reduce ? r.bh : 0);
            __BV_DEC_FRAME_S__ out {};
            if (dec.DecodeFrame(reinterpret_cast<__BV_FRAME_S__*>(copy.data()), &out) != 0)
                continue;
            // Ownership passes to the caller, who releases the reduction with std::free.
            BvPictureReduction* made = dec.TakeReduction();
            if (!reduce) {
                EXPECT_EQ(made, nullptr);
                continue;
            }
            BvPictureReduction* whole = bv_reduce_picture(out, r.bw, r.bh);
            ASSERT_NE(made, nullptr);
            ASSERT_NE(whole, nullptr);
            const __BV_DEC_FRAME_S__ &a = made->dec, &b = whole->dec;
            ASSERT_EQ(a.width, b.width);
            ASSERT_EQ(a.height, b.height);
            // One comparison covers Y, U and V, which lie packed one after another: 480x270 gives
            // 129600 + 64800 = 194400 bytes.
            const size_t bytes = size_t(a.width) * a.height * 3 / 2;
            EXPECT_EQ(std::memcmp(a.yPlane, b.yPlane, bytes), 0) << "picture " << i;
            EXPECT_EQ(made->forWidth, r.bw);
            EXPECT_EQ(made->forHeight, r.bh);
            ++compared;
            std::free(made);
            std::free(whole);
        }
        // Of 12 frames one has no target, so 11 can be compared at most; the bound keeps a run
        // without pictures from passing.
        EXPECT_GE(compared, 10);
    }
}
