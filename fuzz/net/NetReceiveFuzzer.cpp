// The device receive path over arbitrary bytes, read through a socket pair exactly as a
// device's bytes arrive: message heads, the legacy scramble and the mode-2/mode-4
// envelopes, packs joined by the assembler, and V1 frames. The first byte picks the path
// (bits 0-1: messages, packs, V1 frames), the protection mode (bits 2-3: 0, 1, 2, 4) and:
//   bit 4  keyed: the socket holds a known session key, and (messages) the rest of the input
//          is a run of inner messages, each "<u16 length><bytes>", sealed with that key as a
//          device would, so the inner heads, the SHA-1 check and the GCM open are reached;
//   bit 5  with bit 4: one byte of the sealed stream flipped (the byte after the first);
//   bit 6  the SRP handshake instead: the input is the device's replies to it (B and salt
//          fuzzed, then the proof answer), in mode 2 or 4;
//   bit 7  (V1 frames) received as a download receives them, into shared chunks, each message
//          opened where it lies while the earlier ones are still held.
#include "BvNet/BvSyncSocketWrapper.h"
#include "BvNet/EnvelopeChunks.h"
#include "BvNet/MsgHead.h"
#include "BvNet/MsgProtect.h"
#include "BvNet/PackAssembler.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

class Owner : public bvnet::ISocketOwner
{
public:
    explicit Owner(int mode) : m_mode(mode) {}
    std::string SrpUser() const override { return "admin"; }
    std::string SrpPassword() const override { return "123456"; }
    int ConnectionProtectionMode() const override { return m_mode; }

private:
    int m_mode;
};

const uint8_t kKey[32] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb,
                          0xcc, 0xdd, 0xee, 0xf0, 0x01, 0x12, 0x23, 0x34, 0x45, 0x56, 0x67,
                          0x78, 0x89, 0x9a, 0xab, 0xbc, 0xcd, 0xde, 0xef, 0xf1, 0x02};
const uint8_t kIv[32] = {0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa,
                         0xab, 0xac, 0xad, 0xae, 0xaf, 0xb0, 0xb1, 0xb2, 0xb3, 0xb4, 0xb5,
                         0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xbb, 0xbc, 0xbd, 0xbe, 0xbf};

// "<u16 length><inner message>" runs, each sealed as the device would seal it.
std::vector<uint8_t> Sealed(const uint8_t* data, size_t size, int mode)
{
    std::vector<uint8_t> out;
    uint32_t counter = 1;
    while (size >= 2 && out.size() < (1u << 20)) {
        const size_t len = std::min<size_t>(size - 2, size_t(data[0]) | size_t(data[1]) << 8);
        const uint8_t* inner = data + 2;
        if (mode == 2)
            bvnet::SealMode2(kKey, kIv, counter++, inner, len, out);
        else
            bvnet::SealMode4(kKey, counter++, inner, len, true, 4, out);
        data += 2 + len;
        size -= 2 + len;
    }
    return out;
}

void Put(int fd, const uint8_t* data, size_t size)
{
    // The whole input goes in before reading starts; what does not fit is left out.
    size_t put = 0;
    while (put < size) {
        const ssize_t n = ::send(fd, data + put, size - put, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n <= 0)
            break;
        put += size_t(n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int path = data[0] & 3;
    static const int kModes[4] = {0, 1, 2, 4};
    const int mode = kModes[(data[0] >> 2) & 3];
    const bool keyed = (data[0] & 0x10) && (mode == 2 || mode == 4);
    const bool flip = data[0] & 0x20;
    const bool srp = (data[0] & 0x40) && (mode == 2 || mode == 4);
    const bool chunked = data[0] & 0x80;
    ++data;
    --size;
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0)
        return 0;
    if (keyed && !srp && path != 1 && path != 2) {
        std::vector<uint8_t> wire = Sealed(data, size, mode);
        if (flip && wire.size() > 1)
            wire[1 + size_t(data[0]) % (wire.size() - 1)] ^= 0x5a;
        Put(sv[0], wire.data(), wire.size());
    } else {
        Put(sv[0], data, size);
    }
    // The SRP path sends as well: its peer stays open for reading, only its writes end.
    if (srp)
        ::shutdown(sv[0], SHUT_WR);
    else
        ::close(sv[0]);

    Owner owner(mode);
    bvnet::BvSyncSocketWrapper sock(&owner, "fuzz");
    sock.Adopt(sv[1], true);
    sock.SetMode(mode);
    if (srp) {
        // A parameter request of a connection in mode 2 or 4 starts the handshake first.
        uint8_t body[8] = {};
        bvnet::MsgHeadWrap head{};
        head.mainType = 20;
        head.bodyLen = sizeof body;
        bvnet::MsgBuf reply;
        sock.SendAndRecvMsg(head, body, reply, true);
        ::close(sv[0]);
        return 0;
    }
    if (keyed)
        sock.AdoptSessionKeyForTesting(kKey, kIv, 32, mode);
    switch (path) {
    case 0:
    case 3: {
        bvnet::MsgBuf msg;
        bool frameEncryption = false;
        while (sock.RecvMsg(msg, &frameEncryption)) {
        }
        break;
    }
    case 1: {
        auto pack = std::make_unique<bvnet::PackBuf>();
        bvnet::PackAssembler assembler;
        while (sock.RecvPack(*pack)) {
            if (assembler.AddPack(*pack)) {
                volatile uint8_t sink = assembler.Frame()[assembler.FrameLength() - 1];
                (void)sink;
            }
        }
        break;
    }
    case 2: {
        if (chunked) {
            bvnet::EnvelopeChunks chunks;
            bvnet::Mode4Opener opener;
            std::vector<bvnet::EnvelopeChunks::Message> held;
            bvnet::EnvelopeChunks::Message msg;
            while (chunks.Next(sock, msg)) {
                size_t offset = 0, length = 0;
                uint16_t innerMain = 0;
                uint32_t encrypted = 0;
                if (sock.OpenFrameV1(opener, msg.env, msg.body, offset, length, &innerMain, encrypted) && length) {
                    volatile uint8_t sink = msg.body[offset + length - 1];
                    (void)sink;
                }
                held.push_back(std::move(msg));
                if (held.size() > 64)
                    held.erase(held.begin());
            }
            break;
        }
        bvnet::FrameBuf fb;
        uint16_t innerMain = 0;
        uint32_t encrypted = 0;
        while (sock.RecvFrameV1(fb, &innerMain, encrypted)) {
            if (fb.length) {
                volatile uint8_t sink = fb.Frame()[fb.length - 1];
                (void)sink;
            }
        }
        break;
    }
    }
    return 0;
}
