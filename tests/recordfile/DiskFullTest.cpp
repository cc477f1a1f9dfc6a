// A full disk is reported, not taken for success: the writer runs in a child process whose
// file size is limited (RLIMIT_FSIZE), and what was written before stays readable where the
// format allows it; MP4 recordings that fill a small file system close as readable files.
#include "RecordFileTestSupport.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <memory>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rectest;

namespace {

// 0: a write or the close reported the failure; 1: everything claimed success; 2: set-up.
int writeUnderLimit(const std::string &path, const std::vector<Record> &frames, rlim_t limit, bool batched = false)
{
    const int rc = writeInChildUnderFileLimit(path, limit, [&frames](CBaseRecordFile &file) {
        bool failed = false;
        for (int round = 0; round < 20 && !failed; ++round) {
            for (const Record &r : frames) {
                Record copy = retimed(r, timeOf(r) + uint64_t(round) * 2400000);
                int size = int(copy.size());
                if (write_standard_frame(&file, copy.data(), size) < 0) {
                    failed = true;  // stop cleanly at the first failure
                    break;
                }
            }
        }
        if (file.Close() != 0)
            failed = true;
        return failed ? 0 : 1;
    }, batched);
    return rc < 0 ? 3 : rc;
}

}  // namespace

class DiskFull : public ::testing::TestWithParam<std::string>
{
};

TEST_P(DiskFull, WriteFailureIsReported)
{
    const Clip &clip = videoClip("h264");
    const auto all = interleave(clip.frames, alawFrames(120, true, timeOf(clip.frames.front())));
    const std::string path = tempDir() + "/full." + GetParam();
    EXPECT_EQ(0, writeUnderLimit(path, all, 300 * 1024));
    if (GetParam() != "mp4") {
        // The frames written before the disk filled up are still there.
        auto file = CreateRecordFileByName(path.c_str());
        ASSERT_EQ(0, file->Open(path.c_str(), true, nullptr, true, nullptr));
        EXPECT_GT(readAll(*file).size(), 10u);
    }
    // Batched (a download's writer), the failure may come on a later frame or at the close, but
    // it comes: inside the first batch, and past it.
    std::vector<Record> longer;
    uint64_t bytes = 0;
    for (uint64_t round = 0; bytes < (uint64_t(3) << 20); ++round)
        for (const Record &r : all) {
            longer.push_back(retimed(r, timeOf(r) + round * 2400000));
            bytes += r.size();
        }
    for (const rlim_t limit : {rlim_t(300 * 1024), rlim_t(1536 * 1024)})
        EXPECT_EQ(0, writeUnderLimit(tempDir() + "/full-batched." + GetParam(), longer, limit, true)) << limit;
}

TEST_P(DiskFull, RoomEnoughIsSuccess)
{
    const Clip &clip = videoClip("h264");
    const std::string path = tempDir() + "/room." + GetParam();
    EXPECT_EQ(1, writeUnderLimit(path, clip.frames, 512 * 1024 * 1024));
}

INSTANTIATE_TEST_SUITE_P(Formats, DiskFull, ::testing::Values("bf", "avi", "mp4"));

// Four MP4 recordings fill a small file system of their own together, one writer as a recorder
// writes (batched) and one frame by frame: each ends on the first refused frame and closes as a
// whole file that our reader and ffprobe read with every video frame it acknowledged, without a
// recovery index left beside it.
TEST(RecordFileSmallDisk, Mp4RecordingsThatFillTheDiskCloseReadable)
{
    const Clip &clip = videoClip("h264");
    const auto group = interleave(clip.frames, alawFrames(120, true, timeOf(clip.frames.front())));
    for (const bool batched : {true, false}) {
        bvtest::SmallDisk disk(1536);
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.reason().toStdString();
        struct Writer
        {
            std::string path;
            std::unique_ptr<CBaseRecordFile> file;
            size_t videoAcked = 0;
            bool ended = false;
        };
        std::vector<Writer> writers(4);
        for (size_t i = 0; i < writers.size(); ++i) {
            Writer &w = writers[i];
            w.path = disk.path().toStdString() + "/ch" + std::to_string(i) + ".mp4";
            w.file = CreateRecordFileByName(w.path.c_str());
            w.file->SetBatchedWrites(batched);
            ASSERT_EQ(0, w.file->Open(w.path.c_str(), false, nullptr, false, nullptr)) << batched;
        }
        size_t ended = 0;
        for (uint64_t round = 0; ended < writers.size() && round < 400; ++round)
            for (const Record &r : group)
                for (Writer &w : writers) {
                    if (w.ended)
                        continue;
                    Record c = retimed(r, timeOf(r) + round * 2400000);
                    int size = int(c.size());
                    if (write_standard_frame(w.file.get(), c.data(), size) < 0 || w.file->Flush() != 0) {
                        w.ended = true;
                        ++ended;
                    } else if (typeOf(c) != 'A') {
                        ++w.videoAcked;
                    }
                }
        ASSERT_EQ(ended, writers.size()) << "the disk never filled";
        for (Writer &w : writers) {
            const QString path = QString::fromStdString(w.path);
            EXPECT_EQ(0, w.file->Close()) << w.path << " batched " << batched;
            EXPECT_FALSE(QFileInfo::exists(path + ".rix")) << w.path;
            auto r = CreateRecordFileByName(w.path.c_str());
            ASSERT_EQ(0, r->Open(w.path.c_str(), true, nullptr, true, nullptr)) << w.path;
            size_t video = 0;
            for (const Record &f : readAll(*r))
                video += typeOf(f) != 'A';
            EXPECT_EQ(video, w.videoAcked) << w.path << " batched " << batched;
            EXPECT_EQ(bvtest::probeVideoFrames(path), int(w.videoAcked)) << w.path;
        }
        // The room the closing boxes did not use was given back.
        EXPECT_GT(disk.freeBytes(), 0);
    }
}

// A writer killed the moment the disk refused it: the file is read whole in memory from its
// recovery index while the disk is full, and its completion, in place in the room the writer kept
// for its boxes, needs no more of the full disk: a whole file with every acknowledged video frame.
TEST(RecordFileSmallDisk, Mp4KilledAtTheFullDiskIsCompletedInTheRoomItsWriterKept)
{
    const Clip &clip = videoClip("h264");
    const auto group = interleave(clip.frames, alawFrames(120, true, timeOf(clip.frames.front())));
    for (const bool batched : {true, false}) {
        bvtest::SmallDisk disk(768);
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.reason().toStdString();
        const QString filler = disk.path() + "/filler";
        {
            QFile f(filler);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(QByteArray(256 << 10, 'f')), 256 << 10);
        }
        const std::string path = disk.path().toStdString() + "/killed.mp4";
        const std::string countFile = tempDir() + "/acked";
        const pid_t pid = fork();
        if (pid == 0) {
            auto file = CreateRecordFileByName(path.c_str());
            file->SetBatchedWrites(batched);
            if (file->Open(path.c_str(), false, nullptr, false, nullptr) != 0)
                _exit(2);
            size_t acked = 0;
            for (uint64_t round = 0; round < 400; ++round)
                for (const Record &r : group) {
                    Record c = retimed(r, timeOf(r) + round * 2400000);
                    int size = int(c.size());
                    if (write_standard_frame(file.get(), c.data(), size) < 0 || file->Flush() != 0) {
                        FILE *out = std::fopen(countFile.c_str(), "w");
                        std::fprintf(out, "%zu", acked);
                        std::fclose(out);
                        raise(SIGKILL);
                    }
                    acked += typeOf(c) != 'A';
                }
            _exit(3);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        size_t acked = 0;
        {
            FILE *in = std::fopen(countFile.c_str(), "r");
            ASSERT_TRUE(in);
            ASSERT_EQ(std::fscanf(in, "%zu", &acked), 1);
            std::fclose(in);
        }
        const auto videoRead = [&path] {
            auto r = CreateRecordFileByName(path.c_str());
            size_t n = 0;
            if (r->Open(path.c_str(), true, nullptr, true, nullptr) == 0)
                for (const Record &f : readAll(*r))
                    n += typeOf(f) != 'A';
            return n;
        };
        EXPECT_EQ(videoRead(), acked) << "batched " << batched;
        // The boxes go into the room its writer kept for them: completed on the full disk.
        EXPECT_EQ(CompleteUnfinishedRecordFile(path.c_str()), 0) << "not completed in the room its writer kept";
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path + ".rix")));
        EXPECT_EQ(videoRead(), acked);
        EXPECT_EQ(bvtest::probeVideoFrames(QString::fromStdString(path)), int(acked));
    }
}
