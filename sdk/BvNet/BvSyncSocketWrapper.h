#pragma once
// The socket of one use of a connection: assembles, protects and sends one
// message, receives one whole message, runs the SRP-6a handshake before a
// request, and moves media frames as packs or V1 frames.
#include "MsgHead.h"
#include "MsgProtect.h"
#include "srp6/bv_srp6_client.h"
#include "SyncSocket.h"

#include <atomic>
#include <string>
#include <vector>

namespace bvnet {

// What a socket needs of its connection: the credentials of the handshake and
// the protection mode of the connection's main socket.
class ISocketOwner
{
public:
    virtual ~ISocketOwner() = default;
    virtual std::string SrpUser() const = 0;
    virtual std::string SrpPassword() const = 0;
    virtual int ConnectionProtectionMode() const = 0;
};

// One pack of the older media stream format: 12-byte head, extension, data.
struct PackBuf
{
    static constexpr uint32_t kHead = 12;
    static constexpr uint32_t kMaxData = 8192;
    uint8_t extBits = 0;
    uint8_t packType = 0;
    uint16_t packCount = 0;
    uint32_t frameNo = 0;
    uint16_t packIndex = 0;
    uint16_t dataSize = 0;
    uint8_t ext[252];
    uint8_t data[kMaxData];
};

// Receive buffer of V1 frames, reused from frame to frame.
struct FrameBuf
{
    std::vector<uint8_t> buf;
    // The message body: in buf, or where it lies in the socket's read-ahead when it
    // arrived whole (valid until the next receive).
    uint8_t* body = nullptr;
    size_t offset = 0;  // where the frame record starts
    size_t length = 0;  // 40 + payload length
    const uint8_t* Frame() const { return (body ? body : buf.data()) + offset; }
    uint8_t* Frame() { return (body ? body : buf.data()) + offset; }
};

// Process-wide sequence numbers of the heads the SDK builds (the incremented value is used).
uint32_t NextSequence();
uint32_t NextFrameSequence();

class BvSyncSocketWrapper : public SyncSocket
{
public:
    BvSyncSocketWrapper(ISocketOwner* owner, const char* name);

    bool SendMsg(const MsgHeadWrap& head, const void* body, bool trailer = false, const std::string& p2pText = {},
                 bool p2p = false);
    // As SendMsg, the wire cut into pieces of `chunk` bytes with a pause of `pauseMs` after each
    // (both non-zero), for devices that cannot take a long message at once. It gives up (false)
    // as soon as `going` turns false, so that a stop never waits for the rest.
    bool SendMsgPaced(const MsgHeadWrap& head, const void* body, size_t chunk, unsigned pauseMs,
                      const std::atomic<bool>& going);
    bool RecvMsg(MsgBuf& msg, bool* frameEncryption = nullptr);
    bool SendAndRecvMsg(const MsgHeadWrap& head, const void* body, MsgBuf& reply, bool useSrp, bool p2p = false,
                        const std::string& p2pText = {}, bool* frameEncryption = nullptr);
    // Runs the SRP-6a handshake a request of the connection's protection mode needs (none in
    // the clear) on this connected socket ahead of the request, so that the next
    // SendAndRecvMsg sends its request at once. Not for logins, nor through the P2P service
    // (its first message carries the preamble). False where the handshake failed.
    bool PrepareSession();

    bool SendFrame(const uint8_t* frame, size_t len);
    bool RecvPack(PackBuf& pack);
    bool SendFrameV1(const uint8_t* frame, size_t len, bool encrypt);
    // `innerMain` receives the inner head's main type (0 for a frame).
    bool RecvFrameV1(FrameBuf& fb, uint16_t* innerMain, uint32_t& encryptedLen);
    // The two halves of RecvFrameV1, for a receiver that opens its messages on another thread:
    // one V1 message as it came (its head in `env`, its body where fb.body or fb.buf hold it),
    // and the opening of such a body in place with this socket's key, which sets `offset` and
    // `length` as RecvFrameV1 sets fb's. The opening only reads the socket's key: it may run
    // beside the receive, not beside a handshake.
    bool RecvEnvelopeV1(MsgHeadWrap& env, FrameBuf& fb);
    bool OpenFrameV1(Mode4Opener& opener, const MsgHeadWrap& env, uint8_t* body, size_t& offset, size_t& length,
                     uint16_t* innerMain, uint32_t& encryptedLen) const;

    // True when the read-ahead holds a whole V1 frame message (or a whole pack), or a
    // head that RecvFrameV1 (RecvPack) refuses at once: then the call does not block.
    bool WholeFrameV1Buffered() const;
    bool WholePackBuffered() const;

    int Mode() const { return m_mode; }
    // Whether the last SendAndRecvMsg ran the SRP-6a handshake to the device's proof.
    bool SrpDone() const { return m_srpDone; }
    // Tests and fuzz targets only: the state after a handshake that gave this key (mode 2: 16
    // bytes of key and IV used, mode 4: 32 bytes of key).
    void AdoptSessionKeyForTesting(const uint8_t* key, const uint8_t* iv, size_t len, int mode)
    {
        m_srp.set_key_iv(key, iv, len);
        m_srp.set_mode(mode);
        m_mode = mode;
        m_srpDone = true;
    }
    void SetMode(int mode) { m_mode = mode; }
    const std::string& Name() const { return m_name; }

    static bool IsLoginType(uint16_t mainType);

private:
    bool SendMsgOn(const MsgHeadWrap& head, const void* body, bool trailer, const std::string& p2pText, bool p2p,
                   size_t chunk, unsigned pauseMs, const std::atomic<bool>* going);
    bool Protect(std::vector<uint8_t>& wire, const MsgHeadWrap& head, const void* body, uint32_t bodyLen,
                 bool trailer);
    bool OpenEnvelope(MsgBuf& msg, bool* frameEncryption);
    bool SrpHandshake(const MsgHeadWrap& head, const void* body, MsgBuf& reply, bool loginClass, int chosenMode,
                      bool p2p, const std::string& p2pText, bool* frameEncryption);
    // The handshake's two exchanges: Keyed once the device's proof is checked, Answered where
    // the device refused a step (its result in `reply`), Failed otherwise.
    enum class SrpStep { Failed, Answered, Keyed };
    SrpStep SrpExchange(MsgBuf& reply, bool loginClass, int chosenMode, bool p2p, const std::string& p2pText);
    // The request on a keyed socket, its result in the device's terms.
    bool SendKeyedRequest(const MsgHeadWrap& head, const void* body, MsgBuf& reply, bool* frameEncryption);

    ISocketOwner* m_owner;
    std::string m_name;
    uint32_t m_counter = 0;
    int m_mode = 1;
    bool m_srpDone = false;
    bool m_prepared = false;  // PrepareSession keyed the socket; the next request goes at once
    bv_srp6_client m_srp;
    Mode4Opener m_frameOpener;  // V1 frames, received on one thread
    // Mode-4 messages: one context for each direction, keyed once per session key (the sends
    // are serialised as the counter is, the receives run on one thread).
    Mode4Opener m_msgOpener;
    Mode4Sealer m_msgSealer;
};

}  // namespace bvnet
