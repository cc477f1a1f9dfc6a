#pragma once
// One-shot sessions on a socket of their own, each with one worker: `CTimingConn` (clock
// request 721, reply to a callback), `CAsyncDeviceCapture` (snapshot 306 to a callback and a file)
// and `GetDevicePicture` (stored pictures 277 handed over frame by frame).
#include "BvNetDeviceSessions.h"
#include "BvSyncSocketWrapper.h"
#include "PackAssembler.h"

#include "Common/DebugLocks.h"
#include "Common/SdkEvent.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace bvnet {

class DevConnection;

// What the stored-picture session receives after its request was accepted: picture frames in
// packs (kind 0), "no picture" (kind 2) and the end (kind 3). Driven by bytes alone.
class DevicePictureReceiver
{
public:
    enum class Event { None, Picture, NoData, End };
    Event Add(const PackBuf& pack);
    const uint8_t* Frame() const { return m_assembler.Frame(); }
    uint32_t FrameLength() const { return m_assembler.FrameLength(); }
    // The picture info of the completed frame (its pointers into Frame()).
    BvNetPictureInfo Info() const;

private:
    PackAssembler m_assembler;
};

// The socket, the worker and the stop every session shares.
// The caller's callbacks of a device-side stream, as its request gives them: the data callback
// is required, the status callback optional.
template <class Request>
struct DeviceSideCallbacks
{
    decltype(Request::dataCallback) data = nullptr;
    decltype(Request::statusCallback) status = nullptr;
    void* user = nullptr;

    bool Set(const Request& p)
    {
        if (!p.dataCallback)
            return false;
        data = p.dataCallback;
        status = p.statusCallback;
        user = p.userData;
        return true;
    }

    void Status(int32_t state, const void* owner) const
    {
        if (!status)
            return;
        bvcommon::CallbackScope scope(bvcommon::Sdk::Net, owner);
        status(state, user);
    }
};

class DeviceSideSession
{
public:
    DeviceSideSession(std::shared_ptr<DevConnection> conn, const char* socketName);
    virtual ~DeviceSideSession();
    DeviceSideSession(const DeviceSideSession&) = delete;
    DeviceSideSession& operator=(const DeviceSideSession&) = delete;

    virtual bool Start();
    // Ends the worker: no callback runs after the return. Not from a callback of the session.
    virtual void Stop();

protected:
    enum class Exchange { Failed, Refused, Accepted };
    virtual void Run() = 0;
    // Waits for the login, opens the socket and sends `mainType` with `body`; Accepted for a
    // matching reply with result 0, Refused for a matching one with another (in `reply`).
    Exchange Request(uint16_t mainType, const void* body, uint32_t length, int recvTimeoutMs, MsgBuf& reply,
                     int sendTimeoutMs = 5000);
    void CloseSocket();
    // Sleeps up to `ms`; false when the session is stopped meanwhile.
    bool Pause(uint32_t ms);

    std::shared_ptr<DevConnection> m_conn;
    BvSyncSocketWrapper m_socket;
    std::mutex m_sockMutex;  // guards m_socket between the worker and Stop's kill
    std::atomic<bool> m_running {false};

private:
    static long RecvFun(void* self);

    CSdkEvent m_wake_event;
    CSdkEvent m_done_event;
    bool m_scheduled = false;
};

class CTimingConn : public DeviceSideSession
{
public:
    explicit CTimingConn(std::shared_ptr<DevConnection> conn);
    ~CTimingConn() override { Stop(); }
    bool SetRequest(const BvNetTimingParam& p);

private:
    void Run() override;

    BvNetTimingCallback m_result_cb = nullptr;
    void* m_user = nullptr;
    std::vector<uint8_t> m_request;
};

class CAsyncDeviceCapture : public DeviceSideSession
{
public:
    explicit CAsyncDeviceCapture(std::shared_ptr<DevConnection> conn);
    ~CAsyncDeviceCapture() override { Stop(); }
    bool SetRequest(const BvNetAsyncCaptureParam& p);

private:
    void Run() override;
    // The picture that came whole and was stored where asked, or null.
    void Deliver(const uint8_t* picture, uint32_t length);

    BvNetCaptureParam m_request {};
    BvNetAsyncCaptureCallback m_cb = nullptr;
    void* m_user = nullptr;
};

class GetDevicePicture : public DeviceSideSession
{
public:
    explicit GetDevicePicture(std::shared_ptr<DevConnection> conn);
    ~GetDevicePicture() override { Stop(); }
    bool SetRequest(const BvNetGetPictureParam& p);

    // The status a refused request reports (0: none).
    static int32_t RefusalStatus(uint32_t result);

private:
    void Run() override;
    enum class Attempt { Failed, Over };
    Attempt GetDevicePictureRecvFun(MsgBuf& reply);
    void Status(int32_t code);

    std::vector<uint8_t> m_request;
    BvNetPictureDataCallback m_data_cb = nullptr;
    BvNetPictureStatusCallback m_status_cb = nullptr;
    void* m_user = nullptr;
    int m_retries = 3;
};

}  // namespace bvnet
