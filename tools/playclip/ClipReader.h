#pragma once
// Reads a clip file (raw H.264/H.265/MJPEG or any container libavformat knows)
// and hands out its video packets as frame records, as a device would send them.
// Used by the playclip tool, the play tests and the play benchmark.
#include "Common/BvFrame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bvclip {

struct ClipFrame
{
    std::vector<uint8_t> record;  // 40-byte head + payload
    const __BV_FRAME_S__* head() const { return reinterpret_cast<const __BV_FRAME_S__*>(record.data()); }
    int size() const { return static_cast<int>(record.size()); }
};

// Every video frame of the file as records (codec 2 H.264, 8 H.265, 4 MJPEG),
// frame numbers from 1, pacing stamps from the packets' times. Empty on failure.
std::vector<ClipFrame> readClip(const std::string& path, std::string* error = nullptr);

// Makes a test clip with the ffmpeg command line from a lavfi pattern
// ("testsrc", "smptebars", ...). codec: "h264", "h264_10bit", "hevc", "mjpeg" (4:2:0) or
// "mjpeg422".
bool makeClip(const std::string& path, const std::string& codec, int width, int height, int fps,
              int frames, std::string* error = nullptr, const std::string& pattern = "testsrc");

// The record with every four-byte start code of its payload made a three-byte one (its length
// set again), as many devices send them.
std::vector<uint8_t> withThreeByteStartCodes(const std::vector<uint8_t>& record);

}  // namespace bvclip
