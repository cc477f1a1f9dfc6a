#pragma once
// The record-file readers take a path: each fuzz input is written to one temporary file of the
// process (same name every time, so nothing piles up), with the extension that picks the reader.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace bvfuzz {

inline std::string writeInput(const uint8_t *data, size_t size, const char *ext)
{
    static const std::string path = [ext] {
        const char *dir = getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/bv-fuzz-recordfile-" + std::to_string(getpid()) + "." + ext;
    }();
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return std::string();
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

}  // namespace bvfuzz
