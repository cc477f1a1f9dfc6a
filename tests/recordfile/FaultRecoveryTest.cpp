// Record files under faults: recordings killed while being written, damaged and foreign files,
// counts that claim more than a file holds, a full disk. Small byte fixtures under
// tests/fixtures/recordfile are named for the case they show; every case works on a copy.
#include "RecordFileTestSupport.h"

#include "Common/RecordFile/AviFile.h"
#include "Common/RecordFile/DiskBudget.h"
#include "Common/RecordFile/mp4/src/mp4_muxer.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rectest;

namespace {

QByteArray faultFileBytes(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A writer process that writes the first `count` frames into `path` and is killed; false when
// it did not get to the kill.
bool faultWriteAndKill(const std::string &path, const std::vector<Record> &frames, size_t count, bool batched)
{
    const pid_t pid = fork();
    if (pid == 0) {
        auto file = CreateRecordFileByName(path.c_str());
        if (!file)
            _exit(2);
        file->SetBatchedWrites(batched);
        if (file->Open(path.c_str(), false, nullptr, false, nullptr) != 0)
            _exit(2);
        for (size_t i = 0; i < count; ++i) {
            Record r = frames[i];
            int size = int(r.size());
            if (write_standard_frame(file.get(), r.data(), size) < 0)
                _exit(3);
        }
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Copies a fixture (and its recovery index, when there is one) into a fresh folder.
std::string copyRecordFixture(const std::string &name)
{
    const std::string dir = tempDir();
    const std::string to = dir + "/" + name;
    const QString from = bvtest::fixturePath(QStringLiteral("recordfile/") + QString::fromStdString(name));
    EXPECT_TRUE(QFile::copy(from, QString::fromStdString(to))) << name;
    if (QFileInfo::exists(from + ".rix")) {
        EXPECT_TRUE(QFile::copy(from + ".rix", QString::fromStdString(to + ".rix")));
    }
    QFile::setPermissions(QString::fromStdString(to), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(QString::fromStdString(to + ".rix"), QFile::ReadOwner | QFile::WriteOwner);
    return to;
}

}  // namespace

struct FixtureCase
{
    const char *name;
    int openResult;       // 0: opens; -1: refused; 1: either, as long as nothing breaks
    int frames;           // frame records read back (-1: not checked)
    bool fileUnchanged;   // a read must leave the bytes as they were
};

inline void PrintTo(const FixtureCase &c, std::ostream *os) { *os << c.name; }

class RecordFileFixtures : public ::testing::TestWithParam<FixtureCase>
{
};

TEST_P(RecordFileFixtures, OpenAndReadAsExpected)
{
    const FixtureCase &c = GetParam();
    const std::string path = copyRecordFixture(c.name);
    const QByteArray before = faultFileBytes(path);
    auto file = CreateRecordFileByName(path.c_str());
    ASSERT_TRUE(file);
    const auto start = std::chrono::steady_clock::now();
    const int rc = file->Open(path.c_str(), true, nullptr, true, nullptr);
    size_t frames = 0;
    if (rc == 0)
        frames = readAll(*file).size();
    file->Close();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(5)) << "a count in the file was believed";
    if (c.openResult == 0) {
        EXPECT_EQ(0, rc);
    } else if (c.openResult < 0) {
        EXPECT_NE(0, rc);
    }
    if (c.frames >= 0) {
        EXPECT_EQ(size_t(c.frames), frames);
    }
    if (c.fileUnchanged) {
        EXPECT_TRUE(faultFileBytes(path) == before) << "a read changed the file";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordFileFixtures,
    ::testing::Values(
        // An AVI never closed (no index) with one flipped bit in a chunk length: completed at
        // the open with an index of every other chunk, all of which are read.
        FixtureCase{"avi-unclosed-one-flipped-bit-mid-movi.avi", 0, 15, false},
        // Another program's AVI holds no frame records: refused rather than played as nothing.
        FixtureCase{"avi-foreign-no-records.avi", -1, 0, true},
        // A private-format recording killed before its second key frame: one key frame is enough.
        FixtureCase{"bf-killed-before-second-key-frame.bf", 0, 8, true},
        // One bit in a sample count: no reservation of ~96 GiB, no crash.
        FixtureCase{"stsz-count-0xffffffff.mp4", 1, -1, true},
        // A fragment run claiming billions of empty samples is refused at once.
        FixtureCase{"trun-billions-of-empty-samples.mp4", -1, 0, true},
        // Found by the fuzzer: an audio byte rate whose bit rate overflows (an AVI never closed,
        // so completed at the open), and a fragmented key sample read without parameter sets;
        // read without undefined behaviour.
        FixtureCase{"avi-audio-byte-rate-overflow.avi", 1, -1, false},
        FixtureCase{"mp4-fragment-key-sample-without-parameter-sets.mp4", 1, -1, true},
        // Killed after the movie box, before the private box: completed from the recovery
        // index, every frame kept.
        FixtureCase{"mp4-index-without-private-box.mp4", 0, 16, false},
        // Killed before close: no movie box at all; completed from the recovery index.
        FixtureCase{"mp4-killed-before-close.mp4", 0, 16, false}),
    [](const ::testing::TestParamInfo<FixtureCase> &i) {
        std::string n = i.param.name;
        for (char &ch : n)
            if (!isalnum(uint8_t(ch)))
                ch = '_';
        return n;
    });

// Reading an unfinished MP4 never writes it; completing it (the start-up repair) gives a copy
// with the media data as it was and the boxes behind it; the recovery index goes, and other
// players read the file whole.
TEST(RecordFileRecovery, Mp4ReadLeavesItAndCompletionCompletesItWhole)
{
    for (const char *name : {"mp4-killed-before-close.mp4", "mp4-index-without-private-box.mp4"}) {
        const std::string path = copyRecordFixture(name);
        const QString qpath = QString::fromStdString(path);
        const QByteArray before = faultFileBytes(path);
        const QDateTime modified = QFileInfo(qpath).lastModified();
        {
            auto file = CreateRecordFileByName(path.c_str());
            ASSERT_EQ(0, file->Open(path.c_str(), true, nullptr, true, nullptr)) << name;
            EXPECT_EQ(readAll(*file).size(), 16u) << name;
            file->Close();
        }
        EXPECT_TRUE(faultFileBytes(path) == before) << name << ": a read wrote the file";
        EXPECT_EQ(QFileInfo(qpath).lastModified(), modified) << name;
        EXPECT_TRUE(QFileInfo::exists(qpath + ".rix")) << name;

        ASSERT_EQ(0, CompleteUnfinishedRecordFile(path.c_str())) << name;
        const QByteArray after = faultFileBytes(path);
        // Behind the 48-byte file head (whose media data size the completion sets) nothing changed.
        EXPECT_TRUE(after.mid(48, before.size() - 48) == before.mid(48)) << name << ": media data changed";
        EXPECT_GT(after.size(), before.size()) << name;
        EXPECT_FALSE(QFileInfo::exists(qpath + ".rix")) << name;
        EXPECT_FALSE(QFileInfo::exists(qpath + ".repair")) << name;
        EXPECT_EQ(1, CompleteUnfinishedRecordFile(path.c_str())) << name << ": nothing left to complete";
        QByteArray out;
        EXPECT_EQ(0, runTool("ffprobe", {"-v", "error", "-count_packets", "-select_streams", "v:0", "-show_entries",
                                         "stream=nb_read_packets", "-of", "csv=p=0", qpath},
                             &out))
            << name;
        EXPECT_EQ("8", out.trimmed().toStdString()) << name;
    }
}

// Where the completion cannot be written (here a full disk: no byte may be written beyond the
// file's own size), the file is read completed in memory and the completion fails leaving the
// file, its recovery index and no copy behind; with room it succeeds.
TEST(RecordFileRecovery, Mp4ThatCannotBeCompletedOnDiskIsReadCompletedInMemory)
{
    for (const char *name : {"mp4-killed-before-close.mp4", "mp4-index-without-private-box.mp4"}) {
        const std::string path = copyRecordFixture(name);
        const QByteArray before = faultFileBytes(path);
        const pid_t pid = fork();
        if (pid == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit rl {rlim_t(before.size()), rlim_t(before.size())};
            if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
                _exit(2);
            auto file = CreateRecordFileByName(path.c_str());
            if (!file || file->Open(path.c_str(), true, nullptr, true, nullptr) != 0)
                _exit(3);
            const size_t frames = readAll(*file).size();
            file->Close();
            if (frames != 16)
                _exit(4);
            _exit(CompleteUnfinishedRecordFile(path.c_str()) == -1 ? 0 : 5);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << name;
        EXPECT_EQ(WEXITSTATUS(status), 0) << name << ": 2 no limit, 3 not opened, 4 frames missing, 5 completed";
        EXPECT_TRUE(faultFileBytes(path) == before) << name;
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path + ".rix"))) << name;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path + ".repair"))) << name;

        EXPECT_EQ(0, CompleteUnfinishedRecordFile(path.c_str())) << name;
        auto file = CreateRecordFileByName(path.c_str());
        ASSERT_EQ(0, file->Open(path.c_str(), true, nullptr, true, nullptr)) << name;
        EXPECT_EQ(readAll(*file).size(), 16u) << name;
        file->Close();
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path + ".rix"))) << name << ": completed on disk";
    }
}

// A file that a writer still holds is neither repaired nor completed by anyone else, and a
// reader opening it in the middle of the recording takes nothing away from it.
TEST(RecordFileRecovery, LiveRecordingIsNotTouchedByReaders)
{
    const Clip &clip = videoClip("h264");
    const auto all = interleave(clip.frames, alawFrames(120, true, timeOf(clip.frames.front())));
    for (const char *ext : {"avi", "mp4"}) {
        const std::string path = tempDir() + "/live." + ext;
        auto w = CreateRecordFileByName(path.c_str());
        ASSERT_EQ(0, w->Open(path.c_str(), false, nullptr, false, nullptr));
        const size_t half = all.size() / 2;
        for (size_t i = 0; i < all.size(); ++i) {
            Record r = all[i];
            int size = int(r.size());
            ASSERT_GE(write_standard_frame(w.get(), r.data(), size), 0);
            if (i == half) {
                const QByteArray before = faultFileBytes(path);
                auto r2 = CreateRecordFileByName(path.c_str());
                if (r2->Open(path.c_str(), true, nullptr, true, nullptr) == 0) {
                    EXPECT_FALSE(readAll(*r2).empty()) << ext;
                    r2->Close();
                }
                EXPECT_TRUE(faultFileBytes(path) == before) << ext << ": a reader changed a live recording";
                if (std::string(ext) == "avi") {
                    EXPECT_EQ(-1, AVI_repair(path.c_str())) << "repair of a file its writer holds";
                }
            }
        }
        ASSERT_EQ(0, w->Close());
        auto r = CreateRecordFileByName(path.c_str());
        ASSERT_EQ(0, r->Open(path.c_str(), true, nullptr, true, nullptr));
        EXPECT_EQ(all.size(), readAll(*r).size()) << ext;
    }
}

// A writer process killed at a fixed point: what a user loses is at most the last second.
class KilledWriter : public ::testing::TestWithParam<std::string>
{
};

TEST_P(KilledWriter, LosesAtMostTheLastSecond)
{
    const Clip &clip = videoClip("h264");
    // About 7 s: the clip three times over, with audio, times running on.
    std::vector<Record> video;
    for (int round = 0; round < 3; ++round)
        for (const Record &r : clip.frames) {
            Record c = r;
            const uint64_t t = timeOf(r) + uint64_t(round) * 2400000;
            for (int i = 0; i < 8; ++i)
                c[16 + i] = uint8_t(t >> (8 * i));
            video.push_back(c);
        }
    const auto all = interleave(video, alawFrames(350, true, timeOf(video.front())));
    for (size_t killAfter : {size_t(12), all.size() * 2 / 3}) {
        const std::string path = tempDir() + "/killed." + GetParam();
        ASSERT_TRUE(faultWriteAndKill(path, all, killAfter, false)) << "writer did not get to the kill";
        uint64_t lastWritten = 0;
        for (size_t i = 0; i < killAfter; ++i)
            if (typeOf(all[i]) != 'A')
                lastWritten = timeOf(all[i]);
        auto file = CreateRecordFileByName(path.c_str());
        ASSERT_EQ(0, file->Open(path.c_str(), true, nullptr, true, nullptr)) << "killed after " << killAfter;
        const auto frames = readAll(*file);
        file->Close();
        uint64_t lastRead = 0;
        size_t v = 0;
        for (const Record &f : frames)
            if (typeOf(f) != 'A') {
                ASSERT_LT(v, video.size());
                EXPECT_EQ(timeOf(video[v++]), timeOf(f));
                lastRead = timeOf(f);
            }
        ASSERT_GT(v, 0u);
        EXPECT_LE(lastWritten - lastRead, 1000000u) << "killed after " << killAfter << ": lost "
                                                    << (lastWritten - lastRead) / 1e6 << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, KilledWriter, ::testing::Values("bf", "avi", "mp4"));

// An MP4 recording's audio samples go to the system with the next video sample: killed with audio
// held, the file reads back every frame up to the last video frame, the audio before it included.
TEST(RecordFileRecovery, Mp4KilledWithAudioHeldKeepsEverythingUpToTheLastVideoFrame)
{
    const Clip &clip = videoClip("h264");
    const auto all = interleave(clip.frames, alawFrames(120, true, timeOf(clip.frames.front())));
    // A kill point just after two audio frames that follow a video frame (after the first second).
    size_t killAfter = 0;
    for (size_t i = 60; i + 2 < all.size() && killAfter == 0; ++i)
        if (typeOf(all[i]) != 'A' && typeOf(all[i + 1]) == 'A' && typeOf(all[i + 2]) == 'A')
            killAfter = i + 3;
    ASSERT_NE(killAfter, 0u) << "no audio after a video frame in the clip";
    size_t lastVideo = 0;
    for (size_t i = 0; i < killAfter; ++i)
        if (typeOf(all[i]) != 'A')
            lastVideo = i;
    const std::string path = tempDir() + "/held.mp4";
    ASSERT_TRUE(faultWriteAndKill(path, all, killAfter, false)) << "writer did not get to the kill";
    auto file = CreateRecordFileByName(path.c_str());
    ASSERT_EQ(0, file->Open(path.c_str(), true, nullptr, true, nullptr));
    const auto frames = readAll(*file);
    file->Close();
    size_t video = 0, audio = 0, videoWritten = 0, audioWritten = 0;
    for (const Record &f : frames)
        (typeOf(f) == 'A' ? audio : video) += 1;
    for (size_t i = 0; i <= lastVideo; ++i)
        (typeOf(all[i]) == 'A' ? audioWritten : videoWritten) += 1;
    EXPECT_EQ(video, videoWritten);
    EXPECT_EQ(audio, audioWritten);
}

// A batched writer (a download's) killed in the middle: the file reads back as a whole prefix of
// what was written, every frame in order with its time and type, and only the frames of the
// last unflushed megabyte are missing.
TEST_P(KilledWriter, BatchedWriterKeepsAWholePrefix)
{
    const Clip &clip = videoClip("h264");
    std::vector<Record> video;
    for (int round = 0; round < 150; ++round)
        for (const Record &r : clip.frames)
            video.push_back(retimed(r, timeOf(r) + uint64_t(round) * 2400000));
    uint64_t bytes = 0;
    for (const Record &r : video)
        bytes += r.size();
    ASSERT_GT(bytes, uint64_t(3) << 20) << "too few bytes for several batches";
    const std::string path = tempDir() + "/batched." + GetParam();
    const size_t killAfter = video.size() * 3 / 4;
    ASSERT_TRUE(faultWriteAndKill(path, video, killAfter, true)) << "writer did not get to the kill";
    auto file = CreateRecordFileByName(path.c_str());
    ASSERT_EQ(0, file->Open(path.c_str(), true, nullptr, true, nullptr));
    const auto frames = readAll(*file);
    file->Close();
    ASSERT_LE(frames.size(), killAfter);
    uint64_t readBytes = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(timeOf(video[i]), timeOf(frames[i])) << i;
        ASSERT_EQ(typeOf(video[i]), typeOf(frames[i])) << i;
        readBytes += video[i].size();
    }
    uint64_t writtenBytes = 0;
    for (size_t i = 0; i < killAfter; ++i)
        writtenBytes += video[i].size();
    EXPECT_LE(writtenBytes - readBytes, uint64_t(1) << 21) << frames.size() << " of " << killAfter << " frames";
}

// On a full disk the first failed write is reported on its own frame: no frame is
// acknowledged whose bytes could not have reached the disk.
TEST(RecordFileDiskFull, NoFrameAcknowledgedPastTheLimit)
{
    const Clip &clip = videoClip("h264");
    const auto all = interleave(clip.frames, alawFrames(120, true, timeOf(clip.frames.front())));
    const rlim_t limit = 200 * 1024;
    for (const char *ext : {"avi", "mp4"}) {
        const std::string path = tempDir() + "/full." + ext;
        const int rc = writeInChildUnderFileLimit(path, limit, [&all, limit](CBaseRecordFile &file) {
            uint64_t acked = 0;
            for (int round = 0; round < 20; ++round) {
                for (const Record &r : all) {
                    Record c = retimed(r, timeOf(r) + uint64_t(round) * 2400000);
                    int size = int(c.size());
                    if (write_standard_frame(&file, c.data(), size) < 0)
                        return acked <= limit ? 0 : 1;
                    acked += lengthOf(r);
                }
            }
            return 3;  // never met the limit
        });
        ASSERT_GE(rc, 0) << ext << ": the writer did not exit";
        EXPECT_EQ(0, rc) << ext << ": frames acknowledged after the disk was full";
    }
}

// AVI keeps audio in blocks that carry their frame's time; converted to MP4 each block becomes
// a sample of its own time, so players see audio times that always go forward.
TEST(RecordFileConversion, AviAudioBlocksGetTimesOfTheirOwnInMp4)
{
    const Clip &clip = videoClip("h264");
    // Two 20 ms blocks in one 40 ms audio frame, as devices send them.
    const auto blocks = alawFrames(120, true, timeOf(clip.frames.front()));
    std::vector<Record> audio;
    for (size_t i = 0; i + 1 < blocks.size(); i += 2) {
        Record r = blocks[i];
        r.insert(r.end(), blocks[i + 1].begin() + 40, blocks[i + 1].end());
        const uint32_t len = lengthOf(blocks[i]) * 2;
        for (int k = 0; k < 4; ++k)
            r[12 + k] = uint8_t(len >> (8 * k));
        audio.push_back(r);
    }
    const std::string dir = tempDir();
    const std::string avi = dir + "/in.avi", mp4 = dir + "/out.mp4";
    ASSERT_TRUE(writeFile(avi, interleave(clip.frames, audio)));
    auto in = CreateRecordFileByName(avi.c_str());
    ASSERT_EQ(0, in->Open(avi.c_str(), true, nullptr, true, nullptr));
    ASSERT_TRUE(writeFile(mp4, readAll(*in)));
    QByteArray out;
    ASSERT_EQ(0, runTool("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "packet=pts", "-of", "csv=p=0",
                                     QString::fromStdString(mp4)},
                         &out));
    const QList<QByteArray> pts = out.trimmed().split('\n');
    ASSERT_EQ(blocks.size() / 2 * 2, size_t(pts.size()));
    for (int i = 1; i < pts.size(); ++i)
        ASSERT_LT(pts[i - 1].toLongLong(), pts[i].toLongLong()) << "audio packet " << i;
}

namespace {

// Video frames of the clip `rounds` times over, times running on, with audio.
std::vector<Record> longRecording(int rounds, int audioFrames)
{
    const Clip &clip = videoClip("h264");
    std::vector<Record> video;
    for (int round = 0; round < rounds; ++round)
        for (const Record &r : clip.frames)
            video.push_back(retimed(r, timeOf(r) + uint64_t(round) * 2400000));
    return interleave(video, alawFrames(audioFrames, true, timeOf(video.front())));
}

size_t videoFramesRead(const std::string &path)
{
    auto r = CreateRecordFileByName(path.c_str());
    size_t n = 0;
    if (r->Open(path.c_str(), true, nullptr, true, nullptr) == 0) {
        for (const Record &f : readAll(*r))
            n += typeOf(f) != 'A';
        r->Close();
    }
    return n;
}

ino_t inodeOf(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool writeAt(const std::string &path, int64_t at, const uint8_t *bytes, size_t n)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::pwrite(fd, bytes, n, off_t(at)) == ssize_t(n);
    ::close(fd);
    return ok;
}

}  // namespace

// An unfinished MP4 is completed where it lies (the same file, its media data untouched), from
// whatever its writer left (cut anywhere) and after an earlier completion was killed at any
// point (here by the file size limit's signal, half-way through its boxes or one byte short of
// them; or after all of it but the removal of the index). Each time the file then reads with
// every frame its index holds whole, in our reader and in ffprobe, and nothing is left to
// complete.
TEST(RecordFileRecovery, Mp4IsCompletedInPlaceFromAnyCutAndAfterAKillInAnEarlierCompletion)
{
    enum Crash { None, HalfTheBoxes, AllButAByteOfTheBoxes, AllButTheIndexRemoval };
    const struct
    {
        const char *name;
        int64_t cutBytes;  // taken off the end of what the writer left (-1: two thirds of it)
        Crash crash;
    } cases[] = {
        {"as its writer was killed", 0, None},
        {"cut in its last sample", 700, None},
        {"cut to its first third", -1, None},
        {"a completion killed half-way through its boxes", 0, HalfTheBoxes},
        {"a completion killed a byte short of its boxes, before the head", 0, AllButAByteOfTheBoxes},
        {"a completion killed before removing the index", 0, AllButTheIndexRemoval},
        {"cut in its last sample, then a completion killed half-way through its boxes", 700, HalfTheBoxes},
    };
    const auto all = longRecording(4, 400);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tempDir() + "/cut.mp4";
        ASSERT_TRUE(faultWriteAndKill(path, all, all.size() * 3 / 4, false));
        const int64_t killedLen = QFileInfo(QString::fromStdString(path)).size();
        const int64_t len = c.cutBytes >= 0 ? killedLen - c.cutBytes : killedLen / 3;
        ASSERT_EQ(0, ::truncate(path.c_str(), off_t(len)));
        const size_t frames = videoFramesRead(path);
        ASSERT_GT(frames, 10u);
        std::vector<mp4file::Patch> patches;
        ASSERT_EQ(0, mp4_muxer::recover_in_memory(path.c_str(), &patches));
        int64_t boxes = 0;
        for (const mp4file::Patch &p : patches)
            boxes += p.at >= len ? int64_t(p.bytes.size()) : 0;
        ASSERT_GT(boxes, 2);
        if (c.crash != None) {
            if (c.crash == AllButTheIndexRemoval) {
                for (const mp4file::Patch &p : patches) {
                    ASSERT_TRUE(writeAt(path, p.at, p.bytes.data(), p.bytes.size()));
                }
            } else {
                const rlim_t limit = rlim_t(len + (c.crash == HalfTheBoxes ? boxes / 2 : boxes - 1));
                const pid_t pid = fork();
                if (pid == 0) {
                    struct rlimit rl {limit, limit};
                    if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
                        _exit(2);
                    CompleteUnfinishedRecordFile(path.c_str());
                    _exit(3);
                }
                int status = 0;
                waitpid(pid, &status, 0);
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the completion was not killed";
                ASSERT_EQ(QFileInfo(QString::fromStdString(path)).size(), int64_t(limit));
            }
        }
        const QByteArray before = faultFileBytes(path);
        const ino_t inode = inodeOf(path);
        ASSERT_EQ(0, CompleteUnfinishedRecordFile(path.c_str()));
        EXPECT_EQ(inodeOf(path), inode) << "not completed in place";
        const QByteArray after = faultFileBytes(path);
        EXPECT_TRUE(after.mid(48, int(len) - 48) == before.mid(48, int(len) - 48)) << "media data changed";
        // The boxes of an earlier, killed completion are written over, not kept behind.
        EXPECT_EQ(after.size(), len + boxes);
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path + ".rix")));
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path + ".repair")));
        EXPECT_EQ(videoFramesRead(path), frames);
        EXPECT_EQ(bvtest::probeVideoFrames(QString::fromStdString(path)), int(frames));
        EXPECT_EQ(1, CompleteUnfinishedRecordFile(path.c_str())) << "nothing left to complete";
    }
}

namespace {

// The lowest free space of a folder's volume while it lives, sampled every millisecond.
class FreeSpaceFloor
{
public:
    explicit FreeSpaceFloor(const std::string &dir) : m_dir(dir), m_lowest(freeNow())
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                const int64_t f = freeNow();
                if (f < m_lowest)
                    m_lowest = f;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~FreeSpaceFloor() { stop(); }
    int64_t stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return std::min<int64_t>(m_lowest, freeNow());
    }
    int64_t freeNow() const
    {
        struct statvfs s {};
        return ::statvfs(m_dir.c_str(), &s) == 0 ? int64_t(s.f_bavail) * int64_t(s.f_frsize) : -1;
    }

private:
    std::string m_dir;
    std::atomic<int64_t> m_lowest;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace

// A completion takes what it adds to the disk from the budget of the file's volume (the disk
// check's, registered for the folder, or one with the reserve it is given): a file much larger
// than the room above the reserve is completed without the disk going under the reserve (into
// the room its writer reserved for its boxes, or into the room above the reserve); with no room
// for its boxes it is left as it was, and completed once room is made.
TEST(RecordFileSmallDisk, Mp4CompletionTakesFromTheBudgetAndNeverGoesUnderTheReserve)
{
    constexpr int64_t MiB = int64_t(1) << 20, kReserve = 6 * MiB;
    const struct
    {
        const char *name;
        bool copied;          // a copy of the killed file: no room its writer reserved is kept
        int64_t room;         // free above the reserve when the completion begins
        bool registered;      // the disk check's budget, or one made of the reserve given
        int expected;
    } cases[] = {
        {"killed on the disk, a MiB above the reserve", false, MiB, true, 0},
        {"killed on the disk, at the reserve", false, 0, false, 0},
        {"copied, a MiB above the reserve", true, MiB, false, 0},
        {"copied, at the reserve", true, 0, true, -5},
        {"copied, at the reserve, the budget made of the reserve given", true, 0, false, -5},
    };
    const auto all = longRecording(200, 100);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bvtest::SmallDisk disk(32 * 1024);
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.reason().toStdString();
        const std::string dir = disk.path().toStdString() + "/rec";
        ASSERT_EQ(0, ::mkdir(dir.c_str(), 0700));
        const std::string path = dir + "/big.mp4";
        if (c.copied) {
            const std::string killed = tempDir() + "/big.mp4";
            ASSERT_TRUE(faultWriteAndKill(killed, all, all.size(), false));
            ASSERT_TRUE(QFile::copy(QString::fromStdString(killed), QString::fromStdString(path)));
            ASSERT_TRUE(QFile::copy(QString::fromStdString(killed + ".rix"), QString::fromStdString(path + ".rix")));
        } else {
            ASSERT_TRUE(faultWriteAndKill(path, all, all.size(), false));
        }
        const int64_t size = QFileInfo(QString::fromStdString(path)).size();
        ASSERT_GT(size, 3 * (c.room + CDiskBudget::kSlackBytes)) << "the file is not larger than the room";
        const size_t frames = videoFramesRead(path);
        const QString filler = disk.path() + "/filler";
        {
            const int64_t fill = disk.freeBytes() - kReserve - CDiskBudget::kSlackBytes - c.room;
            ASSERT_GT(fill, 0);
            QFile f(filler);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(QByteArray(int(fill), 'f')), fill);
        }
        std::shared_ptr<CDiskBudget> budget;
        if (c.registered) {
            budget = std::make_shared<CDiskBudget>();
            budget->SetVolume(dir, kReserve);
            CDiskBudget::Register(budget);
        }
        const QByteArray before = faultFileBytes(path);
        FreeSpaceFloor floor(dir);
        const int rc = CompleteUnfinishedRecordFile(path.c_str(), c.registered ? -1 : kReserve);
        EXPECT_GE(floor.stop(), kReserve) << "under the reserve";
        EXPECT_EQ(rc, c.expected);
        if (rc == -5) {
            EXPECT_TRUE(faultFileBytes(path) == before) << "written without room";
            EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path + ".rix")));
            ASSERT_TRUE(QFile::remove(filler));
            if (budget)
                budget->Measure();
            EXPECT_EQ(CompleteUnfinishedRecordFile(path.c_str(), c.registered ? -1 : kReserve), 0);
        }
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path + ".rix")));
        EXPECT_EQ(videoFramesRead(path), frames);
        EXPECT_EQ(bvtest::probeVideoFrames(QString::fromStdString(path)), int(frames));
        if (budget)
            CDiskBudget::Unregister(budget.get());
    }
}

// An AVI its writer never closed gets its index appended by the start-up completion or by the
// first read of it, each taking what it appends from the budget of its folder first: at the
// reserve neither writes (the read indexes it in memory) and free space stays above the
// reserve; once room is made the completion appends the index and other players read it.
TEST(RecordFileSmallDisk, AviIndexAppendedOnlyWithRoomInTheBudget)
{
    constexpr int64_t kReserve = int64_t(2) << 20;
    for (const bool registered : {true, false}) {
        SCOPED_TRACE(registered ? "the disk check's budget" : "a budget of the reserve given");
        bvtest::SmallDisk disk(16 * 1024);
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.reason().toStdString();
        const std::string dir = disk.path().toStdString() + "/rec";
        ASSERT_EQ(0, ::mkdir(dir.c_str(), 0700));
        const std::string path = dir + "/killed.avi";
        const auto all = longRecording(20, 100);
        ASSERT_TRUE(faultWriteAndKill(path, all, all.size(), false));
        ASSERT_TRUE(AVI_needs_repair(path.c_str()));
        const QString filler = disk.path() + "/filler";
        {
            const int64_t fill = disk.freeBytes() - kReserve - CDiskBudget::kSlackBytes;
            QFile f(filler);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(QByteArray(int(fill), 'f')), fill);
        }
        std::shared_ptr<CDiskBudget> budget;
        if (registered) {
            budget = std::make_shared<CDiskBudget>();
            budget->SetVolume(dir, kReserve);
            CDiskBudget::Register(budget);
        }
        const QByteArray before = faultFileBytes(path);
        FreeSpaceFloor floor(dir);
        EXPECT_EQ(CompleteUnfinishedRecordFile(path.c_str(), registered ? -1 : kReserve), -5);
        size_t frames = 0;
        if (registered) {
            frames = videoFramesRead(path);  // the read's own repair is refused: indexed in memory
            EXPECT_GT(frames, 100u);
        }
        EXPECT_GE(floor.stop(), kReserve) << "under the reserve";
        EXPECT_TRUE(faultFileBytes(path) == before) << "written without room";
        ASSERT_TRUE(QFile::remove(filler));
        if (budget)
            budget->Measure();
        EXPECT_EQ(CompleteUnfinishedRecordFile(path.c_str(), registered ? -1 : kReserve), 0);
        EXPECT_FALSE(AVI_needs_repair(path.c_str()));
        if (registered) {
            EXPECT_EQ(videoFramesRead(path), frames);
        }
        EXPECT_GT(bvtest::probeVideoFrames(QString::fromStdString(path)), 100);
        if (budget)
            CDiskBudget::Unregister(budget.get());
    }
}
