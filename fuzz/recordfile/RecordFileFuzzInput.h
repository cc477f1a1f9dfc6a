#pragma once
// The record-file readers take a path: each fuzz input is written to one temporary file of the
// process (same name every time, so nothing piles up), with the extension that picks the reader.
// The file, and the index a repair makes beside it, go when the process ends normally; after a
// crash they stay, with the input that crashed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace bvfuzz {

namespace detail {
// Plain storage, so the exit handler never reads a destroyed object.
inline char g_inputPath[4096];

inline void removeInput()
{
    std::remove(g_inputPath);
    const std::string index = std::string(g_inputPath) + ".rix";
    std::remove(index.c_str());
}
}  // namespace detail

inline std::string writeInput(const uint8_t *data, size_t size, const char *ext)
{
    static const std::string path = [ext] {
        const char *dir = getenv("TMPDIR");
        const std::string p =
            std::string(dir && *dir ? dir : "/tmp") + "/bv-fuzz-recordfile-" + std::to_string(getpid()) + "." + ext;
        if (p.size() < sizeof detail::g_inputPath) {
            p.copy(detail::g_inputPath, p.size());
            std::atexit(detail::removeInput);
        }
        return p;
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
