// The device receive path over arbitrary bytes, read through a socket pair exactly as a
// device's bytes arrive: message heads, the legacy scramble and the mode-2/mode-4
// envelopes, packs joined by the assembler, and V1 frames. The first byte picks the path
// (bits 0-1: messages, packs, V1 frames) and the protection mode (bits 2-3: 0, 1, 2, 4).
#include "BvNet/BvSyncSocketWrapper.h"
#include "BvNet/PackAssembler.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int path = data[0] & 3;
    static const int kModes[4] = {0, 1, 2, 4};
    const int mode = kModes[(data[0] >> 2) & 3];
    ++data;
    --size;
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0)
        return 0;
    // The whole input goes in before reading starts; what does not fit is left out.
    size_t put = 0;
    while (put < size) {
        const ssize_t n = ::send(sv[0], data + put, size - put, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n <= 0)
            break;
        put += size_t(n);
    }
    ::close(sv[0]);

    Owner owner(mode);
    bvnet::BvSyncSocketWrapper sock(&owner, "fuzz");
    sock.Adopt(sv[1], true);
    sock.SetMode(mode);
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
