#include "DeviceSideSessions.h"
#include "Common/DebugLog.h"

#include "Connections.h"
#include "DevConnection.h"
#include "PictureFile.h"
#include "SessionHandles.h"

#include "Common/BvFrame.h"
#include "Common/DebugLocks.h"
#include "Common/TaskPool.h"

#include <sys/socket.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace bvnet {

namespace {
constexpr uint16_t kSideMainTiming = 721;
constexpr uint16_t kSideMainCapture = 306;
constexpr uint16_t kSideMainPicture = 277;
constexpr uint8_t kSidePackPicture = 0;
constexpr uint8_t kSidePackNoData = 2;
constexpr uint8_t kSidePackEnd = 3;
constexpr uint32_t kMaxTimingRequest = 65536;
constexpr uint32_t kMinPictureRequest = 36;
constexpr uint32_t kMaxPictureRequest = 64;
constexpr int kSideRecvBuffer = 0x100000;

// Copies a caller's record that begins with its own length, when that length is in range.
bool CopySizedRecord(const void* record, uint32_t least, uint32_t most, std::vector<uint8_t>& out)
{
    if (!record)
        return false;
    const auto* b = static_cast<const uint8_t*>(record);
    const uint32_t length = ReadU32(b);
    if (length < least || length > most)
        return false;
    out.assign(b, b + length);
    return true;
}
}  // namespace

// ---- stored-picture packs ----------------------------------------------------------------------

DevicePictureReceiver::Event DevicePictureReceiver::Add(const PackBuf& pack)
{
    switch (pack.packType) {
    case kSidePackEnd:
        return Event::End;
    case kSidePackNoData:
        return Event::NoData;
    case kSidePackPicture:
        return m_assembler.AddPack(pack) ? Event::Picture : Event::None;
    default:
        return Event::None;
    }
}

BvNetPictureInfo DevicePictureReceiver::Info() const
{
    BvNetPictureInfo info {};
    __BV_FRAME_S__ head {};
    std::memcpy(&head, Frame(), sizeof head);
    info.data = Frame() + BV_FRAME_HEAD_SIZE;
    info.length = FrameLength() - BV_FRAME_HEAD_SIZE;
    info.format = head.codec == 5 ? 5 : 1;
    info.time = head.time;
    return info;
}

// ---- shared steps -------------------------------------------------------------------------------

DeviceSideSession::DeviceSideSession(std::shared_ptr<DevConnection> conn, const char* socketName)
    : m_conn(std::move(conn))
    , m_socket(m_conn.get(), socketName)
{
    m_wake_event.Init(true, false);
    m_done_event.Init(true, false);
}

DeviceSideSession::~DeviceSideSession()
{
    // Derived classes stop first (the worker calls into them); this only frees.
    m_wake_event.Destroy();
    m_done_event.Destroy();
}

bool DeviceSideSession::Start()
{
    m_running = true;
    m_scheduled = sl_task_add(&DeviceSideSession::RecvFun, this) == 0;
    if (!m_scheduled)
        m_running = false;
    return m_scheduled;
}

void DeviceSideSession::Stop()
{
    m_running = false;
    if (!m_scheduled)
        return;
    m_wake_event.Set();
    {
        std::lock_guard<std::mutex> lk(m_sockMutex);
        m_socket.KillSocket();
    }
    // Every wait of the worker is cut by the wake event and every socket call by the kill.
    m_done_event.Wait(CSdkEvent::kInfinite);
    m_scheduled = false;
}

long DeviceSideSession::RecvFun(void* self)
{
    auto* s = static_cast<DeviceSideSession*>(self);
    s->Run();
    s->CloseSocket();
    s->m_done_event.Set();
    return 0;
}

void DeviceSideSession::CloseSocket()
{
    std::lock_guard<std::mutex> lk(m_sockMutex);
    m_socket.Close();
}

bool DeviceSideSession::Pause(uint32_t ms)
{
    m_wake_event.Wait(ms);
    return m_running;
}

DeviceSideSession::Exchange DeviceSideSession::Request(uint16_t mainType, const void* body, uint32_t length,
                                                       int recvTimeoutMs, MsgBuf& reply, int sendTimeoutMs)
{
    CloseSocket();
    while (m_running && !m_conn->IsLoggedIn()) {
        if (m_wake_event.Wait(100))
            break;
    }
    const MsgHeadWrap head = MakeHead(mainType, 0, length, NextSequence(), m_conn->ProtBits());
    {
        std::lock_guard<std::mutex> lk(m_sockMutex);
        if (!m_running || !m_socket.Socket(m_conn->Ip(), m_conn->Port(), m_conn->LogName(), true))
            return Exchange::Failed;
        m_socket.SetTimeouts(sendTimeoutMs, recvTimeoutMs);
        m_socket.SetSockOpt(SOL_SOCKET, SO_RCVBUF, mainType == kSideMainTiming ? 4096 : kSideRecvBuffer);
    }
    if (!m_socket.Connect(5000) || !m_conn->IsLoggedIn() || !m_running
        || !m_socket.SendAndRecvMsg(head, body, reply, true, m_conn->BvP2PService(), "[normal]" + m_socket.Name())
        || reply.head.mainType != head.mainType || reply.head.subType != head.subType || reply.head.seq != head.seq)
        return Exchange::Failed;
    return reply.head.result == 0 ? Exchange::Accepted : Exchange::Refused;
}

// ---- timing -------------------------------------------------------------------------------------

CTimingConn::CTimingConn(std::shared_ptr<DevConnection> conn)
    : DeviceSideSession(std::move(conn), "timing")
{
}

bool CTimingConn::SetRequest(const BvNetTimingParam& p)
{
    if (!p.callback || !CopySizedRecord(p.request, 4, kMaxTimingRequest, m_request))
        return false;
    m_result_cb = p.callback;
    m_user = p.userData;
    return true;
}

void CTimingConn::Run()
{
    MsgBuf reply;
    bool delivered = false;
    if (Request(kSideMainTiming, m_request.data(), uint32_t(m_request.size()), 35000, reply) == Exchange::Accepted) {
        // Callers read the reply by its first word: it must lie within what arrived.
        const uint32_t n = reply.head.bodyLen;
        delivered = n >= 4 && ReadU32(reply.Body()) <= n;
        if (delivered) {
            bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
            m_result_cb(reply.Body(), m_user);
        }
    }
    if (!delivered) {
        bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
        m_result_cb(nullptr, m_user);
    }
}

// ---- asynchronous capture -----------------------------------------------------------------------

CAsyncDeviceCapture::CAsyncDeviceCapture(std::shared_ptr<DevConnection> conn)
    : DeviceSideSession(std::move(conn), "async_capture")
{
}

bool CAsyncDeviceCapture::SetRequest(const BvNetAsyncCaptureParam& p)
{
    if (!p.callback && strnlen(p.capture.path, sizeof p.capture.path - 1) == 0)
        return false;
    m_request = p.capture;
    m_request.path[sizeof m_request.path - 1] = '\0';
    m_cb = p.callback;
    m_user = p.userData;
    return true;
}

void CAsyncDeviceCapture::Deliver(const uint8_t* picture, uint32_t length)
{
    if (!m_cb)
        return;
    bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
    m_cb(picture, picture ? length : 0, m_user);
}

void CAsyncDeviceCapture::Run()
{
    uint8_t body[20] = {};
    WriteU32(body, sizeof body);
    WriteU32(body + 4, m_conn->ClientValue());
    WriteU32(body + 8, m_request.channel);
    std::memcpy(body + 12, m_request.extra, 8);
    MsgBuf reply;
    // The result code is not looked at: the announced length alone says whether a picture comes.
    if (Request(kSideMainCapture, body, sizeof body, 15000, reply) == Exchange::Failed || reply.head.bodyLen < 4)
        return Deliver(nullptr, 0);
    const uint32_t n = ReadU32(reply.Body());
    if (n == 0 || n > kMaxPictureBytes)
        return Deliver(nullptr, 0);
    std::vector<uint8_t> picture(n);
    if (!m_socket.Recv(picture.data(), n) || !m_running)
        return Deliver(nullptr, 0);
    if (m_request.path[0] && !WritePictureFile(m_request.path, picture.data(), n))
        return Deliver(nullptr, 0);
    Deliver(picture.data(), n);
}

// ---- stored pictures ----------------------------------------------------------------------------

GetDevicePicture::GetDevicePicture(std::shared_ptr<DevConnection> conn)
    : DeviceSideSession(std::move(conn), "capture")
{
}

bool GetDevicePicture::SetRequest(const BvNetGetPictureParam& p)
{
    if (!p.dataCallback || !CopySizedRecord(p.request, kMinPictureRequest, kMaxPictureRequest, m_request))
        return false;
    WriteU32(m_request.data() + 32, m_conn->ClientValue());
    m_data_cb = p.dataCallback;
    m_status_cb = p.statusCallback;
    m_user = p.userData;
    m_retries = 3;
    return true;
}

int32_t GetDevicePicture::RefusalStatus(uint32_t result)
{
    switch (result) {
    case 322: return BvNetMsgRecordPlayDevicePlayback;
    case 325: return BvNetMsgRecordPlayHDDFormat;
    case 68: return BvNetMsgNoBandWidth;
    case 50:
    case 407: return BvNetMsgNoPlaybackAuth;
    case 360: return BvNetMsgIsModifyHdd;
    case 409: return BvMetMsgPreviewActivateFaile;
    default: return 0;
    }
}

void GetDevicePicture::Status(int32_t code)
{
    if (!m_status_cb)
        return;
    bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
    m_status_cb(code, m_user);
}

GetDevicePicture::Attempt GetDevicePicture::GetDevicePictureRecvFun(MsgBuf& reply)
{
    if (Request(kSideMainPicture, m_request.data(), uint32_t(m_request.size()), 5000, reply) != Exchange::Accepted)
        return Attempt::Failed;
    DevicePictureReceiver receiver;
    std::unique_ptr<PackBuf> pack(new PackBuf);
    while (m_running && m_conn->IsLoggedIn()) {
        if (!m_socket.RecvPack(*pack))
            return Attempt::Failed;
        switch (receiver.Add(*pack)) {
        case DevicePictureReceiver::Event::End:
            BV_DEBUGF("======recv file end\n");
            Status(BvNetMsgRecordPlayIFrameEnd);
            return Attempt::Over;
        case DevicePictureReceiver::Event::NoData:
            BV_DEBUGF("======recv file no data\n");
            Status(BvNetMsgRecordPlayNoData);
            return Attempt::Over;
        case DevicePictureReceiver::Event::Picture: {
            const BvNetPictureInfo info = receiver.Info();
            __BV_FRAME_S__ head {};
            std::memcpy(&head, receiver.Frame(), sizeof head);
            BV_DEBUGF("======recv frame:no:%d, type:%c, encode type:%d\n", int(head.frameNo), head.type, int(head.codec));
            bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
            m_data_cb(&info, m_user, 0, info.format);
            break;
        }
        case DevicePictureReceiver::Event::None:
            break;
        }
    }
    return Attempt::Failed;
}

void GetDevicePicture::Run()
{
    while (m_running && m_retries > 0) {
        MsgBuf reply;
        reply.head.result = 0;
        if (GetDevicePictureRecvFun(reply) == Attempt::Over)
            break;
        --m_retries;
        if (!m_running || m_retries < 1)
            break;
        if (const int32_t code = reply.head.result ? RefusalStatus(reply.head.result) : 0)
            Status(code);
        CloseSocket();
        if (!Pause(1000))
            break;
    }
    Status(BvNetMsgRecordPlayClosed);
}

}  // namespace bvnet

// ---- exports ------------------------------------------------------------------------------------

extern "C" {

BvNetHandle BvNetStartTiming(BvNetHandle connection, const BvNetTimingParam* param)
{
    return bvnet::StartSessionHandle<bvnet::CTimingConn>(connection, param);
}

void BvNetStopTiming(BvNetHandle* session)
{
    bvnet::StopSessionHandle<bvnet::CTimingConn, bvnet::DeviceSideSession>(session, "BvNetStopTiming");
}

BvNetHandle BvNetAsyncCapture(BvNetHandle connection, const BvNetAsyncCaptureParam* param)
{
    return bvnet::StartSessionHandle<bvnet::CAsyncDeviceCapture>(connection, param);
}

void BvNetStopCapture(BvNetHandle* session)
{
    bvnet::StopSessionHandle<bvnet::CAsyncDeviceCapture, bvnet::DeviceSideSession>(session, "BvNetStopCapture");
}

BvNetHandle BvNetStartGetPicture(BvNetHandle connection, const BvNetGetPictureParam* param)
{
    return bvnet::StartSessionHandle<bvnet::GetDevicePicture>(connection, param);
}

void BvNetStopGetPicture(BvNetHandle* session)
{
    bvnet::StopSessionHandle<bvnet::GetDevicePicture, bvnet::DeviceSideSession>(session, "BvNetStopGetPicture");
}

}  // extern "C"
