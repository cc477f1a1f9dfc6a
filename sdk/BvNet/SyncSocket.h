#pragma once
// Blocking socket primitives of the private protocol (TCP, and UDP for one stream
// variant). Users set their time-outs before connecting.
#include <netdb.h>
#include <sys/uio.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace bvnet {

class SyncSocket
{
public:
    SyncSocket() = default;
    virtual ~SyncSocket();
    SyncSocket(const SyncSocket&) = delete;
    SyncSocket& operator=(const SyncSocket&) = delete;

    // Resolves host and port and opens a socket of the first result's family.
    bool Socket(const std::string& host, uint16_t port, const std::string& peerText, bool stream);
    bool Connect(int timeoutMs);
    // Takes a connected socket of another origin (one end of a socket pair: tests, fuzzing).
    bool Adopt(int fd, bool stream);
    bool SetSockOpt(int level, int option, int value);
    bool SetTimeouts(int sendMs, int recvMs);
    bool Send(const void* data, size_t len);
    // The pieces in one gathering send (stream sockets; at most IOV_MAX pieces), so parts that
    // lie apart need no copy into one buffer first. The array is changed as it goes.
    bool SendV(iovec* pieces, int count);
    // `len` bytes of the file `fileFd` from `offset`, taken by the kernel from the file's
    // pages without a copy through this process (stream sockets). False when the socket
    // failed or the file ended or failed first.
    bool SendFile(int fileFd, uint64_t offset, size_t len);
    bool Recv(void* data, size_t len);
    // What has arrived, at most `cap` bytes and at least one (waiting for it): the read-ahead's
    // bytes first, else one receive straight into `data`. The count, or -1 when the peer closed
    // or the socket failed. For a stream receiver that keeps its own buffers.
    long RecvSome(void* data, size_t cap);
    // Receive into `buf` (at most `cap` bytes in all) until `terminator` occurs in what came,
    // or until at least `least` bytes came: the count received, or -1 when the peer closed,
    // the socket failed or the buffer filled first. For short text exchanges on a fresh socket.
    long RecvUntil(char* buf, size_t cap, const char* terminator);
    long RecvAtLeast(char* buf, size_t cap, size_t least);
    // One datagram of at most `cap` bytes; its size, or -1.
    long RecvFrom(void* data, size_t cap);
    // Up to `count` datagrams that have already arrived, in one call: datagram i goes to
    // `buf + i * slot` and its whole size to sizes[i] (more than `slot` when it was cut).
    // The number taken, 0 when none is waiting, -1 when the socket failed or was shut down.
    // With `segments`, segments[i] is the size of the datagrams that the kernel joined into
    // datagram i (receive offload, UDP_GRO), 0 when it is one datagram.
    int RecvDatagramsNow(uint8_t* buf, size_t slot, int count, size_t* sizes, size_t* segments = nullptr);
    // Waits until readable; 1 readable, 0 time-out, -1 error.
    int WaitReadable(int timeoutMs);
    // Reads what has arrived without blocking into the read-ahead, which grows (by what
    // came, never past `limit` bytes held) until a whole message fits: 1 bytes came, 0 none
    // yet (or the read-ahead is full), -1 the peer closed or the socket failed. For a shared
    // receive loop; Recv then takes whole messages from the read-ahead without blocking.
    int FillReadAhead(size_t limit);
    size_t Buffered() const { return m_rlen - m_rpos; }
    const uint8_t* BufferedData() const { return reinterpret_cast<const uint8_t*>(m_rb.get()) + m_rpos; }
    // `len` buffered bytes, used where they lie (valid until the next receive), or null
    // when fewer are buffered.
    uint8_t* TakeBuffered(size_t len);
    int Fd() const { return m_fd.load(); }
    // Shuts the socket down for both directions (breaks a blocked call on another thread).
    void KillSocket();
    void Close();
    bool IsOpen() const { return m_fd.load() >= 0; }
    bool IsStream() const { return m_stream; }
    const std::string& Peer() const { return m_peer; }

protected:
    // "[name]" of the owning wrapper, second text of every log line.
    std::string m_tag = "[empty]";
    bool m_nothingSent = true;
    bool m_nothingReceived = true;

private:
    // The network-error log's line of a failed call (`line` names the call site).
    void FailLine(const char* fun, int line, int fd = -1) const;
    bool RecvDirect(char* p, size_t len);
    // Until `terminator` came or, without one, until `least` bytes came.
    long RecvText(char* buf, size_t cap, std::string_view terminator, size_t least);

    // Read-ahead of stream sockets: a frame's head and body usually come in one
    // system call instead of two. Used by the owning thread only.
    static constexpr size_t kReadAhead = 65536;
    std::unique_ptr<char[]> m_rb;
    size_t m_rcap = 0;
    size_t m_rpos = 0;
    size_t m_rlen = 0;
    std::atomic<int> m_fd{-1};
    addrinfo* m_addr = nullptr;
    bool m_stream = true;
    std::string m_peer = "[unknown]";
};

}  // namespace bvnet
