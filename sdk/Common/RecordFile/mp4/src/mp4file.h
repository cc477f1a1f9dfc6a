#pragma once
// Buffered file that all of the MP4 code writes and reads through.
#include <cstdint>
#include <cstdio>
#include <sys/uio.h>
#include <vector>

class mp4file
{
public:
    // Bytes kept in memory over (or behind) the file's own: a completion that was not written.
    struct Patch
    {
        int64_t at = 0;
        std::vector<uint8_t> bytes;
    };

    mp4file();
    mp4file(const char *path, bool readMode);
    ~mp4file();
    mp4file(const mp4file &) = delete;
    mp4file &operator=(const mp4file &) = delete;

    int open(const char *path, bool read);
    // Opens an existing file for completing it: positioned at its end, locked like a writer's
    // file. -4 when a writer holds it.
    int open_update(const char *path);
    // Opens an existing file for completing it in memory only: the file is opened for reading,
    // positioned at its end, and every write becomes a patch; the file is never written.
    int open_in_memory(const char *path);
    // The patches written in memory (the file keeps reading through none after this).
    std::vector<Patch> take_patches();
    // Reading: the file's bytes with these patches laid over them, its length grown to cover them.
    void set_patches(std::vector<Patch> patches);
    int write(const void *bytes, int length);
    // The pieces in order, behind whatever the write buffer holds, in one call where the system
    // takes them so; a failure marks the file failed as write does.
    void write_gathered(const struct iovec *pieces, int count);
    // Borrowing (a batched recording's frame data): write_borrowed holds the bytes where they
    // lie instead of copying them, and they go to the system with the buffer's bytes around them
    // at the next drain (flush, seek, close or a full buffer); the caller keeps them unchanged
    // until then. Not borrowing: a plain write.
    void set_borrowing(bool on) { m_borrowing = on; }
    bool borrowing() const { return m_borrowing; }
    void write_borrowed(const void *bytes, size_t n);
    int read(void *buffer, int length);
    int64_t ftell();
    int fseek(int64_t offset, int origin);
    int64_t size();
    void flush();
    // 0, or -1 when written data could not be stored (a full disk must not look like success).
    int close();
    bool is_open() const { return m_stream != nullptr; }
    // The system's descriptor of the open file, or -1.
    int descriptor() const { return m_stream ? fileno(m_stream) : -1; }
    // Reading: the file's length when it was opened (bounds every count read from it).
    int64_t read_length() const { return m_readLength; }
    bool failed() const { return m_failed; }
    // The write buffer's size: none before the first write and none after the close.
    size_t buffer_bytes() const { return m_bufSize; }

    bool read_mode = false;

private:
    void drain();
    // The held pieces and the buffer's bytes between and behind them, in one gathered write.
    void drainHeld();
    // fwrite of a writer's bytes; what went in.
    size_t put(const void *bytes, size_t n);

    bool patched() const { return m_inMemory || !m_patches.empty(); }
    int64_t virtualLength() const;
    int readPatched(void *buffer, int length);
    int writePatch(const void *bytes, int length);

    FILE *m_stream = nullptr;
    // Completion in memory: writes go to m_patches; reads and positions are m_pos over the
    // file's m_diskLength bytes and the patches.
    bool m_inMemory = false;
    std::vector<Patch> m_patches;
    int64_t m_pos = 0;
    int64_t m_diskLength = 0;
    // A writer's stream position, kept here (-1: unknown, ask the stream): the stream would ask
    // the system for it at every ftell, and the muxer asks at every sample.
    int64_t m_streamPos = -1;
    // The write buffer: made at the first write and returned to the system at the close, as
    // its own mapping. A recorder opens a file per channel every few seconds on its own thread;
    // from the heap, each round of such blocks stayed in the threads' arenas and the process
    // grew with every round of new files.
    void releaseBuffer();
    uint8_t *m_buf = nullptr;
    size_t m_bufSize = 0;
    size_t m_used = 0;
    bool m_failed = false;
    int64_t m_readLength = 0;
    // Borrowed bytes, and the buffer's bytes before each, in file order.
    struct Held
    {
        const uint8_t *data;  // null: the buffer from `off`
        size_t off;
        size_t len;
    };
    bool m_borrowing = false;
    std::vector<Held> m_held;
    size_t m_heldMark = 0;   // the buffer's bytes up to here are in m_held
    size_t m_heldBytes = 0;  // borrowed bytes held
};
