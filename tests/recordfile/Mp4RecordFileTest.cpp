// MP4 record files: sample times as players see them, G.726 stored as A-law, 'V' frames,
// three-byte start codes, and the files the reader refuses.
#include "RecordFileTestSupport.h"

#include "Common/BvFrame.h"
#include "Common/RecordFile/MP4RecordFile.h"
#include "Common/RecordFile/mp4/src/atom_codec.h"
#include "Common/RecordFile/mp4/src/atom_trak.h"
#include "Common/RecordFile/mp4/src/mp4file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rectest;

namespace {

Record withTime(Record r, uint64_t t, char type = 0)
{
    for (int i = 0; i < 8; ++i)
        r[16 + i] = uint8_t(t >> (8 * i));
    if (type)
        r[4] = uint8_t(type);
    return r;
}

QStringList packetTimes(const std::string &path)
{
    QByteArray out;
    runTool("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts,dts,duration", "-of", "csv=p=0",
                        QString::fromStdString(path)},
            &out);
    QStringList lines = QString::fromLatin1(out).split('\n', Qt::SkipEmptyParts);
    return lines;
}

}  // namespace

// A recovery index that cannot be written is a failed write: at the open when even its head
// does not go, on the frame that met it later (its reader gone). Nothing is acknowledged that a
// crash would lose.
TEST(Mp4RecordFile, RecoveryIndexWriteFailureFailsTheWrite)
{
    ::signal(SIGPIPE, SIG_IGN);
    const Clip &clip = videoClip("h264");
    for (const bool atOpen : {true, false}) {
        SCOPED_TRACE(atOpen ? "index head" : "index record");
        const std::string path = tempDir() + (atOpen ? "/rix-full.mp4" : "/rix-gone.mp4");
        const std::string rix = path + ".rix";
        ::unlink(rix.c_str());
        int reader = -1;
        if (atOpen) {
            ASSERT_EQ(0, ::symlink("/dev/full", rix.c_str()));
        } else {
            ASSERT_EQ(0, ::mkfifo(rix.c_str(), 0600));
            reader = ::open(rix.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
        }
        CBvMP4RecordFile file;
        const int opened = file.Open(path.c_str(), false, nullptr, false, nullptr);
        if (atOpen) {
            EXPECT_NE(0, opened);
            continue;
        }
        ASSERT_EQ(0, opened);
        size_t acknowledged = 0;
        bool failed = false;
        for (size_t i = 0; i < clip.frames.size() && !failed; ++i) {
            if (i == 5)
                ::close(reader);  // from here on every index write fails
            Record r = clip.frames[i];
            int size = int(r.size());
            if (write_standard_frame(&file, r.data(), size) < 0)
                failed = true;
            else
                ++acknowledged;
        }
        EXPECT_TRUE(failed);
        EXPECT_LT(acknowledged, 8u) << "the failure comes on the first frames after the reader went";
        EXPECT_NE(0, file.Close());
        ::unlink(rix.c_str());
    }
}

// Each sample lasts until the next one starts, so no two samples share a decode time.
TEST(Mp4RecordFile, SampleTimesFollowTheFrameTimes)
{
    const Clip &clip = videoClip("h264");
    const uint64_t t0 = timeOf(clip.frames[0]);
    const std::string path = tempDir() + "/times.mp4";
    // 25 fps, then a jump of 5 s (taken as 40 ms), then back by 2 s (the previous duration).
    std::vector<Record> in = {withTime(clip.frames[0], t0), withTime(clip.frames[1], t0 + 40000),
                              withTime(clip.frames[2], t0 + 80000), withTime(clip.frames[3], t0 + 5080000),
                              withTime(clip.frames[4], t0 + 3080000), withTime(clip.frames[5], t0 + 3120000)};
    ASSERT_TRUE(writeFile(path, in));
    EXPECT_EQ((QStringList{"0,0,3600", "3600,3600,3600", "7200,7200,3600", "10800,10800,3600", "14400,14400,3600",
                           "18000,18000,3600"}),
              packetTimes(path));
}

TEST(Mp4RecordFile, G726IsStoredAsALaw)
{
    const Clip &clip = videoClip("h264");
    const uint64_t t0 = timeOf(clip.frames[0]);
    Record g726(40 + 168, 0x5A);
    std::memset(g726.data(), 0, 40);
    std::memcpy(g726.data(), "BvFm", 4);
    g726[4] = 'A';
    g726[5] = 36;  // 16 kbit/s
    g726[12] = 168;
    for (int i = 0; i < 8; ++i)
        g726[16 + i] = uint8_t((t0 + 1) >> (8 * i));
    g726[32] = 0x40;
    g726[33] = 0x1F;
    g726[36] = 1;
    g726[37] = 16;
    g726[38] = 84;
    for (int b = 0; b < 2; ++b) {
        uint8_t *p = g726.data() + 40 + b * 84;
        p[0] = 0;
        p[1] = 1;
        p[2] = 0x28;
        p[3] = 0;
    }
    const std::string path = tempDir() + "/g726.mp4";
    ASSERT_TRUE(writeFile(path, {clip.frames[0], g726, clip.frames[1]}));
    CBvMP4RecordFile r;
    ASSERT_EQ(0, r.Open(path.c_str(), true, nullptr, true, nullptr));
    const auto frames = readAll(r);
    ASSERT_EQ(3u, frames.size());
    ASSERT_EQ('A', typeOf(frames[1]));
    EXPECT_EQ(1, frames[1][5]);
    EXPECT_EQ(640u, lengthOf(frames[1]));
    QByteArray out;
    runTool("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0", QString::fromStdString(path)}, &out);
    EXPECT_TRUE(out.contains("pcm_alaw")) << out.toStdString();
}

TEST(Mp4RecordFile, SecondFrameVStartsTheFile)
{
    const Clip &clip = videoClip("h264");
    const uint64_t t0 = timeOf(clip.frames[0]);
    Record v = withTime(clip.frames[1], t0 + 40000, 'V');
    v[38] = 1 << 2;  // one frame back to its key frame
    const std::string path = tempDir() + "/vstart.mp4";
    ASSERT_TRUE(writeFile(path, {clip.frames[0], v, clip.frames[2]}));
    CBvMP4RecordFile r;
    ASSERT_EQ(0, r.Open(path.c_str(), true, nullptr, true, nullptr));
    unsigned long long first = 0, last = 0;
    ASSERT_EQ(0, r.GetTimeRange(first, last));
    EXPECT_EQ(t0 + 40000, first);
    const auto frames = readAll(r);
    ASSERT_EQ(3u, frames.size());
    EXPECT_EQ(1, frames[0][7] & 1);
    EXPECT_EQ(0, frames[1][7] & 1);
    // Past the last key frame there is nothing to seek to.
    EXPECT_EQ(-1, r.SeekByTime(t0 + 60000));
}

// A sample whose unit length was damaged on disk gives what it holds whole (here nothing: it
// is stepped over); the frames after it still play, where the whole rest of the file was lost.
TEST(Mp4RecordFile, DamagedUnitLengthLosesOnlyItsSample)
{
    const Clip &clip = videoClip("h264");
    const std::string path = tempDir() + "/damaged-length.mp4";
    std::vector<Record> in(clip.frames.begin(), clip.frames.begin() + 12);
    ASSERT_TRUE(writeFile(path, in));
    // Frame 5's single unit, found by its first bytes behind the start code; its length before it.
    const Record &victim = in[5];
    ASSERT_GE(victim.size(), 40u + 4 + 16);
    ASSERT_TRUE(victim[40] == 0 && victim[41] == 0 && victim[42] == 0 && victim[43] == 1);
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const QByteArray unitStart(reinterpret_cast<const char *>(victim.data()) + 44, 16);
    const int at = bytes.indexOf(unitStart);
    ASSERT_GT(at, 4);
    ASSERT_EQ(-1, bytes.indexOf(unitStart, at + 1));
    for (int i = 0; i < 4; ++i)
        bytes[at - 4 + i] = char(0x7F);  // runs far past the sample
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();

    CBvMP4RecordFile r;
    ASSERT_EQ(0, r.Open(path.c_str(), true, nullptr, true, nullptr));
    const auto frames = readAll(r);
    ASSERT_EQ(in.size() - 1, frames.size());
    EXPECT_EQ(timeOf(in[4]), timeOf(frames[4]));
    EXPECT_EQ(timeOf(in[6]), timeOf(frames[5]));
    EXPECT_EQ(timeOf(in.back()), timeOf(frames.back()));
}

// The AudioSpecificConfig of an "esds" as the standard reads it: explicit and backward-
// compatible SBR signalling, the older MP3-on-MP4 form of type 29, and ALS with its own header.
TEST(Mp4RecordFile, AudioConfigurationIsReadAsTheStandardDefinesIt)
{
    struct Case
    {
        const char *name;
        std::vector<uint8_t> asc;
        int rate, channels, profile, index;
    };
    const Case cases[] = {
        {"AAC LC 44.1 kHz stereo", {0x12, 0x10}, 44100, 2, 1, 4},
        {"HE-AAC signalled by type 5", {0x2B, 0x11, 0x88, 0x00}, 48000, 2, 1, 6},
        {"HE-AAC by a sync extension", {0x13, 0x10, 0x56, 0xE5, 0x98}, 48000, 2, 1, 6},
        {"type 29 in the MP3-on-MP4 form", {0xE8, 0x93, 0x00}, 48000, 2, 28, 1},
        {"ALS", {0xF8, 0x86, 0x00, 0x41, 0x4C, 0x53, 0x00, 0x00, 0x00, 0xBB, 0x80, 0x00, 0x00, 0x10, 0x00, 0x00, 0x05},
         48000, 6, 35, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // version and flags; ES_Descriptor; DecoderConfigDescriptor (MPEG-4 audio); DecoderSpecificInfo.
        std::vector<uint8_t> esds = {0, 0, 0, 0, 3, uint8_t(20 + c.asc.size()), 0, 1, 0,
                                     4, uint8_t(15 + c.asc.size()), 0x40, 0x15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x2C,
                                     5, uint8_t(c.asc.size())};
        esds.insert(esds.end(), c.asc.begin(), c.asc.end());
        const uint8_t sl[] = {6, 1, 2};
        esds.insert(esds.end(), sl, sl + 3);
        mp4file file;
        atom_trak track(file, BV_TRAK_AUDIO, 0, 0, 0, 0, nullptr);
        atom_esds box(file, &track);
        box.read_bytes(esds.data(), uint32_t(esds.size()), &track);
        EXPECT_EQ(3, track.read_format);
        EXPECT_EQ(300, track.bit_rate);
        EXPECT_EQ(c.rate, track.sample_rate);
        EXPECT_EQ(c.channels, track.read_channels);
        EXPECT_EQ(c.profile, track.aac_profile);
        EXPECT_EQ(c.index, track.sampling_index);
    }
}

TEST(Mp4RecordFile, ForeignRecordMarkIsRefused)
{
    const Clip &clip = videoClip("h264");
    const std::string path = tempDir() + "/mark.mp4";
    ASSERT_TRUE(writeFile(path, {clip.frames[0], clip.frames[1]}));
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(20);
    f.write("IMKH", 4);
    f.close();
    CBvMP4RecordFile r;
    EXPECT_EQ(-5, r.Open(path.c_str(), true, nullptr, true, nullptr));
}

// A recording cut off before its movie box was written: the reader refuses it (see the
// report of the record-file work on what is lost).
TEST(Mp4RecordFile, UnclosedRecordingIsRefusedNotMisread)
{
    const Clip &clip = videoClip("h264");
    const std::string path = tempDir() + "/full.mp4";
    ASSERT_TRUE(writeFile(path, clip.frames));
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() / 2));
    f.close();
    CBvMP4RecordFile r;
    EXPECT_NE(0, r.Open(path.c_str(), true, nullptr, true, nullptr));
}

// A recorder opens a file per channel every 30 s: a reader holds no write buffer, and a writer's
// goes back to the system at the close, not into the heap of the thread that wrote it.
TEST(Mp4RecordFile, TheWriteBufferLivesFromTheFirstWriteToTheClose)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("a.mp4")).toStdString();
    std::string bytes(300000, 'x');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    {
        mp4file w;
        ASSERT_EQ(w.open(path.c_str(), false), 0);
        EXPECT_EQ(w.buffer_bytes(), 0u);
        ASSERT_EQ(w.write(bytes.data(), 1000), 1000);
        EXPECT_GT(w.buffer_bytes(), 0u);
        ASSERT_EQ(w.write(bytes.data() + 1000, int(bytes.size()) - 1000), int(bytes.size()) - 1000);
        EXPECT_EQ(w.close(), 0);
        EXPECT_EQ(w.buffer_bytes(), 0u);
    }
    mp4file r(path.c_str(), true);
    ASSERT_TRUE(r.is_open());
    std::string back(bytes.size(), '\0');
    ASSERT_EQ(r.read(&back[0], int(back.size())), 1);
    EXPECT_EQ(back, bytes) << "every byte reached the file";
    EXPECT_EQ(r.buffer_bytes(), 0u);
    mp4file unused;
    EXPECT_EQ(unused.buffer_bytes(), 0u) << "a demuxer that is never written holds nothing";
}

namespace {

Record withPayload(Record head, const std::vector<uint8_t> &payload)
{
    head.resize(40);
    head.insert(head.end(), payload.begin(), payload.end());
    for (int b = 0; b < 4; ++b)
        head[12 + b] = uint8_t(payload.size() >> (8 * b));
    return head;
}

Record converted(const Record &r)
{
    Record out(r.size() * 2 + 64);
    const int n = convert_to_standard_frame(r.data(), r.size(), out.data(), out.size());
    out.resize(n > 0 ? size_t(n) : 0);
    return n > 0 ? out : r;
}

// As a recording writes (batched, its frames borrowed, a flush every 8 frames) or plainly.
QByteArray writtenBytes(const std::string &path, const std::vector<Record> &frames, bool recording)
{
    CBvMP4RecordFile file;
    file.SetBatchedWrites(recording);
    file.SetBorrowedFrames(recording);
    if (file.Open(path.c_str(), false, nullptr, false, nullptr) != 0)
        return {};
    for (size_t i = 0; i < frames.size(); ++i) {
        int size = int(frames[i].size());
        if (write_standard_frame(&file, frames[i].data(), size) < 0)
            return {};
        if (recording && i % 8 == 7 && file.Flush() != 0)
            return {};
    }
    if (file.Close() != 0)
        return {};
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Frames with three-byte start codes are written from their own units, found once: the file is
// the one their conversion to four-byte start codes gives, byte for byte (the frame heads, the
// decoder configuration and the samples), also where the units are odd. A payload shorter than
// the 8 bytes the private box keeps of it is kept with zeros behind it, whatever lies behind the
// frame's record.
TEST(Mp4RecordFile, ThreeByteStartCodesGiveTheFileOfTheConvertedFrames)
{
    const std::vector<std::pair<const char *, std::vector<uint8_t>>> shapes = {
        {"bytes before the first start code", {9, 9, 0, 0, 1, 0x41, 1, 2, 3, 0, 0, 1, 0x41, 7}},
        {"empty units", {0, 0, 1, 0, 0, 1, 0x41, 5, 0, 0, 0, 1, 0, 0, 1, 0x41, 6}},
        {"zeros before a start code and at the end", {0, 0, 1, 0x41, 1, 0, 0, 0, 0, 0, 1, 0x41, 2, 0, 0}},
        {"shorter than the head's eight payload bytes", {0, 0, 1, 0x41}},
        {"a unit that begins with a zero", {0, 0, 1, 0, 0x41, 0, 0, 1, 0x41}},
        {"no start code", {0x41, 1, 2, 3, 4, 5}},
    };
    for (const char *codec : {"h264", "hevc"}) {
        const Clip &clip = videoClip(codec);
        std::vector<Record> frames;
        for (const Record &r : clip.frames) {
            frames.push_back(bvclip::withThreeByteStartCodes(r));
            ASSERT_NE(frames.back()[42], 0) << "a three-byte start code first";
        }
        for (size_t i = 0; i < shapes.size(); ++i)
            frames.insert(frames.begin() + long(2 + i), withPayload(clip.frames[1], shapes[i].second));
        std::vector<Record> standard;
        for (const Record &r : frames)
            standard.push_back(converted(r));
        for (const bool recording : {false, true}) {
            SCOPED_TRACE(std::string(codec) + (recording ? " recording" : " plain"));
            const std::string dir = tempDir();
            const QByteArray expected = writtenBytes(dir + "/standard.mp4", standard, recording);
            ASSERT_GT(expected.size(), 10000);
            EXPECT_TRUE(writtenBytes(dir + "/three.mp4", frames, recording) == expected);
        }
    }
}
