/*
 * Hands tests the frames of a clip described by codec, size, rate, length and pattern, preparing
 * each description once per process. Callers get a reference into a static map, whose entries stay
 * in place when others are added.
 */
#pragma once
// Test clips: made at build time (common/TestMedia.h), or else once per test process by the
// ffmpeg command line in a temporary folder.
#include "ClipReader.h"
#include "common/TestMedia.h"

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

namespace playtest {

inline const std::vector<bvclip::ClipFrame>& clip(const std::string& codec, int w = 320, int h = 240,
                                                  int fps = 25, int frames = 30,
                                                  const std::string& pattern = "testsrc")
{
    static QTemporaryDir dir;
    static std::map<std::string, std::vector<bvclip::ClipFrame>> cache;
    // The defaults with h264 give h264_320x240_25_30_testsrc.
    const std::string key = codec + "_" + std::to_string(w) + "x" + std::to_string(h) + "_" +
                            std::to_string(fps) + "_" + std::to_string(frames) + "_" + pattern;
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    std::string err;
    std::vector<bvclip::ClipFrame> frames_;
    const std::string made = bvtest::prebuiltMedia(bvtest::clipName(codec, w, h, fps, frames, pattern));
    const std::string path = made.empty() ? dir.path().toStdString() + "/" + key + ".bin" : made;
    // If making the clip fails, the list stays empty and is cached that way: later calls do not
    // try again, so callers check the size.
    if (!made.empty() || bvclip::makeClip(path, codec, w, h, fps, frames, &err, pattern))
        frames_ = bvclip::readClip(path, &err);
    return cache.emplace(key, std::move(frames_)).first->second;
}

}  // namespace playtest
