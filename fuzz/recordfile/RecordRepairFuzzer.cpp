// Completing recordings whose writer stopped before closing them, over arbitrary bytes. Byte 0
// picks the file (bit 0):
//   0  the rest is an AVI: repaired when its head says the index was never written, then read;
//   1  bytes 1-4 (little-endian) give the length of an MP4 that follows, the bytes after it are
//      its recovery index ".rix": the file is completed from the index, then read.
#include "Common/RecordFile/AviFile.h"
#include "Common/RecordFile/RecordFrameHead.h"
#include "Common/RecordFile/mp4/src/mp4_demuxer.h"
#include "Common/RecordFile/mp4/src/mp4_muxer.h"
#include "RecordFileFuzzInput.h"

#include <cstdio>
#include <vector>

namespace {

std::vector<uint8_t> &frameBuffer()
{
    static std::vector<uint8_t> frame(bvrec::kFrameBufCapacity);
    return frame;
}

void repairAvi(const uint8_t *data, size_t size)
{
    const std::string path = bvfuzz::writeInput(data, size, "avi");
    if (path.empty() || !AVI_needs_repair(path.c_str()) || AVI_repair(path.c_str()) != 0)
        return;
    if (avi_file_t *avi = AVI_open_input_file(path.c_str(), 1)) {
        std::vector<uint8_t> &frame = frameBuffer();
        int64_t len = 0;
        AVI_set_video_position(avi, 0, &len);
        for (int i = 0; i < 64 && AVI_read_frame(avi, frame.data(), int64_t(frame.size())) > 0; ++i) {
        }
        AVI_close(avi);
    }
}

void recoverMp4(const uint8_t *data, size_t size)
{
    if (size < 4)
        return;
    const size_t n = size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16 | size_t(data[3]) << 24;
    data += 4;
    size -= 4;
    if (n > size)
        return;
    const std::string path = bvfuzz::writeInput(data, n, "mp4");
    if (path.empty())
        return;
    const std::string rix = mp4_muxer::recovery_path(path.c_str());
    if (FILE *f = std::fopen(rix.c_str(), "wb")) {
        if (size > n)
            std::fwrite(data + n, 1, size - n, f);
        std::fclose(f);
    }
    const int rc = mp4_muxer::recover(path.c_str());
    std::remove(rix.c_str());
    if (rc != 0)
        return;
    mp4_demuxer demuxer;
    if (demuxer.open(path.c_str()) != 0)
        return;
    std::vector<uint8_t> &frame = frameBuffer();
    for (int i = 0; i < 4096; ++i) {
        int len = int(frame.size());
        if (demuxer.ReadFrame(frame.data(), len) != 0)
            break;
    }
    demuxer.close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] & 1)
        recoverMp4(data + 1, size - 1);
    else
        repairAvi(data + 1, size - 1);
    return 0;
}
