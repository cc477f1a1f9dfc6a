// LAN discovery bytes as a device or any host on the LAN may send them. The first byte picks
// the reader: 0 a whole datagram (outer message, then opening with a fixed key pair), 1 an
// inner reply as if it had opened (the found-device record built from it), 2 a key or sealed
// text given to the opening step as peer key and as sealed text.
#include "bvAdapter/MulticastMessages.h"
#include "bvAdapter/X25519EncDec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static void *handle = [] {
        void *h = createX25519();
        getPublicKey(h, true);
        return h;
    }();
    if (size < 1)
        return 0;
    const char *rest = reinterpret_cast<const char *>(data + 1);
    const size_t n = size - 1;
    switch (data[0] % 3) {
    case 0: {
        bvmcast::OpenedReply opened;
        if (bvmcast::openDatagram(handle, QByteArray(rest, int(n)), opened) == bvmcast::ReadResult::Opened) {
            DevinceInfo dev;
            bvmcast::readSearchAnswer(opened, dev);
        }
        break;
    }
    case 1: {
        bvmcast::OpenedReply opened;
        if (opened.reply.ParseFromArray(rest, int(n))) {
            DevinceInfo dev;
            bvmcast::readSearchAnswer(opened, dev);
            std::string again;
            opened.reply.SerializeToString(&again);
        }
        break;
    }
    default: {
        const std::string text(rest, n);
        std::string out;
        decrypt(handle, text, text, out);
        uint8_t tag = 0;
        X25519EncDec::readTagged(text, tag, out);
        break;
    }
    }
    return 0;
}
