// An unfinished MP4 and its recovery index, completed in memory and read through the patches:
// the input's first four bytes (little-endian) give the length of the MP4 part, the rest is the
// index. The in-memory completion never writes; the file is only read.
#include "Common/RecordFile/RecordFrameHead.h"
#include "Common/RecordFile/mp4/src/mp4_demuxer.h"
#include "Common/RecordFile/mp4/src/mp4_muxer.h"
#include "RecordFileFuzzInput.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    size_t fileLen = size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16 | size_t(data[3]) << 24;
    if (fileLen > size - 4)
        fileLen = size - 4;
    const std::string path = bvfuzz::writeInput(data + 4, fileLen, "mp4");
    if (path.empty())
        return 0;
    const std::string rix = mp4_muxer::recovery_path(path.c_str());
    FILE *f = std::fopen(rix.c_str(), "wb");
    if (!f)
        return 0;
    if (size - 4 - fileLen)
        std::fwrite(data + 4 + fileLen, 1, size - 4 - fileLen, f);
    std::fclose(f);
    std::vector<mp4file::Patch> patches;
    if (mp4_muxer::recover_in_memory(path.c_str(), &patches) != 0)
        return 0;
    static std::vector<uint8_t> frame(bvrec::kFrameBufCapacity);
    mp4_demuxer demuxer;
    if (demuxer.open(path.c_str(), std::move(patches)) != 0)
        return 0;
    for (int i = 0; i < 4096; ++i) {
        int n = int(frame.size());
        if (demuxer.ReadFrame(frame.data(), n) != 0)
            break;
    }
    demuxer.SeekByKeyFrameIndex(demuxer.GetKeyFrameCount() / 2);
    int n = int(frame.size());
    demuxer.ReadFrame(frame.data(), n);
    demuxer.close();
    return 0;
}
