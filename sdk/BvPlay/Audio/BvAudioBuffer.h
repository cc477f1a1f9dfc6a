#pragma once
// A growable byte buffer with a read and a write index: decoded or captured PCM waiting to be
// played or encoded. Room is made by moving the unread bytes to the front before growing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class BvAudioBuffer
{
public:
    explicit BvAudioBuffer(size_t initial = 2048) : m_bytes(initial) {}

    size_t readable() const { return m_write - m_read; }
    size_t writable() const { return m_bytes.size() - m_write; }
    const uint8_t* readPtr() const { return m_bytes.data() + m_read; }
    uint8_t* writePtr() { return m_bytes.data() + m_write; }

    // At least n writable bytes afterwards.
    void reserve(size_t n)
    {
        if (writable() >= n)
            return;
        if (m_read + writable() >= n) {
            const size_t r = readable();
            std::memmove(m_bytes.data(), m_bytes.data() + m_read, r);
            m_read = 0;
            m_write = r;
            return;
        }
        m_bytes.resize(m_write + n);
    }
    void append(const uint8_t* data, size_t n)
    {
        reserve(n);
        std::memcpy(writePtr(), data, n);
        m_write += n;
    }
    // Marks n bytes after the write index as written (n <= writable()).
    void wrote(size_t n) { m_write += n <= writable() ? n : writable(); }
    // Consumes n bytes (n <= readable()).
    void consume(size_t n)
    {
        m_read += n <= readable() ? n : readable();
        if (m_read == m_write)
            m_read = m_write = 0;
    }
    void clear() { m_read = m_write = 0; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_read = 0;
    size_t m_write = 0;
};
