#include "ThumbnailsConn.h"
#include "Common/DebugLog.h"

#include "Connections.h"
#include "DevConnection.h"
#include "SessionHandles.h"

#include "Common/DebugLocks.h"
#include "Common/TaskPool.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

namespace bvnet {

namespace {
constexpr int kThumbnailRecvBuffer = 0x100000;
// Far more pictures than any time bar shows; keeps a wrong count from building a huge request.
constexpr int32_t kMaxThumbnailRecords = 65536;

// Process-wide numbering of playback thumbnail files; the first file is 1.
std::atomic<int> s_bvnet_global_index {0};

int64_t ThumbnailClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

ThumbnailSession::ThumbnailSession(std::shared_ptr<DevConnection> conn, const char* socketName, uint16_t mainType,
                                   uint32_t slotSize, const ThumbnailLayout& layout)
    : DeviceSideSession(std::move(conn), socketName)
    , m_main(mainType)
    , m_slot(slotSize)
    , m_layout(layout)
{
}

ThumbnailSession::~ThumbnailSession()
{
    DeviceSideSession::Stop();
}

bool ThumbnailSession::MakeFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
        ::mkdir(folder.substr(0, at).c_str(), 0777);
    ::mkdir(folder.c_str(), 0777);
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ThumbnailSession::SetRequest(const BvNetPlaybackThumbnailsParam& p)
{
    if (!p.records || p.count < 1 || p.count > kMaxThumbnailRecords || !p.callback || !p.folder)
        return false;
    const size_t folderLen = strnlen(p.folder, 256);
    if (folderLen == 0 || folderLen >= 256)
        return false;
    // Records follow each other at the first one's size.
    const uint32_t stride = ReadU32(static_cast<const uint8_t*>(p.records));
    if (stride < 4 || stride > m_slot)
        return false;
    m_folder.assign(p.folder, folderLen);
    if (!MakeFolder(m_folder))
        return false;
    m_requests.assign(size_t(p.count) * m_slot, 0);
    for (int32_t i = 0; i < p.count; ++i)
        std::memcpy(m_requests.data() + size_t(i) * m_slot, static_cast<const uint8_t*>(p.records) + size_t(i) * stride,
                    stride);
    m_total = p.count;
    m_received = 0;
    m_retries = 3;
    m_result_cb = p.callback;
    m_user = p.userData;
    m_picture_type = p.pictureType;
    return true;
}

void ThumbnailSession::Report(const ThumbnailsDecode* result)
{
    bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
    try {
        m_result_cb(result, m_user);
    } catch (...) {
    }
}

void ThumbnailSession::Run()
{
    while (m_running) {
        CloseSocket();
        while (m_running && !m_conn->IsLoggedIn()) {
            if (!Pause(100))
                break;
        }
        if (!m_running)
            break;
        BV_DEBUGF(SendText(), m_received);
        const Attempt a = RunAttempt();
        --m_retries;
        if (!m_running || a == Attempt::Over || m_retries <= 0 || m_received >= m_total)
            break;
        if (a == Attempt::Failed)
            Pause(1000);
    }
    CloseSocket();
    OnBatchOver();
}

std::vector<uint8_t> ThumbnailSession::RequestBody() const
{
    return std::vector<uint8_t>(m_requests.begin() + std::ptrdiff_t(size_t(m_received) * m_slot), m_requests.end());
}

ThumbnailSession::Attempt ThumbnailSession::RunAttempt()
{
    // Only the records not answered yet are asked for again.
    const std::vector<uint8_t> body = RequestBody();
    const MsgHeadWrap head = MakeHead(m_main, 0, uint32_t(body.size()), NextSequence(), m_conn->ProtBits());
    {
        std::lock_guard<std::mutex> lk(m_sockMutex);
        if (!m_running || !m_socket.Socket(m_conn->Ip(), m_conn->Port(), m_conn->LogName(), true))
            return Attempt::Failed;
        m_socket.SetTimeouts(5000, 5000);
        m_socket.SetSockOpt(SOL_SOCKET, SO_RCVBUF, kThumbnailRecvBuffer);
    }
    MsgBuf reply;
    if (!m_socket.Connect(5000) || !m_conn->IsLoggedIn() || !m_running
        || !m_socket.SendAndRecvMsg(head, body.data(), reply, true, m_conn->BvP2PService(), "[normal]" + m_socket.Name())
        || reply.head.mainType != head.mainType || reply.head.subType != head.subType || reply.head.seq != head.seq
        || reply.head.result != 0)
        return Attempt::Failed;
    ThumbnailReceiver receiver(m_layout);
    std::unique_ptr<PackBuf> pack(new PackBuf);
    while (m_running && m_conn->IsLoggedIn()) {
        if (!m_socket.RecvPack(*pack))
            return Attempt::Ended;
        const ThumbnailReceiver::Event e = receiver.Add(*pack);
        if (e == ThumbnailReceiver::Event::End) {
            if (!BatchEndIsFinal())
                return Attempt::Ended;
            BV_DEBUGF("======recv file end\n");
            return Attempt::Over;
        }
        // Results beyond the request belong to nothing that was asked.
        if (e == ThumbnailReceiver::Event::None || m_received >= m_total)
            continue;
        if (e == ThumbnailReceiver::Event::NoPicture) {
            OnNoPicture(receiver.Response());
            ++m_received;
        } else {
            OnPicture(receiver.Response(), receiver.Format(), receiver.Frame(), receiver.FrameLength());
            ++m_received;
            BV_DEBUGF(RecvText(), m_received);
        }
    }
    return Attempt::Ended;
}

// ---- playback thumbnails ---------------------------------------------------------------------

CThumbnailsConn::CThumbnailsConn(std::shared_ptr<DevConnection> conn)
    : ThumbnailSession(std::move(conn), "thumbnail", 811, 48, kPlaybackThumbnailLayout)
{
    m_queue_event.Init(false, false);
    m_decode_done_event.Init(true, false);
}

CThumbnailsConn::~CThumbnailsConn()
{
    CThumbnailsConn::Stop();
    m_queue_event.Destroy();
    m_decode_done_event.Destroy();
}

bool CThumbnailsConn::Start()
{
    m_running = true;
    m_decode_scheduled = sl_task_add(&CThumbnailsConn::DecodeFun, this) == 0;
    if (m_decode_scheduled && DeviceSideSession::Start())
        return true;
    Stop();
    return false;
}

void CThumbnailsConn::Stop()
{
    DeviceSideSession::Stop();
    if (!m_decode_scheduled)
        return;
    m_queue_event.Set();
    m_decode_done_event.Wait(CSdkEvent::kInfinite);
    m_decode_scheduled = false;
}

void CThumbnailsConn::Queue(Item item)
{
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        m_queue.push_back(std::move(item));
    }
    m_queue_event.Set();
}

void CThumbnailsConn::OnNoPicture(const uint8_t* response)
{
    Item item;
    item.response.assign(response, response + kPlaybackThumbnailLayout.kept);
    Queue(std::move(item));
}

void CThumbnailsConn::OnPicture(const uint8_t* response, uint8_t, const uint8_t* frame, uint32_t length)
{
    Item item;
    item.response.assign(response, response + kPlaybackThumbnailLayout.kept);
    item.frame.assign(frame, frame + length);
    Queue(std::move(item));
}

void CThumbnailsConn::OnBatchOver()
{
    Item end;
    end.end = true;
    Queue(std::move(end));
}

long CThumbnailsConn::DecodeFun(void* self)
{
    static_cast<CThumbnailsConn*>(self)->NetDecodeVideoFrame();
    return 0;
}

void CThumbnailsConn::NetDecodeVideoFrame()
{
    bool finished = false;
    while (!finished && m_running) {
        m_queue_event.Wait(CSdkEvent::kInfinite);
        std::unique_lock<std::mutex> lk(m_mutex);
        while (!finished && m_running && !m_queue.empty()) {
            Item item = std::move(m_queue.front());
            m_queue.pop_front();
            lk.unlock();
            if (item.end) {
                Report(nullptr);
                finished = true;
            } else {
                ThumbnailsDecode r {};
                r.response = item.response.data();
                std::string path;
                const uint8_t format = item.response[kPlaybackThumbnailLayout.formatAt];
                if (item.frame.empty()) {
                    r.status = BvNetThumbnailNoPicture;
                } else {
                    r.frame = item.frame.data();
                    if (format == 1 || format == 2)
                        path = m_folder + "/" + std::to_string(++s_bvnet_global_index) + ThumbnailExtension(format);
                    r.status = WriteThumbnail(path, format, item.frame.data(), uint32_t(item.frame.size()));
                    if (r.status == BvNetThumbnailJpegWritten || r.status == BvNetThumbnailPngWritten)
                        r.fileName = path.c_str();
                }
                Report(&r);
            }
            lk.lock();
        }
    }
    m_decode_done_event.Set();
}

// ---- channel thumbnails ----------------------------------------------------------------------

CChannelThumbnailsConn::CChannelThumbnailsConn(std::shared_ptr<DevConnection> conn)
    : ThumbnailSession(std::move(conn), "channel_thumbnail", 812, 56, kChannelThumbnailLayout)
{
}

void CChannelThumbnailsConn::OnNoPicture(const uint8_t* response)
{
    ThumbnailsDecode r {};
    r.response = response;
    r.status = BvNetThumbnailNoPicture;
    Report(&r);
}

void CChannelThumbnailsConn::OnPicture(const uint8_t* response, uint8_t format, const uint8_t* frame, uint32_t length)
{
    ThumbnailsDecode r {};
    r.response = response;
    std::string path;
    if (format == 1 || format == 2)
        path = m_folder + "/" + std::to_string(static_cast<long long>(ThumbnailClockMs())) + ThumbnailExtension(format);
    r.status = WriteThumbnail(path, format, frame, length);
    if (r.status == BvNetThumbnailJpegWritten || r.status == BvNetThumbnailPngWritten)
        r.fileName = path.c_str();
    Report(&r);
}

void CChannelThumbnailsConn::OnBatchOver()
{
    // A stopped fetch reports nothing more.
    if (m_running)
        Report(nullptr);
}

}  // namespace bvnet

// ---- exports -----------------------------------------------------------------------------------

extern "C" {

BvNetHandle BvNetStartGetPlaybackThumbnails(BvNetHandle connection, const BvNetPlaybackThumbnailsParam* param)
{
    return bvnet::StartSessionHandle<bvnet::CThumbnailsConn>(connection, param);
}

BvNetHandle BvNetStartGetChannelThumbnails(BvNetHandle connection, const BvNetChannelThumbnailsParam* param)
{
    return bvnet::StartSessionHandle<bvnet::CChannelThumbnailsConn>(connection, param);
}

void BvNetStopGetPlaybackThumbnails(BvNetHandle* session)
{
    bvnet::StopSessionHandle<bvnet::CThumbnailsConn, bvnet::ThumbnailSession>(session, "BvNetStopGetPlaybackThumbnails");
}

void BvNetStopGetChannelThumbnails(BvNetHandle* session)
{
    bvnet::StopSessionHandle<bvnet::CChannelThumbnailsConn, bvnet::ThumbnailSession>(session, "BvNetStopGetChannelThumbnails");
}

}  // extern "C"
