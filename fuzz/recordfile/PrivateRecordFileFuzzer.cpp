// Arbitrary bytes as a private-format record file (or a bare frame stream): opened, read to the
// end, sought by time and by key-frame index.
#include "Common/RecordFile/PrivateRecordFile.h"
#include "Common/RecordFile/RecordFrameHead.h"
#include "RecordFileFuzzInput.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = bvfuzz::writeInput(data, size, "bf");
    if (path.empty())
        return 0;
    static std::vector<uint8_t> frame(bvrec::kFrameBufCapacity);
    CBvPrivateRecordFile file;
    if (file.Open(path.c_str(), true, nullptr, false, nullptr) != 0)
        return 0;
    unsigned long long first = 0, last = 0;
    file.GetTimeRange(first, last);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 4096; ++i) {
            int n = int(frame.size());
            if (file.ReadFrame(frame.data(), n) != 0)
                break;
        }
        file.SeekByTime(pass ? last : (first + last) / 2);
    }
    file.SeekByKeyFrameIndex(file.GetKeyFrameCount() / 2);
    int n = int(frame.size());
    file.ReadFrame(frame.data(), n);
    file.Close();
    return 0;
}
