#include "RecordFile/mp4/src/mp4file.h"

#include <cerrno>
#include <cstring>

namespace {
constexpr size_t kWriteBuffer = 0x80000;
}

mp4file::mp4file() { m_buf.resize(kWriteBuffer); }

mp4file::mp4file(const char *path, bool readMode) : read_mode(readMode)
{
    m_buf.resize(kWriteBuffer);
    open(path, readMode);
}

mp4file::~mp4file() { close(); }

int mp4file::open(const char *path, bool read)
{
    if (!path)
        return -1;
    close();
    m_failed = false;
    m_stream = std::fopen(path, read ? "rb" : "wb");
    if (m_stream)
        return 0;
    if (errno == ENOENT)
        return -2;
    if (errno == EACCES || errno == EPERM)
        return -3;
    return -1;
}

void mp4file::drain()
{
    if (m_used && m_stream) {
        if (std::fwrite(m_buf.data(), 1, m_used, m_stream) != m_used)
            m_failed = true;
    }
    m_used = 0;
}

int mp4file::write(const void *bytes, int length)
{
    if (!m_stream)
        return -2;
    if (length <= 0)
        return 0;
    const size_t n = size_t(length);
    if (n < m_buf.size() - m_used) {
        std::memcpy(m_buf.data() + m_used, bytes, n);
        m_used += n;
        return length;
    }
    drain();
    if (n < m_buf.size()) {
        std::memcpy(m_buf.data(), bytes, n);
        m_used = n;
        return length;
    }
    const size_t put = std::fwrite(bytes, 1, n, m_stream);
    if (put != n)
        m_failed = true;
    return int(put);
}

int mp4file::read(void *buffer, int length)
{
    if (!m_stream)
        return -2;
    if (length <= 0)
        return 1;
    return std::fread(buffer, size_t(length), 1, m_stream) == 1 ? 1 : 0;
}

int64_t mp4file::ftell()
{
    if (!m_stream)
        return -2;
    return int64_t(ftello(m_stream)) + int64_t(m_used);
}

int mp4file::fseek(int64_t offset, int origin)
{
    if (!m_stream)
        return -2;
    drain();
    return fseeko(m_stream, off_t(offset), origin) == 0 ? 0 : -1;
}

int64_t mp4file::size()
{
    if (!m_stream)
        return -2;
    fseek(0, SEEK_END);
    const int64_t s = ftell();
    fseek(0, SEEK_SET);
    return s;
}

void mp4file::flush()
{
    if (!m_stream)
        return;
    drain();
    if (std::fflush(m_stream) != 0)
        m_failed = true;
}

int mp4file::close()
{
    if (!m_stream)
        return m_failed ? -1 : 0;
    const bool writing = !read_mode;
    flush();
    if (std::fclose(m_stream) != 0)
        m_failed = true;
    m_stream = nullptr;
    return (writing && m_failed) ? -1 : 0;
}
