#pragma once
// Buffered file that all of the MP4 code writes and reads through.
#include <cstdint>
#include <cstdio>
#include <vector>

class mp4file
{
public:
    mp4file();
    mp4file(const char *path, bool readMode);
    ~mp4file();
    mp4file(const mp4file &) = delete;
    mp4file &operator=(const mp4file &) = delete;

    int open(const char *path, bool read);
    // Opens an existing file for completing it: positioned at its end, locked like a writer's
    // file. -4 when a writer holds it.
    int open_update(const char *path);
    int write(const void *bytes, int length);
    int read(void *buffer, int length);
    int64_t ftell();
    int fseek(int64_t offset, int origin);
    int64_t size();
    void flush();
    // 0, or -1 when written data could not be stored (a full disk must not look like success).
    int close();
    bool is_open() const { return m_stream != nullptr; }
    // Reading: the file's length when it was opened (bounds every count read from it).
    int64_t read_length() const { return m_readLength; }
    bool failed() const { return m_failed; }

    bool read_mode = false;

private:
    void drain();
    // fwrite of a writer's bytes; what went in.
    size_t put(const void *bytes, size_t n);

    FILE *m_stream = nullptr;
    // A writer's stream position, kept here (-1: unknown, ask the stream): the stream would ask
    // the system for it at every ftell, and the muxer asks at every sample.
    int64_t m_streamPos = -1;
    std::vector<uint8_t> m_buf;
    size_t m_used = 0;
    bool m_failed = false;
    int64_t m_readLength = 0;
};
