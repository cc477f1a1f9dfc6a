// Write-read round trips of every format with H.264, H.265 and G.711 audio, and what the
// ffmpeg command line makes of the AVI and MP4 files we write and of fragmented MP4 it writes.
#include "RecordFileTestSupport.h"

#include "Common/BvFrame.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstring>
#include <sys/stat.h>
#include <tuple>

using namespace rectest;

namespace {

// What a format gives back: MP4 frames come with a 4-byte start code before every NAL unit;
// the others keep the payload as written, converted only when it did not begin with one.
Record standardised(const Record &r, bool everyUnit)
{
    const bool fourByte = r.size() >= 44 && r[40] == 0 && r[41] == 0 && r[42] == 0 && r[43] == 1;
    if (fourByte && !everyUnit)
        return r;
    Record out(r.size() * 2 + 64);
    const int n = convert_to_standard_frame(r.data(), r.size(), out.data(), out.size());
    if (n <= 0)
        return r;
    out.resize(size_t(n));
    return out;
}

void expectSameFrames(const std::vector<Record> &expected, const std::vector<Record> &got)
{
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        Record e = expected[i], g = got[i];
        e[7] = g[7] = 0;  // decode-only mark
        // The private format hands records back with their padding to 8 bytes.
        ASSERT_EQ(lengthOf(e), lengthOf(g)) << "frame " << i;
        ASSERT_GE(g.size(), 40 + lengthOf(g));
        EXPECT_EQ(0, std::memcmp(e.data(), g.data(), 40 + lengthOf(e))) << "frame " << i << " type " << typeOf(e);
    }
}

}  // namespace

class RoundTrip : public ::testing::TestWithParam<std::tuple<std::string, std::string>>
{
};

TEST_P(RoundTrip, FramesComeBackAsWritten)
{
    const auto &[ext, codec] = GetParam();
    const Clip &clip = videoClip(codec);
    ASSERT_EQ(clip.frames.size(), 60u);
    const auto audio = alawFrames(120, true, timeOf(clip.frames.front()));
    const auto all = interleave(clip.frames, audio);
    const std::string path = tempDir() + "/rec." + ext;
    ASSERT_TRUE(writeFile(path, all));

    std::vector<Record> expected;
    for (const Record &r : all)
        expected.push_back(typeOf(r) == 'A' ? r : standardised(r, ext == "mp4"));

    auto file = CreateRecordFileByName(path.c_str());
    ASSERT_EQ(0, file->Open(path.c_str(), true, nullptr, true, nullptr));
    unsigned long long first = 0, last = 0;
    EXPECT_EQ(0, file->GetTimeRange(first, last));
    EXPECT_EQ(first, timeOf(clip.frames.front()));
    // The private format ends at its last key frame, the others at the last frame.
    EXPECT_EQ(last, timeOf(ext == "bf" ? clip.frames[50] : clip.frames.back()));
    expectSameFrames(expected, readAll(*file));
}

TEST_P(RoundTrip, FilesAreTheirUsersAloneWhateverTheUmask)
{
    const auto &[ext, codec] = GetParam();
    const std::string path = tempDir() + "/mode." + ext;
    const auto modeOf = [](const std::string &p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    const mode_t was = ::umask(022);
    auto file = CreateRecordFileByName(path.c_str());
    const int opened = file ? file->Open(path.c_str(), false, nullptr, false, nullptr) : -1;
    ::umask(was);
    ASSERT_EQ(opened, 0);
    for (const Record &r : videoClip(codec).frames) {
        int size = int(r.size());
        ASSERT_GE(write_standard_frame(file.get(), r.data(), size), 0);
    }
    EXPECT_EQ(modeOf(path), 0600);
    // The MP4 writer's recovery index beside the file while it is written.
    if (ext == "mp4") {
        EXPECT_EQ(modeOf(path + ".rix"), 0600);
    }
    EXPECT_EQ(file->Close(), 0);
}

TEST_P(RoundTrip, SeekReturnsAKeyFrameAndWhatFollowsIt)
{
    const auto &[ext, codec] = GetParam();
    const Clip &clip = videoClip(codec);
    const std::string path = tempDir() + "/seek." + ext;
    ASSERT_TRUE(writeFile(path, clip.frames));
    auto file = CreateRecordFileByName(path.c_str());
    ASSERT_EQ(0, file->Open(path.c_str(), true, nullptr, true, nullptr));
    // Between the key frames 25 and 50: private and AVI go back to 25, MP4 forward to 50.
    const uint64_t t = timeOf(clip.frames[30]);
    ASSERT_EQ(0, file->SeekByTime(t));
    auto frames = readAll(*file);
    ASSERT_FALSE(frames.empty());
    const size_t key = ext == "mp4" ? 50 : 25;
    EXPECT_EQ('I', typeOf(frames.front()));
    EXPECT_EQ(timeOf(clip.frames[key]), timeOf(frames.front()));
    EXPECT_EQ(clip.frames.size() - key, frames.size());
}

// A download's writer holds frames back and writes them in large pieces: the file is the same,
// byte for byte, also where a longer file stood at its path before.
TEST_P(RoundTrip, BatchedWritesGiveTheSameFile)
{
    const auto &[ext, codec] = GetParam();
    const Clip &clip = videoClip(codec);
    const auto one = interleave(clip.frames, alawFrames(120, true, timeOf(clip.frames.front())));
    uint64_t oneBytes = 0;
    for (const Record &r : one)
        oneBytes += r.size();
    // Several batches, also in the half that is written last.
    const uint64_t rounds = (uint64_t(6) << 20) / oneBytes + 1;
    std::vector<Record> all;
    for (uint64_t round = 0; round < rounds; ++round)
        for (const Record &r : one)
            all.push_back(retimed(r, timeOf(r) + round * 2400000));
    const std::vector<Record> half(all.begin(), all.begin() + long(all.size() / 2));
    const std::string dir = tempDir();
    const std::string plain = dir + "/plain." + ext, batched = dir + "/batched." + ext;
    ASSERT_TRUE(writeFile(plain, half));
    ASSERT_TRUE(writeFile(batched, all, true));
    ASSERT_TRUE(writeFile(batched, half, true));
    QFile a(QString::fromStdString(plain)), b(QString::fromStdString(batched));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    EXPECT_GT(bytes.size(), 2 << 20);
    EXPECT_TRUE(bytes == b.readAll());
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip,
                         ::testing::Combine(::testing::Values("bf", "avi", "mp4"), ::testing::Values("h264", "hevc")),
                         [](const auto &info) { return std::get<0>(info.param) + "_" + std::get<1>(info.param); });

class FfmpegAccepts : public ::testing::TestWithParam<std::tuple<std::string, std::string>>
{
};

TEST_P(FfmpegAccepts, ProbesAndDecodesFrameExact)
{
    const auto &[ext, codec] = GetParam();
    const Clip &clip = videoClip(codec);
    const auto audio = alawFrames(120, true, timeOf(clip.frames.front()));
    const std::string path = tempDir() + "/probe." + ext;
    ASSERT_TRUE(writeFile(path, interleave(clip.frames, audio)));

    QByteArray out;
    ASSERT_EQ(0, runTool("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,codec_type,width,height,nb_read_frames",
                                     "-count_frames", "-of", "csv=p=0", QString::fromStdString(path)},
                         &out));
    const QString text = QString::fromLatin1(out);
    EXPECT_TRUE(text.contains(QString::fromStdString(codec) + ",video,320,240,60")) << text.toStdString();
    EXPECT_TRUE(text.contains("pcm_alaw,audio")) << text.toStdString();

    const QStringList source = frameMd5s(QString::fromStdString(clip.rawPath), QString::fromStdString(clip.format));
    ASSERT_EQ(60, source.size());
    EXPECT_EQ(source.join(",").toStdString(), frameMd5s(QString::fromStdString(path)).join(",").toStdString());
}

INSTANTIATE_TEST_SUITE_P(Formats, FfmpegAccepts,
                         ::testing::Combine(::testing::Values("avi", "mp4"), ::testing::Values("h264", "hevc", "mjpeg")),
                         [](const auto &info) { return std::get<0>(info.param) + "_" + std::get<1>(info.param); });

class ForeignMp4 : public ::testing::TestWithParam<std::string>
{
};

TEST_P(ForeignMp4, FragmentedFileFromFfmpegIsReadAndDecodes)
{
    const Clip &clip = videoClip(GetParam());
    const QString dir = QString::fromStdString(tempDir());
    const QString mp4 = dir + "/ffmpeg-fragmented.mp4";
    ASSERT_EQ(0, runTool("ffmpeg", {"-nostdin", "-loglevel", "error", "-f", QString::fromStdString(clip.format), "-r", "25", "-i",
                                    QString::fromStdString(clip.rawPath), "-f", "lavfi", "-i", "sine=sample_rate=8000:duration=3",
                                    "-map", "0:v", "-map", "1:a", "-c:v", "copy", "-c:a", "aac", "-shortest", "-movflags",
                                    "frag_keyframe+empty_moov", mp4}));
    auto file = CreateRecordFileByName(mp4.toLocal8Bit().constData());
    ASSERT_EQ(0, file->Open(mp4.toLocal8Bit().constData(), true, nullptr, true, nullptr));
    unsigned long long first = 1, last = 0;
    EXPECT_EQ(0, file->GetTimeRange(first, last));
    EXPECT_EQ(0u, first);
    const auto frames = readAll(*file);
    // The video frames, joined as one elementary stream, decode to the source pictures.
    const QString es = dir + "/back.es";
    QFile f(es);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    int video = 0, audio = 0;
    for (const Record &r : frames) {
        if (typeOf(r) == 'A') {
            ++audio;
            EXPECT_EQ(0xFF, r[40]);  // ADTS header in front of every AAC frame
            continue;
        }
        ++video;
        f.write(reinterpret_cast<const char *>(r.data() + 40), int(lengthOf(r)));
    }
    f.close();
    EXPECT_EQ(60, video);
    EXPECT_GT(audio, 0);
    EXPECT_EQ(frameMd5s(QString::fromStdString(clip.rawPath), QString::fromStdString(clip.format)).join(",").toStdString(),
              frameMd5s(es, QString::fromStdString(clip.format)).join(",").toStdString());
}

TEST_P(ForeignMp4, PlainFileOfAnotherProgramIsRefused)
{
    const Clip &clip = videoClip(GetParam());
    const QString mp4 = QString::fromStdString(tempDir()) + "/ffmpeg-plain.mp4";
    ASSERT_EQ(0, runTool("ffmpeg", {"-nostdin", "-loglevel", "error", "-f", QString::fromStdString(clip.format), "-i",
                                    QString::fromStdString(clip.rawPath), "-c", "copy", mp4}));
    auto file = CreateRecordFileByName(mp4.toLocal8Bit().constData());
    EXPECT_EQ(-1, file->Open(mp4.toLocal8Bit().constData(), true, nullptr, true, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Codecs, ForeignMp4, ::testing::Values("h264", "hevc"));
