// Arbitrary bytes as an AVI record file: opened for reading (one never closed is completed
// first, so the repair is fuzzed too), read to the end,
// sought by time; then the index readers that other programs use.
#include "Common/RecordFile/AVIRecordFile.h"
#include "Common/RecordFile/AviFile.h"
#include "Common/RecordFile/RecordFrameHead.h"
#include "RecordFileFuzzInput.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = bvfuzz::writeInput(data, size, "avi");
    if (path.empty())
        return 0;
    static std::vector<uint8_t> frame(bvrec::kFrameBufCapacity);
    {
        CBvAVIRecordFile file;
        if (file.Open(path.c_str(), true, nullptr, false, nullptr) == 0) {
            unsigned long long first = 0, last = 0;
            file.GetTimeRange(first, last);
            for (int pass = 0; pass < 2; ++pass) {
                for (int i = 0; i < 4096; ++i) {
                    int n = int(frame.size());
                    if (file.ReadFrame(frame.data(), n) != 0 && i > 16)
                        break;
                }
                file.SeekByTime(pass ? last : (first + last) / 2);
            }
            file.Close();
        }
    }
    if (avi_file_t *avi = AVI_open_input_file(path.c_str(), 1)) {
        int64_t len = 0;
        AVI_set_video_position(avi, 0, &len);
        for (int i = 0; i < 64 && AVI_read_frame(avi, frame.data(), int64_t(frame.size())) > 0; ++i) {
        }
        AVI_set_audio_position(avi, 100);
        AVI_read_audio(avi, frame.data(), 4096);
        AVI_close(avi);
    }
    return 0;
}
