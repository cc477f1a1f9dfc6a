// bv-testmedia <folder>: writes the clips the play and record-file tests read (see TestMedia.h).
#include "ClipReader.h"
#include "TestMedia.h"

#include <cstdio>
#include <string>

namespace {

struct ClipCase
{
    const char *codec;
    int w, h, fps, frames;
    const char *pattern;
};

// The clips the tests ask for; a missing one only makes a test slower.
const ClipCase kClips[] = {
    {"h264", 320, 240, 25, 30, "testsrc"},      {"h264", 320, 240, 25, 25, "testsrc"},
    {"h264", 320, 240, 25, 10, "smptebars"},    {"h264", 320, 240, 25, 5, "smptebars"},
    {"h264", 330, 240, 25, 5, "smptebars"},     {"mjpeg", 320, 240, 25, 30, "testsrc"},
    {"mjpeg422", 320, 240, 25, 30, "testsrc"},  {"h264", 320, 240, 25, 60, "testsrc"},
    {"hevc", 320, 240, 25, 60, "testsrc"},      {"mjpeg", 320, 240, 25, 60, "testsrc"},
};

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bv-testmedia <folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (const ClipCase &s : kClips) {
        const std::string path = dir + "/" + bvtest::clipName(s.codec, s.w, s.h, s.fps, s.frames, s.pattern);
        std::string err;
        if (!bvclip::makeClip(path, s.codec, s.w, s.h, s.fps, s.frames, &err, s.pattern)) {
            std::fprintf(stderr, "bv-testmedia: %s: %s\n", path.c_str(), err.c_str());
            return 1;
        }
    }
    return 0;
}
