#pragma once
// Test clips are made once at build time (bv-testmedia, into <build>/tests/media) rather than by
// every test process. A test asks for a clip by its parameters; a clip nobody listed in
// MakeTestMedia.cpp is not there and the caller makes it itself.
#include "BuildPaths.h"
#include <string>
#include <sys/stat.h>

namespace bvtest {

// "<codec>_<w>x<h>_<fps>_<frames>_<pattern>.bin": the elementary stream ffmpeg wrote.
inline std::string clipName(const std::string &codec, int w, int h, int fps, int frames,
                            const std::string &pattern)
{
    return codec + "_" + std::to_string(w) + "x" + std::to_string(h) + "_" + std::to_string(fps) + "_" +
           std::to_string(frames) + "_" + pattern + ".bin";
}

// The path of a file made at build time, or "" when there is none.
inline std::string prebuiltMedia(const std::string &name)
{
    const std::string path = std::string(BV_TEST_MEDIA_DIR) + "/" + name;
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0 ? path : std::string();
}

}  // namespace bvtest
