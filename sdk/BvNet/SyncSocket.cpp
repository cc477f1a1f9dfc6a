/*
 * Wraps one TCP or UDP socket for message exchange, with time-outs and a read-ahead buffer. Socket
 * resolves the address and opens the descriptor, and Connect then connects it; Adopt takes a
 * descriptor that's already open. Recv, RecvSome, TakeBuffered and FillReadAhead share the buffer,
 * whose unread bytes lie from m_rpos to m_rlen; RecvText and RecvFrom bypass it. The descriptor is
 * atomic, so KillSocket can end a blocked call from another thread before Close gives the
 * descriptor up.
 */
#include "SyncSocket.h"

#include "MsgHead.h"
#include "NetLog.h"

#include "Common/IovecAdvance.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <netinet/udp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

namespace bvnet {

SyncSocket::~SyncSocket()
{
    Close();
    if (m_addr)
        freeaddrinfo(m_addr);
}

bool SyncSocket::Socket(const std::string& host, uint16_t port, const std::string& peerText, bool stream)
{
    // Closing first drops the old descriptor and the bytes read ahead from it, so they can't be
    // taken for the new peer's.
    Close();
    m_peer = peerText.empty() ? std::string("[unknown]") : peerText.substr(0, 63);
    // Set to null because a failed getaddrinfo may not write m_addr, and the destructor frees
    // whatever is there.
    if (m_addr) {
        freeaddrinfo(m_addr);
        m_addr = nullptr;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = stream ? SOCK_STREAM : SOCK_DGRAM;
    const std::string service = std::to_string(port);
    const int gai = getaddrinfo(host.c_str(), service.c_str(), &hints, &m_addr);
    if (gai != 0 || !m_addr) {
        if (log::Enabled(log::NetErr))
            log::Line("%s err:%d, fun:%s, line:%d, getaddrinfo_ret:%d\n", m_peer.c_str(), errno, "FindAddr", 1, gai);
        return false;
    }
    // Just the first address of the list is used, here and in Connect.
    if (m_addr->ai_family != AF_INET && m_addr->ai_family != AF_INET6)
        return false;
    int fd = ::socket(m_addr->ai_family, stream ? SOCK_STREAM : SOCK_DGRAM, 0);
    if (fd < 0) {
        FailLine("Socket", 3);
        return false;
    }
    m_fd = fd;
    m_stream = stream;
    if (stream) {
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return true;
}

bool SyncSocket::Adopt(int fd, bool stream)
{
    Close();
    if (fd < 0)
        return false;
    m_peer = "[adopted]";
    // From here on the object owns fd, so the caller must not close it.
    m_fd = fd;
    m_stream = stream;
    m_nothingSent = true;
    m_nothingReceived = true;
    return true;
}

bool SyncSocket::Connect(int timeoutMs)
{
    int fd = m_fd.load();
    if (fd < 0 || !m_addr)
        return false;
    m_nothingSent = true;
    m_nothingReceived = true;
    // Non-blocking for the connect alone, so that poll and not the kernel's own limit decides how
    // long it takes.
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return false;
    int rc = ::connect(fd, m_addr->ai_addr, m_addr->ai_addrlen);
    if (rc < 0 && errno != EINPROGRESS) {
        if (log::Enabled(log::NetErr))
            log::Line("%s %s sock:%d, err:%d, fun:%s, line:%d\n", m_peer.c_str(), m_tag.c_str(), fd, errno, "Connect_", 2);
        return false;
    }
    if (rc < 0) {
        pollfd p{fd, POLLOUT, 0};
        int n;
        do {
            n = ::poll(&p, 1, timeoutMs);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) {
            // A plain time-out is no failure of the socket: no line for it.
            if (n < 0 && log::Enabled(log::NetErr))
                log::Line("%s %s sock:%d, err:%d, fun:%s, line:%d, select_ret:%d\n", m_peer.c_str(), m_tag.c_str(),
                          fd, errno, "Select", 6, n);
            return false;
        }
        // Writable means just that the attempt has ended; SO_ERROR tells whether it succeeded.
        int err = 0;
        socklen_t len = sizeof err;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            if (err)
                errno = err;
            FailLine("GetSockopt", 7, fd);
            return false;
        }
    }
    // Back to blocking mode, which the later calls and the SetTimeouts limits rely on.
    return fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

bool SyncSocket::SetSockOpt(int level, int option, int value)
{
    int fd = m_fd.load();
    if (fd < 0)
        return false;
    if (setsockopt(fd, level, option, &value, sizeof value) == 0)
        return true;
    FailLine("SetSockOpt", 8, fd);
    return false;
}

// Logs errno as it stands, so it has to come right after the call that failed.
void SyncSocket::FailLine(const char* fun, int line, int fd) const
{
    if (log::Enabled(log::NetErr))
        log::Line("%s %s sock:%d, err:%d, fun:%s, line:%d\n", m_peer.c_str(), m_tag.c_str(), fd, errno, fun, line);
}

bool SyncSocket::SetTimeouts(int sendMs, int recvMs)
{
    int fd = m_fd.load();
    if (fd < 0)
        return false;
    // 1500 ms becomes 1 s and 500000 microseconds. Zero means no time limit.
    timeval s{sendMs / 1000, (sendMs % 1000) * 1000};
    timeval r{recvMs / 1000, (recvMs % 1000) * 1000};
    return setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &s, sizeof s) == 0
        && setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &r, sizeof r) == 0;
}

bool SyncSocket::Send(const void* data, size_t len)
{
    int fd = m_fd.load();
    if (fd < 0)
        return false;
    m_nothingSent = false;
    if (!m_stream) {
        ssize_t n = ::sendto(fd, data, len, MSG_NOSIGNAL, m_addr->ai_addr, m_addr->ai_addrlen);
        if (n != ssize_t(len) && log::Enabled(log::NetErr))
            log::Line("%s %s sock:%d, err:%d, fun:%s, line:%d, send_to_ret:%d, data_len:%d\n", m_peer.c_str(),
                      m_tag.c_str(), fd, errno, "SendTo", 9, int(n), int(len));
        return n == ssize_t(len);
    }
    // One send of the whole block; a blocking socket only returns short on a
    // signal or a time-out, and a short send is a failure of the message.
    const char* p = static_cast<const char*>(data);
    // On false, part of the block may already have gone out, so the stream can't carry another
    // message.
    size_t left = len;
    while (left > 0) {
        ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (log::Enabled(log::NetErr))
                log::Line("%s %s sock:%d, err:%d, fun:%s, line:%d, send_ret:%d, data_len:%d\n", m_peer.c_str(),
                          m_tag.c_str(), fd, errno, "Send", 3, int(n), int(len));
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

bool SyncSocket::SendV(iovec* pieces, int count)
{
    const int fd = m_fd.load();
    if (fd < 0 || !m_stream || count < 0)
        return false;
    m_nothingSent = false;
    // One sendmsg may take just part of the pieces; advancePieces moves past what was sent. With
    // pieces of 24 and 100 bytes and 60 sent, 64 bytes of the second are left.
    while (count > 0) {
        msghdr m {};
        m.msg_iov = pieces;
        m.msg_iovlen = size_t(count);
        ssize_t n = ::sendmsg(fd, &m, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (log::Enabled(log::NetErr))
                log::Line("%s %s sock:%d, err:%d, fun:%s, line:%d, send_ret:%d, pieces:%d\n", m_peer.c_str(),
                          m_tag.c_str(), fd, errno, "SendV", 3, int(n), count);
            return false;
        }
        bvcommon::advancePieces(pieces, count, size_t(n));
    }
    return true;
}

bool SyncSocket::SendFile(int fileFd, uint64_t offset, size_t len)
{
    const int fd = m_fd.load();
    if (fd < 0 || !m_stream || fileFd < 0)
        return false;
    m_nothingSent = false;
    // sendfile has no MSG_NOSIGNAL: a peer that closed would raise SIGPIPE and end the process.
    // The signal is blocked on this thread for the call, and one it raised is taken back.
    sigset_t pipeOnly, before;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &before);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    // A SIGPIPE pending before the call wasn't raised here, so it's left in place.
    const bool wasPending = sigismember(&pendingBefore, SIGPIPE) == 1;
    bool ok = true;
    // sendfile advances this copy and leaves the file's own position alone.
    off_t at = off_t(offset);
    while (len > 0) {
        const ssize_t n = ::sendfile(fd, fileFd, &at, len);
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means the file ended before len bytes were sent; the message can't be completed, so it
        // fails like an error.
        if (n <= 0) {
            const int err = errno;
            if (n < 0 && err == EPIPE && !wasPending) {
                // The zero time-out just collects the signal already raised and doesn't wait for
                // another. It must be gone before the mask is restored, or it would be delivered
                // then.
                const timespec none{0, 0};
                while (sigtimedwait(&pipeOnly, nullptr, &none) < 0 && errno == EINTR) {
                }
            }
            if (log::Enabled(log::NetErr))
                log::Line("%s %s sock:%d, err:%d, fun:%s, line:%d, send_ret:%d, data_len:%d\n", m_peer.c_str(),
                          m_tag.c_str(), fd, err, "SendFile", 3, int(n), int(len));
            ok = false;
            break;
        }
        len -= size_t(n);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return ok;
}

bool SyncSocket::RecvDirect(char* p, size_t len)
{
    const int fd = m_fd.load();
    size_t got = 0;
    while (got < len) {
        ssize_t n = ::recv(fd, p + got, len - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (log::Enabled(log::NetErr))
                log::Line("%s %s sock:%d, err:%d, fun:%s, line:%d, recv_ret:%d, req:%d, res:%d\n", m_peer.c_str(),
                          m_tag.c_str(), fd, errno, "Recv", 4, int(n), int(len), int(got));
            return false;
        }
        got += size_t(n);
    }
    return true;
}

bool SyncSocket::Recv(void* data, size_t len)
{
    if (len == 0)
        return true;
    // A length above kMaxBody is refused before a byte is read.
    if (len > kMaxBody)
        return false;
    int fd = m_fd.load();
    if (fd < 0)
        return false;
    m_nothingReceived = false;
    char* p = static_cast<char*>(data);
    if (!m_stream)
        return RecvDirect(p, len);
    // Buffered bytes come first, as they precede whatever the socket still holds.
    size_t got = std::min(len, m_rlen - m_rpos);
    if (got) {
        std::memcpy(p, m_rb.get() + m_rpos, got);
        m_rpos += got;
    }
    while (got < len) {
        // The buffer has been used up whenever this loop runs, so it can be refilled from its
        // start.
        const size_t left = len - got;
        if (left >= kReadAhead)
            return RecvDirect(p + got, left);
        if (!m_rb) {
            m_rb.reset(new char[kReadAhead]);
            m_rcap = kReadAhead;
        }
        // Asks for more than needed, so a head and the body after it can come in one call. With 20
        // bytes left and 100 received, 20 are copied and 80 wait for the next read.
        ssize_t n = ::recv(fd, m_rb.get(), kReadAhead, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        m_rpos = 0;
        m_rlen = size_t(n);
        const size_t take = std::min(left, m_rlen);
        std::memcpy(p + got, m_rb.get(), take);
        m_rpos = take;
        got += take;
    }
    return true;
}

long SyncSocket::RecvSome(void* data, size_t cap)
{
    const int fd = m_fd.load();
    if (fd < 0 || cap == 0 || !m_stream)
        return -1;
    m_nothingReceived = false;
    // Whatever is buffered is returned at once, even if it's less than cap, so a caller isn't held
    // up while data is there.
    if (const size_t buffered = m_rlen - m_rpos) {
        const size_t n = std::min(cap, buffered);
        std::memcpy(data, m_rb.get() + m_rpos, n);
        m_rpos += n;
        return long(n);
    }
    for (;;) {
        const ssize_t n = ::recv(fd, data, cap, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (log::Enabled(log::NetErr))
                log::Line("%s %s sock:%d, err:%d, fun:%s, line:%d, recv_ret:%d, req:%d, res:%d\n", m_peer.c_str(),
                          m_tag.c_str(), fd, errno, "RecvSome", 4, int(n), int(cap), 0);
            return -1;
        }
        return long(n);
    }
}

// The pointer leads into m_rb and the bytes count as read. A later Recv or FillReadAhead may
// overwrite, move or free them, so use or copy them first. Null when fewer than len bytes are
// buffered; nothing is consumed then.
uint8_t* SyncSocket::TakeBuffered(size_t len)
{
    if (!m_rb || m_rlen - m_rpos < len)
        return nullptr;
    char* p = m_rb.get() + m_rpos;
    m_rpos += len;
    return reinterpret_cast<uint8_t*>(p);
}

// Reads what has arrived without blocking: 1 when bytes were added, 0 when none wait or the buffer
// is full, -1 on a closed peer, an error or no memory to grow.
int SyncSocket::FillReadAhead(size_t limit)
{
    const int fd = m_fd.load();
    if (fd < 0 || !m_stream)
        return -1;
    m_nothingReceived = false;
    if (m_rpos > 0) {
        // What is left of a message moves to the front, so the room after it is whole.
        std::memmove(m_rb.get(), m_rb.get() + m_rpos, m_rlen - m_rpos);
        m_rlen -= m_rpos;
        m_rpos = 0;
    }
    // Once less than 4096 bytes of room are left, the buffer doubles, starting from kReadAhead and
    // stopping at limit.
    if (m_rlen + 4096 > m_rcap && m_rcap < limit) {
        // Grows only with bytes that really came: a head announcing more costs nothing yet.
        const size_t cap = std::min(limit, std::max<size_t>(kReadAhead, m_rcap * 2));
        std::unique_ptr<char[]> grown(new (std::nothrow) char[cap]);
        if (!grown)
            return -1;
        if (m_rlen)
            std::memcpy(grown.get(), m_rb.get(), m_rlen);
        m_rb = std::move(grown);
        m_rcap = cap;
    }
    // A recv for 0 bytes would return 0 and look like a closed peer.
    if (m_rlen >= m_rcap)
        return 0;
    for (;;) {
        ssize_t n = ::recv(fd, m_rb.get() + m_rlen, m_rcap - m_rlen, MSG_DONTWAIT);
        if (n > 0) {
            m_rlen += size_t(n);
            return 1;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        if (n < 0 && log::Enabled(log::NetErr))
            log::Line("%s %s sock:%d, err:%d, fun:%s, line:%d, recv_ret:%d\n", m_peer.c_str(), m_tag.c_str(), fd,
                      errno, "Fill", 5, int(n));
        return -1;
    }
}

// Reads straight from the socket, so bytes already read ahead are not seen; it belongs before the
// buffer holds any. The result counts everything received, which may go past the terminator.
long SyncSocket::RecvText(char* buf, size_t cap, std::string_view terminator, size_t least)
{
    size_t got = 0;
    while (got < cap) {
        const int fd = m_fd.load();
        if (fd < 0)
            return -1;
        m_nothingReceived = false;
        const ssize_t n = ::recv(fd, buf + got, cap - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        got += size_t(n);
        // Searches all of buf each time, so a terminator split over two reads is found. An empty
        // terminator selects the byte count instead.
        if (terminator.empty() ? got >= least : std::string_view(buf, got).find(terminator) != std::string_view::npos)
            return long(got);
    }
    return -1;
}

long SyncSocket::RecvUntil(char* buf, size_t cap, const char* terminator)
{
    // An empty terminator would make RecvText stop at any length.
    if (!terminator || !*terminator)
        return -1;
    return RecvText(buf, cap, terminator, 0);
}

long SyncSocket::RecvAtLeast(char* buf, size_t cap, size_t least)
{
    if (least == 0 || least > cap)
        return -1;
    return RecvText(buf, cap, {}, least);
}

long SyncSocket::RecvFrom(void* data, size_t cap)
{
    int fd = m_fd.load();
    if (fd < 0)
        return -1;
    m_nothingReceived = false;
    ssize_t n = ::recvfrom(fd, data, cap, 0, nullptr, nullptr);
    if (n <= 0 && log::Enabled(log::NetErr))
        log::Line("%s %s sock:%d, err:%d, fun:%s, line:%d, recv_from_ret:%d\n", m_peer.c_str(), m_tag.c_str(), fd,
                  errno, "RecvFrom", 10, int(n));
    return n > 0 ? long(n) : -1;
}

int SyncSocket::RecvDatagramsNow(uint8_t* buf, size_t slot, int count, size_t* sizes, size_t* segments)
{
    int fd = m_fd.load();
    if (fd < 0 || count <= 0)
        return -1;
    m_nothingReceived = false;
    constexpr int kMost = 64;
    // The arrays on the stack have 64 entries, so a larger count is served in part and the caller
    // has to ask again.
    count = std::min(count, kMost);
    mmsghdr msgs[kMost];
    iovec iov[kMost];
    // Room for the one control message asked for: the joined datagrams' segment size.
    union Control {
        cmsghdr head;
        char space[CMSG_SPACE(sizeof(int))];
    };
    Control control[kMost];
    std::memset(msgs, 0, sizeof(mmsghdr) * size_t(count));
    for (int i = 0; i < count; ++i) {
        iov[i].iov_base = buf + size_t(i) * slot;
        iov[i].iov_len = slot;
        msgs[i].msg_hdr.msg_iov = &iov[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
        if (segments) {
            msgs[i].msg_hdr.msg_control = control[i].space;
            msgs[i].msg_hdr.msg_controllen = sizeof control[i].space;
        }
    }
    const int n = ::recvmmsg(fd, msgs, unsigned(count), MSG_DONTWAIT, nullptr);
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
    for (int i = 0; i < n; ++i) {
        // A shut-down socket reads as empty datagrams; no pack is empty.
        if (msgs[i].msg_len == 0)
            return -1;
        // A datagram cut to fit gets slot + 1, a size no whole one can have: with slot 2000, one
        // of 2300 bytes is reported as 2001.
        sizes[i] = (msgs[i].msg_hdr.msg_flags & MSG_TRUNC) ? slot + 1 : msgs[i].msg_len;
        if (!segments)
            continue;
        // 0 means a single datagram. Otherwise the slot holds several of this size in a row, the
        // last perhaps shorter: 3000 bytes at 1200 are 1200, 1200 and 600.
        segments[i] = 0;
        for (cmsghdr* c = CMSG_FIRSTHDR(&msgs[i].msg_hdr); c; c = CMSG_NXTHDR(&msgs[i].msg_hdr, c)) {
            if (c->cmsg_level == SOL_UDP && c->cmsg_type == UDP_GRO && c->cmsg_len >= CMSG_LEN(sizeof(int))) {
                int size = 0;
                std::memcpy(&size, CMSG_DATA(c), sizeof size);
                segments[i] = size > 0 ? size_t(size) : 0;
            }
        }
    }
    return n;
}

int SyncSocket::WaitReadable(int timeoutMs)
{
    // poll knows just the kernel's data; with the rest of a message already in m_rb it could wait
    // for bytes that never come.
    if (m_rpos < m_rlen)
        return 1;
    int fd = m_fd.load();
    if (fd < 0)
        return -1;
    pollfd p{fd, POLLIN, 0};
    int n = ::poll(&p, 1, timeoutMs);
    if (n < 0)
        return errno == EINTR ? 0 : -1;
    if (n == 0)
        return 0;
    // Hang-ups and errors count as readable, so that the next read runs and reports them.
    return (p.revents & (POLLIN | POLLHUP | POLLERR)) ? 1 : -1;
}

// Wakes a thread blocked on the socket but leaves the descriptor open, so its number can't be
// reused while that thread still works with it.
void SyncSocket::KillSocket()
{
    int fd = m_fd.load();
    if (fd >= 0 && ::shutdown(fd, SHUT_RDWR) != 0 && errno != ENOTCONN && log::Enabled(log::NetErr))
        log::Line("%s %s sock:%d, err:%d, fun:%s, line:%d, kill_sock\n", m_peer.c_str(), m_tag.c_str(), fd, errno,
                  "KillSocket", 11);
}

void SyncSocket::Close()
{
    m_rpos = m_rlen = 0;
    // The exchange lets just one caller get the descriptor, so two calls at once can't close it
    // twice. m_rb is kept for the next connection.
    int fd = m_fd.exchange(-1);
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}

}  // namespace bvnet
