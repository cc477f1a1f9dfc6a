#include "BvSyncSocketWrapper.h"

#include <utility>

#include "DatagramPacks.h"

#include "HexText.h"
#include "MsgProtect.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace bvnet {

namespace {
std::atomic<uint32_t> g_sequence{0};
std::atomic<uint32_t> g_frameSequence{0};

constexpr uint32_t kTrailer = 272;

void Append(std::vector<uint8_t>& v, const void* p, size_t n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    v.insert(v.end(), b, b + n);
}

void AppendU32(std::vector<uint8_t>& v, uint32_t x) { Append(v, &x, 4); }

// The device's answer to one step of the SRP-6a handshake comes under that step's codes.
bool IsSrpReply(const MsgBuf& reply, uint16_t sub) { return reply.head.mainType == kMainSrp && reply.head.subType == sub; }

// Logs a pack whose head does not hold together; false, for the caller to return.
bool RefusePack(const PackBuf& pack)
{
    std::printf("***Invalid pack PackType:%d, PackNum:%d, PackNo:%d, PackSize:%d***\n", pack.packType,
                pack.packCount, pack.packIndex, pack.dataSize);
    return false;
}

// The fields of a pack's 12-byte head, whether it came on a stream or in a datagram.
void ReadPackHead(const uint8_t* head, PackBuf& pack)
{
    pack.extBits = head[0];
    pack.packType = head[1];
    std::memcpy(&pack.packCount, head + 2, 2);
    std::memcpy(&pack.frameNo, head + 4, 4);
    std::memcpy(&pack.packIndex, head + 8, 2);
    std::memcpy(&pack.dataSize, head + 10, 2);
}

// Text at `at` of a reply body, up to its terminating zero or the end of the body.
std::string TextAt(const MsgBuf& m, uint32_t at)
{
    if (at >= m.head.bodyLen)
        return std::string();
    const char* p = reinterpret_cast<const char*>(m.Body()) + at;
    size_t max = m.head.bodyLen - at;
    return std::string(p, strnlen(p, max));
}

void RewriteResult(MsgBuf& reply)
{
    if (reply.head.result == 11)
        reply.head.result = 10004;
    else if (reply.head.result == 12)
        reply.head.result = 10005;
}

}  // namespace

uint32_t NextSequence()
{
    // 0 is no request: replies, waiters and asynchronous entries never carry it.
    uint32_t v;
    do {
        v = ++g_sequence;
    } while (v == 0);
    return v;
}
uint32_t NextFrameSequence() { return ++g_frameSequence; }

BvSyncSocketWrapper::BvSyncSocketWrapper(ISocketOwner* owner, const char* name)
    : m_owner(owner), m_name(std::string("[") + (name && *name ? name : "empty") + "]")
{
    m_tag = m_name;
}

bool BvSyncSocketWrapper::IsLoginType(uint16_t t)
{
    switch (t) {
    case 31: case 617: case 619: case 622: case 624: case 627: case 629: case 637:
        return true;
    default:
        return false;
    }
}

bool BvSyncSocketWrapper::Protect(std::vector<uint8_t>& wire, const MsgHeadWrap& headIn, const void* body,
                                  uint32_t bodyLen, bool trailer)
{
    MsgHeadWrap head = headIn;
    head.extBits = 0;  // heads built by the client carry no extension
    std::vector<uint8_t> msg;
    msg.reserve(sizeof head + bodyLen + (trailer ? kTrailer : 0));
    // The wire must say what was done: bits 2 exactly when the legacy scramble is applied.
    head.setProtBits(m_mode == 1 ? 2 : 0);
    if (trailer)
        head.bodyLen = bodyLen + kTrailer;
    Append(msg, &head, sizeof head);
    if (bodyLen)
        Append(msg, body, bodyLen);
    if (trailer) {
        AppendU32(msg, kTrailer);
        Append(msg, "TEDD", 4);
        AppendU32(msg, 7);  // modes 1, 2 and 4 are understood
        msg.resize(msg.size() + 260, 0);
    }
    const uint8_t* key = nullptr;
    const uint8_t* iv = nullptr;
    m_srp.get_key_iv(key, iv);
    switch (m_mode) {
    case 4:
        return m_msgSealer.Seal(key, m_counter, msg.data(), msg.size(), true, 4, wire);
    case 2:
        return SealMode2(key, iv, m_counter, msg.data(), msg.size(), wire);
    case 1:
        Scramble(msg.data() + 2, 14);
        Scramble(msg.data() + sizeof head, msg.size() - sizeof head);
        break;
    default:
        break;
    }
    Append(wire, msg.data(), msg.size());
    return true;
}

bool BvSyncSocketWrapper::SendMsg(const MsgHeadWrap& head, const void* body, bool trailer,
                                  const std::string& p2pText, bool p2p)
{
    return SendMsgOn(head, body, trailer, p2pText, p2p, 0, 0, nullptr);
}

bool BvSyncSocketWrapper::SendMsgPaced(const MsgHeadWrap& head, const void* body, size_t chunk, unsigned pauseMs,
                                       const std::atomic<bool>& going)
{
    return SendMsgOn(head, body, false, std::string(), false, chunk, pauseMs, &going);
}

bool BvSyncSocketWrapper::SendMsgOn(const MsgHeadWrap& head, const void* body, bool trailer,
                                    const std::string& p2pText, bool p2p, size_t chunk, unsigned pauseMs,
                                    const std::atomic<bool>* going)
{
    if (head.bodyLen && !body)
        return false;
    const bool first = m_nothingSent;
    trailer = trailer && first;
    if (first)
        m_mode = head.protBits() ? 1 : 0;
    ++m_counter;
    std::vector<uint8_t> wire;
    // The tunnel preamble goes before the first message of a socket only. Its text is limited
    // to 67 characters whatever the protection (the wire is built here, not in front room an
    // envelope head shares); the texts in use are at most 46.
    if (p2p && first && !p2pText.empty() && p2pText.size() <= 67) {
        Append(wire, "BVP2PMSG", 8);
        AppendU32(wire, uint32_t(p2pText.size() + 1));
        Append(wire, p2pText.c_str(), p2pText.size() + 1);
    }
    if (!Protect(wire, head, body, head.bodyLen, trailer))
        return false;
    if (!chunk || !pauseMs)
        return Send(wire.data(), wire.size());
    // Pieces while more than one piece remains, then the rest; a failed piece or a stop ends it.
    size_t at = 0;
    while (wire.size() - at > chunk) {
        if ((going && !going->load()) || !Send(wire.data() + at, chunk))
            return false;
        at += chunk;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    return Send(wire.data() + at, wire.size() - at);
}

bool BvSyncSocketWrapper::RecvMsg(MsgBuf& msg, bool* frameEncryption)
{
    msg.Clear();
    if (!IsStream()) {
        std::vector<uint8_t> dgram(kInlineArea);
        long n = RecvFrom(dgram.data(), dgram.size());
        if (n < long(sizeof(MsgHeadWrap)))
            return false;
        uint8_t* p = dgram.data();
        if ((p[0] & 3) == 2) {
            Unscramble(p + 2, size_t(n) - 2);
        }
        if (!msg.Assign(p, size_t(n)))
            return false;
        if (msg.head.protBits() == 2)
            msg.head.setProtBits(2);
        return OpenEnvelope(msg, frameEncryption);
    }
    uint8_t raw[16];
    if (!Recv(raw, sizeof raw))
        return false;
    const bool scrambled = (raw[0] & 3) == 2;
    MsgHeadWrap h;
    std::memcpy(&h, raw, sizeof h);
    if (scrambled) {
        uint8_t copy[16];
        std::memcpy(copy, raw, 16);
        Unscramble(copy + 2, 14);
        std::memcpy(&h, copy, sizeof h);
    }
    if (h.bodyLen > kMaxBody) {
        std::printf("**************Msgbuf is not big enough, and data is too big(%d), type:%d, sub type:%d, size:%d, "
                    "seq:%d\n",
                    int(h.bodyLen), h.mainType, h.subType, int(h.bodyLen), int(h.seq));
        return false;
    }
    if (!msg.Prepare(h.extLen(), h.bodyLen))
        return false;
    msg.head = h;
    if (!Recv(msg.Ext(), h.extLen()))
        return false;
    if (!Recv(msg.Body(), h.bodyLen))
        return false;
    if (scrambled) {
        // The head and the extension form one run; only the extension is left to undo.
        Unscramble(msg.Ext(), h.extLen());
        Unscramble(msg.Body(), h.bodyLen);
    }
    return OpenEnvelope(msg, frameEncryption);
}

bool BvSyncSocketWrapper::OpenEnvelope(MsgBuf& msg, bool* frameEncryption)
{
    if (msg.head.mainType != kMainEnvelope || (m_mode != 2 && m_mode != 4))
        return true;
    const uint8_t* key = nullptr;
    const uint8_t* iv = nullptr;
    m_srp.get_key_iv(key, iv);
    const uint8_t* inner = nullptr;
    uint32_t innerLen = 0;
    bool ok;
    if (m_mode == 2) {
        ok = OpenMode2(key, iv, msg.head, msg.Body(), msg.head.bodyLen, inner, innerLen);
    } else {
        uint8_t aad[16 + 252];
        std::memcpy(aad, &msg.head, 16);
        std::memcpy(aad + 16, msg.Ext(), msg.head.extLen());
        ok = m_msgOpener.Open(key, aad, 16 + msg.head.extLen(), msg.Body(), msg.head.bodyLen, inner, innerLen,
                              frameEncryption);
    }
    if (!ok)
        return false;
    // The inner message lies inside the body; copy it out before the buffer is reused.
    std::vector<uint8_t> copy(inner, inner + innerLen);
    if (!msg.Assign(copy.data(), copy.size())) {
        std::printf("======srp receive device msghead error\n");
        return false;
    }
    return true;
}

bool BvSyncSocketWrapper::PrepareSession()
{
    m_prepared = false;
    m_srpDone = false;
    const int connMode = m_owner ? m_owner->ConnectionProtectionMode() : 1;
    if (connMode != 2 && connMode != 4)
        return true;  // in the clear the request needs no handshake
    m_mode = 0;
    MsgBuf reply;
    m_prepared = SrpExchange(reply, false, connMode, false, {}) == SrpStep::Keyed;
    return m_prepared;
}

bool BvSyncSocketWrapper::SendKeyedRequest(const MsgHeadWrap& head, const void* body, MsgBuf& reply,
                                           bool* frameEncryption)
{
    if (!SendMsg(head, body) || !RecvMsg(reply, frameEncryption))
        return false;
    RewriteResult(reply);
    return true;
}

bool BvSyncSocketWrapper::SendAndRecvMsg(const MsgHeadWrap& head, const void* body, MsgBuf& reply, bool useSrp,
                                         bool p2p, const std::string& p2pText, bool* frameEncryption)
{
    // Keyed ahead (PrepareSession): the request goes as the handshake's own last step.
    if (std::exchange(m_prepared, false) && !IsLoginType(head.mainType))
        return SendKeyedRequest(head, body, reply, frameEncryption);
    const bool receivedBefore = !m_nothingReceived;
    m_srpDone = false;
    if (useSrp && m_owner) {
        if (IsLoginType(head.mainType)) {
            // The probe: the login with its credentials zeroed, and the capability trailer.
            std::vector<uint8_t> probe(static_cast<const uint8_t*>(body),
                                       static_cast<const uint8_t*>(body) + head.bodyLen);
            std::memset(probe.data(), 0, std::min<size_t>(72, probe.size()));
            if (!SendMsg(head, probe.data(), true, p2pText, p2p) || !RecvMsg(reply, frameEncryption))
                return false;
            if (reply.head.result != 10000) {
                if (!receivedBefore)
                    m_mode = reply.head.protBits() ? 1 : 0;
                return true;
            }
            int chosen = reply.head.bodyLen >= 8 ? int(ReadU32(reply.Body() + 4)) : 0;
            m_mode = 0;
            return SrpHandshake(head, body, reply, true, chosen, p2p, p2pText, frameEncryption);
        }
        const int connMode = m_owner->ConnectionProtectionMode();
        if (connMode == 2 || connMode == 4) {
            m_mode = 0;
            return SrpHandshake(head, body, reply, false, connMode, p2p, p2pText, frameEncryption);
        }
    }
    if (!SendMsg(head, body, false, p2pText, p2p) || !RecvMsg(reply, frameEncryption))
        return false;
    if (!receivedBefore)
        m_mode = reply.head.protBits() ? 1 : 0;
    return true;
}

bool BvSyncSocketWrapper::SrpHandshake(const MsgHeadWrap& head, const void* body, MsgBuf& reply, bool loginClass,
                                       int chosenMode, bool p2p, const std::string& p2pText, bool* frameEncryption)
{
    switch (SrpExchange(reply, loginClass, chosenMode, p2p, p2pText)) {
    case SrpStep::Failed:
        return false;
    case SrpStep::Answered:
        return true;
    case SrpStep::Keyed:
        break;
    }
    return SendKeyedRequest(head, body, reply, frameEncryption);
}

BvSyncSocketWrapper::SrpStep BvSyncSocketWrapper::SrpExchange(MsgBuf& reply, bool loginClass, int chosenMode,
                                                               bool p2p, const std::string& p2pText)
{
    const std::string I = bv::sha256Upper(m_owner->SrpUser());
    std::string A;
    if (!m_srp.init_user_password(I, m_owner->SrpPassword(), "1024") || !m_srp.get_A(A))
        return SrpStep::Failed;
    // Client public value: body length, A text, identity text.
    std::vector<uint8_t> b1;
    AppendU32(b1, uint32_t(A.size() + I.size() + 14));
    AppendU32(b1, uint32_t(A.size() + 1));
    Append(b1, A.c_str(), A.size() + 1);
    AppendU32(b1, uint32_t(I.size() + 1));
    Append(b1, I.c_str(), I.size() + 1);
    MsgHeadWrap h1 = MakeHead(kMainSrp, kSubSrpPublic, uint32_t(b1.size()), 0);
    if (!SendMsg(h1, b1.data(), false, p2pText, p2p) || !RecvMsg(reply) || !IsSrpReply(reply, kSubSrpPublic))
        return SrpStep::Failed;
    if (reply.head.result != 0) {
        RewriteResult(reply);
        return SrpStep::Answered;
    }
    if (reply.head.bodyLen < 12)
        return SrpStep::Failed;
    const uint32_t n = ReadU32(reply.Body() + 4);
    if (n == 0 || n > reply.head.bodyLen || uint64_t(12) + n > reply.head.bodyLen)
        return SrpStep::Failed;
    const std::string B = TextAt(reply, 8);
    const std::string salt = TextAt(reply, 12 + n);
    std::string M1;
    if (!m_srp.get_M1(B, salt, M1))
        return SrpStep::Failed;
    std::vector<uint8_t> b2;
    AppendU32(b2, uint32_t(M1.size() + 9));
    AppendU32(b2, uint32_t(M1.size() + 1));
    Append(b2, M1.c_str(), M1.size() + 1);
    MsgHeadWrap h2 = MakeHead(kMainSrp, kSubSrpProof, uint32_t(b2.size()), 0);
    // A proof under another message code is not the answer to ours, whatever it holds.
    if (!SendMsg(h2, b2.data()) || !RecvMsg(reply) || !IsSrpReply(reply, kSubSrpProof))
        return SrpStep::Failed;
    if (reply.head.result != 0) {
        RewriteResult(reply);
        return SrpStep::Answered;
    }
    if (!m_srp.authenticated(TextAt(reply, 8))) {
        reply.head.result = 10002;
        return SrpStep::Failed;
    }
    m_srpDone = true;
    const int mode = loginClass ? chosenMode : (m_owner ? chosenMode : 1);
    m_mode = mode;
    m_srp.set_mode(mode);
    return SrpStep::Keyed;
}

bool BvSyncSocketWrapper::SendFrame(const uint8_t* frame, size_t len)
{
    if (len < 40)
        return false;
    const uint32_t frameNo = ReadU32(frame + 8);
    const size_t packs = (len + 1399) / 1400;
    if (packs > 0xFFFF)
        return false;
    uint8_t buf[12 + 1400];
    for (size_t i = 0; i < packs; ++i) {
        const size_t off = i * 1400;
        const uint16_t size = uint16_t(std::min<size_t>(1400, len - off));
        buf[0] = 0;
        buf[1] = 0;
        uint16_t cnt = uint16_t(packs), idx = uint16_t(i);
        std::memcpy(buf + 2, &cnt, 2);
        std::memcpy(buf + 4, &frameNo, 4);
        std::memcpy(buf + 8, &idx, 2);
        std::memcpy(buf + 10, &size, 2);
        std::memcpy(buf + 12, frame + off, size);
        if (!Send(buf, 12 + size))
            return false;
    }
    return true;
}

bool BvSyncSocketWrapper::RecvPack(PackBuf& pack)
{
    uint8_t head[PackBuf::kHead];
    if (IsStream()) {
        if (!Recv(head, sizeof head))
            return false;
    } else {
        uint8_t dgram[kMaxPackDatagram];
        const long n = RecvFrom(dgram, sizeof dgram);
        if (n < long(PackBuf::kHead) || !ParsePackDatagram(dgram, size_t(n), pack))
            return false;
        goto check;
    }
    ReadPackHead(head, pack);
    if (!Recv(pack.ext, pack.extBits & 0xFCu))
        return false;
    if (pack.dataSize > PackBuf::kMaxData) {
        return RefusePack(pack);
    }
    if (!Recv(pack.data, pack.dataSize))
        return false;
check:
    if (pack.packType == 0 && (pack.packIndex >= pack.packCount || pack.dataSize > PackBuf::kMaxData)) {
        return RefusePack(pack);
    }
    return true;
}

bool BvSyncSocketWrapper::SendFrameV1(const uint8_t* frame, size_t len, bool encrypt)
{
    ++m_counter;
    std::vector<uint8_t> inner;
    inner.reserve(16 + len);
    MsgHeadWrap ih = MakeHead(0, 0, uint32_t(len), NextFrameSequence());
    Append(inner, &ih, sizeof ih);
    Append(inner, frame, len);
    const uint8_t* key = nullptr;
    const uint8_t* iv = nullptr;
    m_srp.get_key_iv(key, iv);
    std::vector<uint8_t> wire;
    if (!SealMode4(key, m_counter, inner.data(), inner.size(), encrypt, uint32_t(m_mode), wire))
        return false;
    return Send(wire.data(), wire.size());
}

bool BvSyncSocketWrapper::WholeFrameV1Buffered() const
{
    if (Buffered() < sizeof(MsgHeadWrap))
        return false;
    MsgHeadWrap env;
    std::memcpy(&env, BufferedData(), sizeof env);
    if (env.mainType != kMainEnvelope || env.extLen() != 0 || env.bodyLen > kMaxBody)
        return true;
    return Buffered() - sizeof env >= env.bodyLen;
}

bool BvSyncSocketWrapper::WholePackBuffered() const
{
    if (Buffered() < PackBuf::kHead)
        return false;
    const uint8_t* h = BufferedData();
    uint16_t size;
    std::memcpy(&size, h + 10, 2);
    if (size > PackBuf::kMaxData)
        return true;
    return Buffered() >= PackBuf::kHead + (h[0] & 0xFCu) + size;
}

bool BvSyncSocketWrapper::RecvFrameV1(FrameBuf& fb, uint16_t* innerMain, uint32_t& encryptedLen)
{
    encryptedLen = 0;
    MsgHeadWrap env;
    if (!RecvEnvelopeV1(env, fb))
        return false;
    return OpenFrameV1(m_frameOpener, env, fb.body ? fb.body : fb.buf.data(), fb.offset, fb.length, innerMain,
                       encryptedLen);
}

bool BvSyncSocketWrapper::RecvEnvelopeV1(MsgHeadWrap& env, FrameBuf& fb)
{
    if (!Recv(&env, sizeof env) || env.mainType != kMainEnvelope || env.extLen() != 0)
        return false;
    if (env.bodyLen > kMaxBody)
        return false;
    // A body that arrived whole is opened where it lies, without a copy.
    fb.body = IsStream() ? TakeBuffered(env.bodyLen) : nullptr;
    // Otherwise the room grows with the bytes that really arrive (doubling from 64 KiB),
    // so a head announcing 16 MiB costs nothing until the device sends them.
    size_t have = fb.body ? env.bodyLen : 0;
    while (have < env.bodyLen) {
        const size_t step = std::min<size_t>(env.bodyLen - have, std::max<size_t>(have, 65536));
        if (fb.buf.size() < have + step) {
            try {
                fb.buf.resize(have + step);
            } catch (...) {
                return false;
            }
        }
        if (!Recv(fb.buf.data() + have, step))
            return false;
        have += step;
    }
    return true;
}

bool BvSyncSocketWrapper::OpenFrameV1(Mode4Opener& opener, const MsgHeadWrap& env, uint8_t* body, size_t& offset,
                                      size_t& length, uint16_t* innerMain, uint32_t& encryptedLen) const
{
    encryptedLen = 0;
    if (env.bodyLen < 12)
        return false;
    const uint32_t L = ReadU32(body);
    if (L < kMode4Block || L >= env.bodyLen)
        return false;
    const uint32_t E = ReadU32(body + 8);
    size_t at = L;
    size_t avail = env.bodyLen - L;
    if (E != 0) {
        encryptedLen = E;
        const uint8_t* key = nullptr;
        const uint8_t* iv = nullptr;
        m_srp.get_key_iv(key, iv);
        const uint8_t* inner = nullptr;
        uint32_t innerLen = 0;
        if (!opener.Open(key, reinterpret_cast<const uint8_t*>(&env), sizeof env, body, env.bodyLen, inner, innerLen,
                         nullptr)) {
            std::printf("======aes256 frame decrypt failed\n");
            return false;
        }
        // The clear text is used where it lies; only its bounds change.
        at = size_t(inner - body);
        avail = innerLen;
    }
    if (avail < sizeof(MsgHeadWrap))
        return false;
    MsgHeadWrap ih;
    std::memcpy(&ih, body + at, sizeof ih);
    if (innerMain)
        *innerMain = ih.mainType;
    offset = at + sizeof ih;
    length = 0;
    if (ih.mainType != 0)
        return true;
    if (avail < sizeof ih + 40)
        return false;
    const uint32_t payload = ReadU32(body + offset + 12);
    if (payload > kMaxBody || uint64_t(40) + payload > avail - sizeof ih)
        return false;
    length = 40 + payload;
    return true;
}

}  // namespace bvnet
