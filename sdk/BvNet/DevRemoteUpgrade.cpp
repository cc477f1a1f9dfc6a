// Firmware upgrade sessions: the file is checked first (a bad file is reported before any
// connection: a sectioned image read through once for its sections and its check word), then
// sent from the file over a connection of the session's own in 4096-byte blocks with the check
// word of what was sent, and the device followed through its flash or its cameras' progress.
// The file is read in pieces of one buffer rather than held whole: filling 64 MiB of fresh
// memory cost more than sending it. A sectioned image is mapped read-only: its check reads the
// mapping where it lies (a long range in two halves on two threads), without copying the file
// into a buffer first, and its sections go from the mapping straight into the socket. A file cut
// short meanwhile fails the check (the fault of the missing page is caught) or the send (only
// the kernel reads the mapping there) instead of ending the process.
#include "BvNetOperations.h"

#include "BvSyncSocketWrapper.h"
#include "Connections.h"
#include "DevConnection.h"
#include "FirmwareFile.h"
#include "NetLog.h"
#include "SessionHandles.h"

#include "Common/DebugLocks.h"
#include "Common/SdkEvent.h"
#include "Common/TaskPool.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bvnet {
namespace upgrade {

constexpr uint32_t kBlock = 4096;
constexpr size_t kBlocksPerSend = kFirmwareChunk / kBlock;  // 1 MiB a send
// The check pass reads the file in pieces small enough to stay in the core's cache between the
// read and the check: on one thread a third less time than 1-MiB pieces, which the check had
// to fetch from memory again.
constexpr size_t kCheckPiece = size_t(256) << 10;
// A mapped image's check: 2-MiB pieces, under 8 MiB on one thread.
constexpr size_t kMapPiece = size_t(2) << 20;
constexpr uint16_t kSubData = 761, kSubCheck = 762, kSubEnd = 763, kSubFlash = 764, kSubFlashDone = 765;

uint16_t MainTypeOf(uint32_t type)
{
    switch (type) {
    case 3: return 5139;
    case 4: case 5: return 5140;
    case 6: return 729;
    case 7: return 730;
    default: return 0;
    }
}

// Elapsed time for the progress pacing: a steady clock, so a change of the wall clock can
// neither hold the percents back nor let them come at every block.
uint32_t NowMs()
{
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch()).count());
}

class Session
{
public:
    explicit Session(std::shared_ptr<DevConnection> c) : m_conn(std::move(c)), m_socket(m_conn.get(), "upgrade") {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // False without a path or for a file type the device has no upload for.
    bool SetRequest(const BvNetRemoteUpgradeParam& p)
    {
        if (!p.path || MainTypeOf(p.fileType) == 0)
            return false;
        m_path = p.path;
        m_cb = p.callback;
        m_user = p.userData;
        m_type = p.fileType;
        m_pauseMs = p.blockPauseMs;
        m_mask[0] = p.channelMask;
        for (int i = 0; i < 8; ++i)
            m_mask[i + 1] = p.channelMaskEx[i];
        return true;
    }

    ~Session()
    {
        Stop();
        m_done.Destroy();
        CloseFile();
    }

    // The transfer is a task of the pool, as every session's worker is; false when it cannot
    // be scheduled (nothing runs then).
    bool Start()
    {
        m_done.Init(true, false);
        m_scheduled = sl_task_add_named(&Session::TransFun, this, "upgrade") == 0;
        return m_scheduled;
    }

    void Stop()
    {
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            m_stopping = true;
        }
        m_socket.KillSocket();
        if (m_scheduled)
            m_done.Wait(CSdkEvent::kInfinite);
        m_scheduled = false;
    }

private:
    static void Note(const char* text)
    {
        if (log::Enabled(log::RemoteUpgradeStatus))
            log::Line("%s", text);
    }

    void Report(uint32_t status, uintptr_t param = 0)
    {
        std::lock_guard<std::mutex> lk(m_mutex);  // a stop that returned sees no more reports
        if (m_stopping || !m_cb)
            return;
        if (log::Enabled(log::RemoteUpgradeStatus))
            log::Line("%s DownloadRecord=%p %s param=%u\n", m_conn->LogName().c_str(), static_cast<void*>(this),
                      BvNetStatusName(int(status)), unsigned(param));
        try {
            bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
            m_cb(status, reinterpret_cast<void*>(param), m_user);
        } catch (...) {
        }
    }

    // A regular file of 1 byte to 2 GiB whose first block reads (its length travels as a signed
    // 32-bit word; an empty file is no firmware, and the device would be told to flash nothing).
    bool OpenFile()
    {
        // Not blocking: opening a pipe or a device node by that name must not wait for a writer
        // (the stop joins this thread); anything but a regular file is refused next.
        m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (m_fd < 0)
            return false;
        struct stat st {};
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 1 || st.st_size > 0x7FFFFFFF)
            return false;
        m_size = size_t(st.st_size);
        m_buffer.reset(new uint8_t[kFirmwareChunk]);
        if (!Bytes(0, std::min<size_t>(m_size, kBlock)))
            return false;
        if (m_type == 3 || m_type == 6) {
            void* m = ::mmap(nullptr, m_size, PROT_READ, MAP_SHARED, m_fd, 0);
            if (m != MAP_FAILED) {
                m_map = static_cast<const uint8_t*>(m);
                ::madvise(m, m_size, MADV_SEQUENTIAL);
            }  // else the sections are read through the buffer
        }
        return true;
    }

    // `length` bytes from `offset` through `buffer` (at least kCheckPiece bytes), their check
    // word from `crc` into `crc`; false when the file failed or ended first.
    bool CrcOf(uint8_t* buffer, size_t offset, size_t length, uint32_t* crc) const
    {
        for (size_t at = offset, end = offset + length; at < end;) {
            const size_t want = std::min(kCheckPiece, end - at);
            size_t got = 0;
            while (got < want) {
                const ssize_t n = ::pread(m_fd, buffer + got, want - got, off_t(at + got));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return false;
                got += size_t(n);
            }
            *crc = UpgradeCrc(*crc, buffer, want);
            at += want;
        }
        return true;
    }

    // The check word from 0 of the mapping from `begin` to `end` in pieces that this thread and
    // a helper take from the end down: the pieces read last, the start, are still in the cache
    // when the sending begins there.
    bool MappedRangeCrc(size_t begin, size_t end, uint32_t* crc)
    {
        const size_t pieces = (end - begin + kMapPiece - 1) / kMapPiece;
        std::vector<uint32_t> crcs(pieces, 0);
        std::atomic<long> next {long(pieces) - 1};
        std::atomic<bool> failed {false};
        const auto work = [&] {
            for (long i; !failed && (i = next.fetch_sub(1)) >= 0;) {
                const size_t at = begin + size_t(i) * kMapPiece;
                if (!MappedUpgradeCrc(0, m_map + at, std::min(kMapPiece, end - at), &crcs[size_t(i)]))
                    failed = true;
            }
        };
        std::thread other;
        if (pieces >= 4) {
            try {
                other = std::thread(work);
            } catch (...) {
            }  // no thread to spare: this one takes every piece
        }
        work();
        if (other.joinable())
            other.join();
        if (failed)
            return false;
        *crc = 0;
        for (size_t i = 0; i < pieces; ++i)
            *crc = UpgradeCrcJoin(*crc, crcs[i], std::min(kMapPiece, end - begin - i * kMapPiece));
        return true;
    }

    // The check word from 0 of the file from `begin` to `end`: a long range in two halves, the
    // second on a thread of its own, joined before the answer.
    bool RangeCrc(size_t begin, size_t end, uint32_t* crc)
    {
        const size_t length = end - begin;
        *crc = 0;
        if (m_map) {
            m_readFailed = m_readFailed || !MappedRangeCrc(begin, end, crc);
            return !m_readFailed;
        }
        if (length < 8 * kFirmwareChunk) {
            m_readFailed = m_readFailed || !CrcOf(m_buffer.get(), begin, length, crc);
            return !m_readFailed;
        }
        const size_t mid = begin + (length / 2) / kFirmwareChunk * kFirmwareChunk;
        uint32_t high = 0;
        bool highOk = false;
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[kCheckPiece]);
        std::thread other;
        try {
            other = std::thread([&] { highOk = CrcOf(buffer.get(), mid, end - mid, &high); });
        } catch (...) {
            highOk = CrcOf(buffer.get(), mid, end - mid, &high);  // no thread to spare: in turn
        }
        const bool lowOk = CrcOf(m_buffer.get(), begin, mid - begin, crc);
        if (other.joinable())
            other.join();
        if (!lowOk || !highOk) {
            m_readFailed = true;
            return false;
        }
        *crc = UpgradeCrcJoin(*crc, high, end - mid);
        return true;
    }

    // `length` (at most kFirmwareChunk) bytes of the file from `offset` in the buffer; null
    // when the file failed or ended first.
    const uint8_t* Bytes(size_t offset, size_t length)
    {
        size_t got = 0;
        while (got < length) {
            const ssize_t n = ::pread(m_fd, m_buffer.get() + got, length - got, off_t(offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_readFailed = true;
                return nullptr;
            }
            got += size_t(n);
        }
        return m_buffer.get();
    }

    std::string FileName() const
    {
        size_t at = m_path.find_last_of('/');
        if (at == std::string::npos)
            at = m_path.find_last_of('\\');
        return at == std::string::npos ? m_path : m_path.substr(at + 1);
    }

    std::vector<uint8_t> Announcement() const
    {
        const std::string name = FileName().substr(0, 255);
        const uint32_t user = m_conn->ClientValue();
        std::vector<uint8_t> b;
        if (m_type == 3 || m_type == 6) {
            const size_t n = m_sections.size();
            b.assign(n * kFirmwareEntry + 536, 0);
            WriteU32(b.data(), user);
            std::memcpy(b.data() + 4, m_head.data(), kFirmwareHead + n * kFirmwareEntry);
            std::memcpy(b.data() + 280 + n * kFirmwareEntry, name.data(), name.size());
        } else if (m_type == 7) {
            b.assign(328, 0);
            WriteU32(b.data(), 328);
            WriteU32(b.data() + 4, user);
            std::memcpy(b.data() + 40, name.data(), name.size());
            WriteU32(b.data() + 296, uint32_t(m_size));
        } else {
            b.assign(304, 0);
            WriteU32(b.data(), user);
            WriteU32(b.data() + 4, uint32_t(m_size));
            WriteU32(b.data() + 8, m_mask[0]);
            std::memcpy(b.data() + 16, name.data(), name.size());
            for (int i = 1; i < 9; ++i)
                WriteU32(b.data() + 272 + 4 * (i - 1), m_mask[i]);
        }
        return b;
    }

    bool Connect(MsgBuf& reply)
    {
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            if (m_stopping)
                return false;
            if (!m_conn->IsLoggedIn() || !m_socket.Socket(m_conn->Ip(), m_conn->Port(), m_conn->LogName(), true)) {
                m_failed = true;
                return false;
            }
        }
        m_socket.SetTimeouts(15000, m_type == 7 ? 35000 : 15000);
        const std::vector<uint8_t> body = Announcement();
        const MsgHeadWrap head = MakeHead(m_main, 0, uint32_t(body.size()), 0, m_conn->ProtBits());
        m_seq = 1;
        if (!m_socket.Connect(15000) || !m_conn->IsLoggedIn()
            || !m_socket.SendAndRecvMsg(head, body.data(), reply, true, m_conn->BvP2PService(),
                                        "[normal]" + m_socket.Name())
            || reply.head.mainType != m_main
            || reply.head.subType != 0 || reply.head.seq != 0) {
            Note("SendReq fail\n");
            m_failed = true;
            return false;
        }
        return true;
    }

    // The file's `length` bytes from `start`. `crc`: their check word from 0 when known
    // already (a section, checked with the file), so it is not computed a second time; should
    // the file change after its check, the device's check of what came fails.
    bool SendData(size_t start, size_t length, const uint32_t* crc = nullptr)
    {
        // Without a pause between blocks, many blocks leave in one send: a send of each 4096-byte
        // block (one loopback or network segment each) took five times as long as the bytes.
        const size_t perSend = m_pauseMs > 0 ? 1 : kBlocksPerSend;
        if (crc && m_type != 7)
            m_crc = UpgradeCrcJoin(m_crc, *crc, length);
        std::vector<MsgHeadWrap> heads;
        std::vector<iovec> pieces;
        if (m_type != 7) {
            heads.resize(perSend);
            pieces.resize(2 * perSend);
        }
        for (size_t off = 0; off < length;) {
            bool ok;
            const size_t taken = std::min<size_t>(perSend * kBlock, length - off);
            if (m_type == 7) {
                // The bytes alone, straight from the file's pages.
                ok = m_socket.SendFile(m_fd, start + off, taken);
            } else {
                // Raw writes: each block an unprotected head and its bytes, gathered into one
                // send from where they lie.
                // A section checked already goes from the mapping; the cameras' stream is
                // checked as it is read, so it comes through the buffer.
                const uint8_t* data = crc && m_map ? m_map + start + off : Bytes(start + off, taken);
                size_t b = 0;
                for (size_t in = 0; data && in < taken; ++b) {
                    const uint32_t n = uint32_t(std::min<size_t>(kBlock, taken - in));
                    heads[b] = MakeHead(m_main, kSubData, n, m_seq++, 0);
                    pieces[2 * b] = iovec {&heads[b], sizeof(MsgHeadWrap)};
                    pieces[2 * b + 1] = iovec {const_cast<uint8_t*>(data + in), n};
                    in += n;
                }
                ok = data && m_socket.SendV(pieces.data(), int(2 * b));
                if (ok && !crc)
                    m_crc = UpgradeCrc(m_crc, data, taken);
            }
            if (!ok) {
                Report(BvNetMsgRemoteUpgradeClosed);
                Report(BvNetMsgRemoteUpgradeReadFileFail);
                return false;
            }
            off += taken;
            m_sent += taken;
            const int percent = m_wanted ? int(m_sent * 100 / m_wanted) : 100;
            if (percent != m_lastPercent && NowMs() - m_lastReportMs > 300) {
                m_lastPercent = percent;
                m_lastReportMs = NowMs();
                Report(BvNetMsgRemoteUpgradePercent, uintptr_t(percent));
            }
            if (m_pauseMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(m_pauseMs));
        }
        return true;
    }

    // Once every byte the device asked for is sent (all sections, not each of them: the
    // progress would reach 100 % after the first and then fall back).
    void FinishPercent()
    {
        if (m_lastPercent != 100)
            Report(BvNetMsgRemoteUpgradePercent, 100);
        m_lastPercent = 100;
    }

    // The check and its reply: 0 done (391 reported), 1 the device writes its flash, -1 failed (390).
    int Check()
    {
        uint8_t body[4];
        WriteU32(body, m_crc);
        const MsgHeadWrap head = MakeHead(m_main, kSubCheck, 4, m_seq++, m_conn->ProtBits());
        m_socket.SetTimeouts(30000, 30000);
        MsgBuf reply;
        if (!m_socket.SendMsg(head, body) || !m_socket.RecvMsg(reply) || reply.head.subType != kSubCheck
            || reply.head.seq != head.seq) {
            Report(BvNetMsgRemoteUpgradeClosed);
            return -1;
        }
        if (reply.head.result != 0) {
            if (log::Enabled(log::RemoteUpgradeStatus))
                log::Line("check end rsp ack = %u\n", unsigned(reply.head.result));
            Report(BvNetMsgRemoteUpgradeClosed);
            return -1;
        }
        if (reply.head.bodyLen == 0) {
            Report(BvNetMsgRemoteUpgradeOK);
            return 0;
        }
        if (reply.Body()[0] == 0) {
            Report(BvNetMsgRemoteUpgradeClosed);
            return -1;
        }
        Report(MsgRemoteUpgradeWriteFlashInProgress);
        return 1;
    }

    static uint32_t Refusal(int result)
    {
        switch (result) {
        case 60: return BvNetMsgRemoteUpgrading;
        case 61: return BvNetMsgRemoteUpgradeVerError;
        case 63: return BvNetMsgRemoteUpgradeVerSame;
        case 64: return BvNetMsgRemoteUpgradeLanguageError;
        case 67: return BvNetMsgRemoteInUserInterface;
        default: return BvNetMsgRemoteUpgradeClosed;
        }
    }

    void Sectioned(const MsgBuf& reply)
    {
        const uint32_t mask = reply.head.bodyLen >= 4 ? ReadU32(reply.Body()) : 0;
        if (reply.head.bodyLen >= 12) {
            uint64_t want;
            std::memcpy(&want, reply.Body() + 4, 8);
            m_wanted = want;
        } else if (reply.head.bodyLen >= 8) {
            m_wanted = ReadU32(reply.Body() + 4);
        }
        if (log::Enabled(log::RemoteUpgradeStatus))
            log::Line("Rsp want %llu data\n", (unsigned long long)m_wanted);
        // A device that wants no bytes gets none, whatever its mask says: the end mark and the
        // check follow at once.
        if (m_wanted != 0) {
            m_socket.SetTimeouts(30000, 30000);
            for (size_t i = 0; i < m_sections.size(); ++i) {
                const FirmwareSection& s = m_sections[i];
                if ((mask >> s.number) & 1)
                    if (!SendData(s.position, s.length, &m_sectionCrcs[i]))
                        return;
            }
            FinishPercent();
        }
        if (!m_socket.SendMsg(MakeHead(m_main, kSubEnd, 0, m_seq++, m_conn->ProtBits()), nullptr)) {
            Report(BvNetMsgRemoteUpgradeClosed);
            return;
        }
        if (Check() != 1)
            return;
        for (;;) {
            MsgBuf m;
            if (!m_socket.RecvMsg(m))
                break;
            if (m.head.subType == kSubFlashDone)
                break;
            if (m.head.subType != kSubFlash) {
                if (log::Enabled(log::RemoteUpgradeStatus))
                    log::Line("check end rsp ack = %u\n", unsigned(m.head.result));
                Report(BvNetMsgRemoteUpgradeClosed);
                return;
            }
            Report(BvNetMsgRemoteUpgradePercent, m.head.bodyLen ? m.Body()[0] : 0);
        }
        Report(BvNetMsgRemoteUpgradeOK);
    }

    void Cameras()
    {
        if (!SendData(0, m_size))
            return;
        FinishPercent();
        if (Check() != 1)
            return;
        for (;;) {
            bool left = false;
            for (uint32_t w : m_mask)
                left = left || w != 0;
            if (!left)
                return;  // every camera finished: no further status
            MsgBuf m;
            if (!m_socket.RecvMsg(m)) {
                Report(BvNetMsgRemoteUpgradeClosed);
                return;
            }
            ForEachCameraRecord(m.Body(), m.head.bodyLen, [this](const uint8_t* r) {
                Report(BvNetMsgRemoteUpgradeIPCPercent, reinterpret_cast<uintptr_t>(r));
                const uint32_t ch = ReadU32(r + 4);
                if (r[8] && ch < 288)
                    m_mask[ch / 32] &= ~(1u << (ch % 32));
            });
        }
    }

    void Raw()
    {
        if (!SendData(0, m_size))
            return;
        FinishPercent();
        MsgBuf m;
        if (!m_socket.RecvMsg(m)) {
            Note("RecvRsp fail\n");
            Report(BvNetMsgRemoteUpgradeClosed);
            return;
        }
        RawResult(m.head.result);
    }

    void RawResult(int result)
    {
        switch (result) {
        case 0: Note("Upgrade success\n"); Report(BvNetMsgRemoteUpgradeOK); break;
        case 1: Note("Upgrade fail\n"); Report(BvNetMsgRemoteUpgradeClosed); break;
        case 2: Note("Upgrade file name error\n"); Report(BvNetMsgRemoteUpgradeInvalidFile); break;
        case 3: Note("Upgrade version same error\n"); Report(BvNetMsgRemoteUpgradeVerSame); break;
        case 60: Note("Upgrading\n"); Report(BvNetMsgRemoteUpgrading); break;
        case 67: Note("Upgrade In User Interface\n"); Report(BvNetMsgRemoteInUserInterface); break;
        default:
            if (log::Enabled(log::RemoteUpgradeStatus))
                log::Line("Upgrade file unknown error, ack:%d\n", result);
            Report(BvNetMsgRemoteUpgradeClosed);
            break;
        }
    }

    static long TransFun(void* self)
    {
        auto* s = static_cast<Session*>(self);
        s->Run();
        s->CloseFile();
        s->m_done.Set();
        return 0;
    }

    // The worker is done with the file: it is let go now, not only when the caller stops the
    // session (which may be much later, after the device has flashed).
    void CloseFile()
    {
        if (m_map)
            ::munmap(const_cast<uint8_t*>(m_map), m_size);
        m_map = nullptr;
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_buffer.reset();
    }

    void Run()
    {
        m_main = MainTypeOf(m_type);
        if (!OpenFile()) {
            Report(BvNetMsgRemoteUpgradeReadFileFail);
            return;
        }
        if ((m_type == 3 || m_type == 6)
            && !ReadFirmwareSections([this](size_t offset, size_t length) { return Bytes(offset, length); }, m_size,
                                     &m_head, &m_sections, &m_sectionCrcs,
                                     [this](size_t begin, size_t end, uint32_t* crc) {
                                         return RangeCrc(begin, end, crc);
                                     })) {
            Report(m_readFailed ? BvNetMsgRemoteUpgradeReadFileFail : BvNetMsgRemoteUpgradeInvalidFile);
            return;
        }
        m_wanted = m_size;
        m_lastReportMs = NowMs();
        MsgBuf reply;
        if (!Connect(reply)) {
            if (m_failed)
                Report(BvNetMsgRemoteUpgradeClosed);
        } else if (reply.head.result != 0) {
            if (m_type == 7)
                RawResult(reply.head.result);
            else
                Report(Refusal(reply.head.result));
        } else if (m_type == 3 || m_type == 6) {
            Sectioned(reply);
        } else if (m_type == 7) {
            Raw();
        } else {
            Cameras();
        }
        m_socket.Close();
    }

    std::shared_ptr<DevConnection> m_conn;
    BvSyncSocketWrapper m_socket;
    std::string m_path;
    BvNetUpgradeCallback m_cb = nullptr;
    void* m_user = nullptr;
    uint32_t m_type = 0;
    int32_t m_pauseMs = 0;
    uint32_t m_mask[9] {};
    std::mutex m_mutex;
    bool m_stopping = false;
    bool m_failed = false;
    bool m_scheduled = false;
    CSdkEvent m_done;
    uint16_t m_main = 0;
    int m_fd = -1;
    size_t m_size = 0;
    std::unique_ptr<uint8_t[]> m_buffer;
    const uint8_t* m_map = nullptr;  // sectioned images: the file, read only by the kernel's sends
    bool m_readFailed = false;
    std::vector<uint8_t> m_head;
    std::vector<FirmwareSection> m_sections;
    std::vector<uint32_t> m_sectionCrcs;
    uint32_t m_seq = 0;
    uint64_t m_wanted = 0, m_sent = 0;
    int m_lastPercent = 0;
    uint32_t m_lastReportMs = 0;
    uint32_t m_crc = 0;
};

}  // namespace upgrade

}  // namespace bvnet

extern "C" {

BvNetHandle BvNetStartRemoteUpgradeEx(BvNetHandle connection, const BvNetRemoteUpgradeParam* param)
{
    return bvnet::StartSessionHandle<bvnet::upgrade::Session>(connection, param);
}

BvNetHandle BvNetStartRemoteUpgrade(BvNetHandle connection, const BvNetRemoteUpgradeLegacyParam* param)
{
    if (!param)
        return nullptr;
    // The older record holds the leading fields of the newer one; the rest count as zero.
    BvNetRemoteUpgradeParam full;
    std::memset(&full, 0, sizeof full);
    full.path = param->path;
    full.callback = param->callback;
    full.userData = param->userData;
    full.fileType = param->fileType;
    return BvNetStartRemoteUpgradeEx(connection, &full);
}

void BvNetStopRemoteUpgrade(BvNetHandle* upgrade)
{
    bvnet::StopSessionHandle<bvnet::upgrade::Session, bvnet::upgrade::Session>(upgrade, "BvNetStopRemoteUpgrade");
}

}  // extern "C"
