// A full disk is reported, not taken for success: the writer runs in a child process whose
// file size is limited (RLIMIT_FSIZE), and what was written before stays readable where the
// format allows it.
#include "RecordFileTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rectest;

namespace {

// 0: a write or the close reported the failure; 1: everything claimed success; 2: set-up.
int writeUnderLimit(const std::string &path, const std::vector<Record> &frames, rlim_t limit)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl {limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
            _exit(2);
        auto file = CreateRecordFileByName(path.c_str());
        if (!file || file->Open(path.c_str(), false, nullptr, false, nullptr) != 0)
            _exit(2);
        bool failed = false;
        for (int round = 0; round < 20 && !failed; ++round) {
            for (const Record &r : frames) {
                Record copy = r;
                const uint64_t t = timeOf(r) + uint64_t(round) * 2400000;
                for (int i = 0; i < 8; ++i)
                    copy[16 + i] = uint8_t(t >> (8 * i));
                int size = int(copy.size());
                if (write_standard_frame(file.get(), copy.data(), size) < 0) {
                    failed = true;  // stop cleanly at the first failure
                    break;
                }
            }
        }
        if (file->Close() != 0)
            failed = true;
        _exit(failed ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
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
}

TEST_P(DiskFull, RoomEnoughIsSuccess)
{
    const Clip &clip = videoClip("h264");
    const std::string path = tempDir() + "/room." + GetParam();
    EXPECT_EQ(1, writeUnderLimit(path, clip.frames, 512 * 1024 * 1024));
}

INSTANTIATE_TEST_SUITE_P(Formats, DiskFull, ::testing::Values("bf", "avi", "mp4"));
