// AVI record files: layout, audio blocks, codec labels and repair of recordings whose writer
// never closed them.
#include "RecordFileTestSupport.h"

#include "Common/RecordFile/AVIRecordFile.h"
#include "Common/RecordFile/AviFile.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstring>
#include <random>

using namespace rectest;

namespace {

// Reads four bytes, lowest first; the caller makes sure that at + 4 is within the data. The top
// byte is widened to unsigned before the shift, since a value of 0x80 or more would not fit a
// signed int.
uint32_t le32(const Record &b, size_t at) { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24); }

// A file that cannot be opened gives an empty record, so callers check the size before they index
// into it.
Record bytesOf(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::ReadOnly);
    const QByteArray b = f.readAll();
    return Record(b.begin(), b.end());
}

// Builds an audio record by hand: a 40-byte head, then the payload filled with 0x55. Length and
// time are stored lowest byte first. With `headers` set, each whole block in the payload starts
// with a 4-byte block header; a remainder shorter than a block gets none.
Record audioFrame(uint8_t codec, uint32_t payload, uint16_t block, bool headers, uint64_t time)
{
    Record r(40 + payload, 0x55);
    std::memset(r.data(), 0, 40);
    std::memcpy(r.data(), "BvFm", 4);
    r[4] = 'A';
    r[5] = codec;
    for (int i = 0; i < 4; ++i)
        r[12 + i] = uint8_t(payload >> (8 * i));
    for (int i = 0; i < 8; ++i)
        r[16 + i] = uint8_t(time >> (8 * i));
    r[32] = 0x40;
    r[33] = 0x1F;
    r[36] = 1;
    r[37] = 16;
    r[38] = uint8_t(block);
    r[39] = uint8_t(block >> 8);
    for (uint32_t b = 0; headers && b < payload / block; ++b) {
        uint8_t *p = r.data() + 40 + b * block;
        p[0] = 0;
        p[1] = 1;
        // The length is counted in units of two bytes without the 4-byte header: a block of 164
        // holds 160 data bytes and stores 164 / 2 - 2 = 80.
        p[2] = uint8_t(block / 2 - 2);
        p[3] = 0;
    }
    return r;
}

}  // namespace

TEST(AviRecordFile, ClosedRecordingHasIndexAndFrameTimes)
{
    const Clip &clip = videoClip("h264");
    const std::string path = tempDir() + "/two.avi";
    ASSERT_TRUE(writeFile(path, {clip.frames[0], clip.frames[1]}));
    const Record b = bytesOf(path);
    ASSERT_GT(b.size(), 2048u);
    // Offset 44 holds the flags of the main AVI header, where bit 0x10 announces an index. Offset
    // 32 holds the microseconds per frame: 40000 is 25 frames a second.
    EXPECT_EQ(0x10030u, le32(b, 44));
    EXPECT_EQ(40000u, le32(b, 32));
    EXPECT_EQ(0, std::memcmp(b.data() + 112, "H264", 4));
    EXPECT_EQ(0, std::memcmp(b.data() + 2048, "00db", 4));
    const uint32_t len0 = le32(b, 2052);
    // A chunk is 8 bytes of tag and length, the data, the 40-byte record head and a pad byte when
    // the data length is odd. The stored length covers the data alone: with 1001 bytes the next
    // chunk starts at 2048 + 8 + 1001 + 40 + 1 = 3098.
    const size_t second = 2048 + 8 + len0 + 40 + (len0 & 1);
    EXPECT_EQ(0, std::memcmp(b.data() + 2056 + len0, "BvFm", 4));  // the head rides behind the data
    EXPECT_EQ(0, std::memcmp(b.data() + second, "00dc", 4));
    const uint32_t len1 = le32(b, second + 4);
    const size_t idx = second + 8 + len1 + 40 + (len1 & 1);
    ASSERT_EQ(0, std::memcmp(b.data() + idx, "idx1", 4));
    // Two index entries of 16 bytes each. The flags are the second field of an entry, at idx + 12
    // and idx + 28: the first frame is marked as a key frame, the second is not.
    EXPECT_EQ(32u, le32(b, idx + 4));
    EXPECT_EQ(0x10u, le32(b, idx + 12));
    EXPECT_EQ(0u, le32(b, idx + 28));
    // The time table follows the index at 8 + 32 bytes and is wrapped in a JUNK chunk, which other
    // players skip. Its 16 bytes end the file.
    ASSERT_EQ(0, std::memcmp(b.data() + idx + 40, "JUNK", 4));
    EXPECT_EQ(16u, le32(b, idx + 44));
    EXPECT_EQ(b.size(), idx + 48 + 16);
}

// Blocks with a block header are stored without it (it rides in the record); blocks without
// one are stored whole, so players get every sample.
TEST(AviRecordFile, AudioBlocksKeepEverySample)
{
    const Clip &clip = videoClip("h264");
    const uint64_t t = timeOf(clip.frames[0]);
    struct Case
    {
        uint16_t block;
        bool headers;
        uint32_t dataPerChunk;
    } cases[] = {{164, true, 160}, {160, false, 160}};
    for (const Case &c : cases) {
        const std::string path = tempDir() + "/audio.avi";
        // One record carries two blocks, and its time, one past the first video frame's, places it
        // between the two video frames.
        const Record a = audioFrame(1, uint32_t(c.block) * 2, c.block, c.headers, t + 1);
        ASSERT_TRUE(writeFile(path, {clip.frames[0], a, clip.frames[1]}));
        const Record b = bytesOf(path);
        EXPECT_EQ(c.dataPerChunk, uint32_t(b[316] | (b[317] << 8))) << "block " << c.block;  // block align
        EXPECT_EQ(6u, uint32_t(b[304]));                                                       // A-law
        CBvAVIRecordFile r;
        ASSERT_EQ(0, r.Open(path.c_str(), true, nullptr, true, nullptr));
        auto frames = readAll(r);
        // The two blocks come back as separate records, so the order is video, audio, audio,
        // video.
        ASSERT_EQ(4u, frames.size());
        for (int k = 1; k <= 2; ++k) {
            ASSERT_EQ('A', typeOf(frames[size_t(k)]));
            ASSERT_EQ(c.block, lengthOf(frames[size_t(k)]));
            // Each record must equal its own block of the source, block header included: for
            // blocks of 164 the second starts at 40 + 164 = 204.
            EXPECT_EQ(0, std::memcmp(frames[size_t(k)].data() + 40, a.data() + 40 + (k - 1) * c.block, c.block));
        }
    }
}

TEST(AviRecordFile, AudioShorterThanItsBlockWritesNothing)
{
    const Clip &clip = videoClip("h264");
    const std::string path = tempDir() + "/short.avi";
    // 100 bytes hold no whole block of 164. The write still succeeds, and only the two video
    // frames come back.
    ASSERT_TRUE(writeFile(path, {clip.frames[0], audioFrame(1, 100, 164, false, timeOf(clip.frames[0])), clip.frames[1]}));
    CBvAVIRecordFile r;
    ASSERT_EQ(0, r.Open(path.c_str(), true, nullptr, true, nullptr));
    EXPECT_EQ(2u, readAll(r).size());
}

TEST(AviRecordFile, CodecsAreLabelledForWhatTheyAre)
{
    // Two codec numbers share the H265 label. Further down, codec 1 gives the same tag 6 that the
    // audio block test finds in the file, and the four G.726 numbers share one tag.
    EXPECT_STREQ("H265", CBvAVIRecordFile::VideoCompressor(10));
    EXPECT_STREQ("H265", CBvAVIRecordFile::VideoCompressor(7));
    EXPECT_STREQ("H264", CBvAVIRecordFile::VideoCompressor(9));
    EXPECT_STREQ("MJPG", CBvAVIRecordFile::VideoCompressor(4));
    EXPECT_EQ(6, CBvAVIRecordFile::AudioFormatTag(1));
    EXPECT_EQ(7, CBvAVIRecordFile::AudioFormatTag(2));
    for (int g726 : {36, 37, 38, 39})
        EXPECT_EQ(100, CBvAVIRecordFile::AudioFormatTag(g726));
}

// A recording whose writer stopped without closing (crash, power loss) is completed when it is
// opened: its index and time table are appended behind the chunks that are whole, the media
// data left as it was, so that other programs find every frame; the same frames are read.
TEST(AviRecordFile, UnclosedRecordingIsCompletedAtItsNextOpen)
{
    const Clip &clip = videoClip("h264");
    const auto audio = alawFrames(120, true, timeOf(clip.frames.front()));
    const auto all = interleave(clip.frames, audio);
    const std::string dir = tempDir();
    const std::string live = dir + "/live.avi";
    auto w = CreateRecordFileByName(live.c_str());
    ASSERT_EQ(0, w->Open(live.c_str(), false, nullptr, false, nullptr));
    for (const Record &r : all) {
        int size = int(r.size());
        ASSERT_GE(write_standard_frame(w.get(), r.data(), size), 0);
    }
    const Record crashed = bytesOf(live);  // what the disk holds before the writer closes
    ASSERT_EQ(0, w->Close());
    // The copy must still lack the index flag; otherwise the rounds below would start from a
    // finished file and prove nothing about completion.
    ASSERT_EQ(0u, le32(crashed, 44) & 0x10);

    std::mt19937 rng(7);
    // Cuts fall at least 20000 bytes into the media data, which starts at 2048, so the file header
    // is whole in each round. The fixed seed repeats the same cuts on every run.
    std::uniform_int_distribution<size_t> cutAt(2048 + 20000, crashed.size());
    for (int round = 0; round < 6; ++round) {
        // Round 0 keeps the whole copy; the later rounds may end in the middle of a chunk.
        const size_t cut = round == 0 ? crashed.size() : cutAt(rng);
        const std::string path = dir + "/crash" + std::to_string(round) + ".avi";
        {
            // The inner scope closes the file, so its bytes are written out before the reader
            // opens it.
            QFile f(QString::fromStdString(path));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char *>(crashed.data()), int(cut));
        }
        CBvAVIRecordFile r;
        // Opening for reading is what completes the file on disk, so the bytes are compared only
        // after this.
        ASSERT_EQ(0, r.Open(path.c_str(), true, nullptr, true, nullptr)) << "cut at " << cut;
        const auto frames = readAll(r);
        ASSERT_FALSE(frames.empty());
        // Every frame read back is one that was written, in order.
        size_t video = 0;
        for (const Record &f : frames) {
            if (typeOf(f) != 'A') {
                ASSERT_LT(video, clip.frames.size());
                EXPECT_EQ(timeOf(clip.frames[video++]), timeOf(f));
            }
        }
        const Record completed = bytesOf(path);
        ASSERT_GE(completed.size(), cut) << "the completion cut the file";
        // The comparison starts at 2048 because the header before it does change, for one in its
        // index flag. It runs up to the cut, so a torn last chunk must keep its bytes too.
        EXPECT_TRUE(Record(completed.begin() + 2048, completed.begin() + long(cut)) ==
                    Record(crashed.begin() + 2048, crashed.begin() + long(cut)))
            << "the completion changed media data";
        EXPECT_EQ(0, AVI_repair(path.c_str())) << "a completed file needs nothing more";
        {
            CBvAVIRecordFile repaired;
            ASSERT_EQ(0, repaired.Open(path.c_str(), true, nullptr, true, nullptr));
            EXPECT_EQ(frames.size(), readAll(repaired).size());
        }
        // Only the uncut copy holds every frame, so only here can the full count be expected, from
        // our reader and from ffprobe.
        if (round == 0) {
            EXPECT_EQ(clip.frames.size(), video);
            QByteArray out;
            EXPECT_EQ(0, runTool("ffprobe", {"-v", "error", "-count_frames", "-show_entries", "stream=nb_read_frames", "-of",
                                             "csv=p=0", QString::fromStdString(path)},
                                 &out));
            EXPECT_TRUE(out.startsWith("60")) << out.toStdString();
        }
        EXPECT_EQ(0x10u, le32(bytesOf(path), 44) & 0x10);
    }
}

// Reading by the index, as other programs do: video frames without records, audio as one
// byte stream across its chunks.
TEST(AviRecordFile, IndexReadersGiveFramesAndAudioBytes)
{
    const Clip &clip = videoClip("h264");
    const auto audio = alawFrames(10, true, timeOf(clip.frames[0]));
    const std::string path = tempDir() + "/byindex.avi";
    ASSERT_TRUE(writeFile(path, interleave({clip.frames[0], clip.frames[1], clip.frames[2]}, audio)));
    avi_file_t *avi = AVI_open_input_file(path.c_str(), 1);
    ASSERT_NE(nullptr, avi);
    int64_t len = 0;
    // Positions count from zero, so 1 is the second frame. The length leaves out the 40-byte
    // record head, which is why the comparison below starts at byte 40 of the record.
    ASSERT_EQ(0, AVI_set_video_position(avi, 1, &len));
    EXPECT_EQ(int64_t(lengthOf(clip.frames[1])), len);
    std::vector<uint8_t> buf(1 << 20);
    EXPECT_EQ(len, AVI_read_frame(avi, buf.data(), int64_t(buf.size())));
    EXPECT_EQ(0, std::memcmp(buf.data(), clip.frames[1].data() + 40, size_t(len)));
    // Ten blocks of 160 samples; their 4-byte block headers are not counted.
    EXPECT_EQ(160 * 10, AVI_audio_bytes(avi));
    ASSERT_EQ(0, AVI_set_audio_position(avi, 250));
    // The read crosses a chunk border: 250 = 160 + 90, so 160 - 90 = 70 bytes come from the second
    // block and the other 30 from the third. The samples start at 44, behind the 40-byte head and
    // the 4-byte block header.
    ASSERT_EQ(100, AVI_read_audio(avi, buf.data(), 100));
    // Byte 250 of the audio is byte 90 of the second block's samples (behind its header).
    EXPECT_EQ(0, std::memcmp(buf.data(), audio[1].data() + 44 + 90, 70));
    EXPECT_EQ(0, std::memcmp(buf.data() + 70, audio[2].data() + 44, 30));
    // The ten blocks are numbered 0 to 9, so 10 is the first position past the end and is refused.
    EXPECT_EQ(-1, AVI_set_audio_frame(avi, 10, nullptr));
    AVI_close(avi);
}
