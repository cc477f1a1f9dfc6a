// Arbitrary bytes as an MP4 file for the demuxer (own files with their private box and
// fragmented files): opened, read to the end, sought by time and by key-frame index. The
// record-file class is not used, so no recovery index beside the input is ever looked at.
#include "Common/RecordFile/RecordFrameHead.h"
#include "Common/RecordFile/mp4/src/mp4_demuxer.h"
#include "RecordFileFuzzInput.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = bvfuzz::writeInput(data, size, "mp4");
    if (path.empty())
        return 0;
    static std::vector<uint8_t> frame(bvrec::kFrameBufCapacity);
    mp4_demuxer demuxer;
    if (demuxer.open(path.c_str()) != 0)
        return 0;
    uint64_t first = 0, last = 0;
    demuxer.GetTimeRange(first, last);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 4096; ++i) {
            int n = int(frame.size());
            if (demuxer.ReadFrame(frame.data(), n) != 0)
                break;
        }
        demuxer.SeekByTime(pass ? last : (first + last) / 2);
    }
    demuxer.SeekByKeyFrameIndex(demuxer.GetKeyFrameCount() / 2);
    int n = int(frame.size());
    demuxer.ReadFrame(frame.data(), n);
    demuxer.close();
    return 0;
}
