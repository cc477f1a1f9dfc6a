// The status and alarm block decoder over device-chosen bytes: a 4-byte head (device type,
// channel count, flags: bit 0 GetAlarmChns, bit 1 other vendor) and then blocks, each a
// 16-bit message id and a 16-bit length with that many bytes, decoded one after the other on
// the same record so that kept channel records meet later blocks. A file without a valid
// head (the seed fixtures) is decoded whole under every message id the decoder knows.
#include "comm/BvDevParamWrap.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {

const int kIds[] = {113, 187, 189, 190, 191, 192, 203, 205, 207, 212, 213, 215, 216, 218, 248, 249, 250,
                    251, 252, 253, 257, 258, 259, 272, 275, 287, 610, 611, 615, 616, 861, 65502};

void decodeAll(BvDevParamWrap &w, const uint8_t *data, size_t size)
{
    for (int id : kIds)
        w.inputStrcut(id, reinterpret_cast<const char *>(data), int(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    if (size > 1 << 20)
        return 0;

    BvDevParamWrap w;
    if (size < 4) {
        decodeAll(w, data, size);
        return 0;
    }
    QJsonObject reply{{"ChannelNum", int(data[1])}, {"AnalogChNum", int(data[1] / 2)},
                      {"GetAlarmChns", int(data[2] & 1)}};
    w.init(int(data[0] % 11), reply, (data[2] & 2) ? 3 : 0, false);
    size_t at = 4;
    bool framed = false;
    while (at + 4 <= size) {
        const int id = data[at] | data[at + 1] << 8;
        const size_t len = size_t(data[at + 2] | data[at + 3] << 8);
        at += 4;
        if (len > size - at)
            break;
        framed = true;
        w.inputStrcut(id, reinterpret_cast<const char *>(data + at), int(len));
        at += len;
    }
    if (!framed)
        decodeAll(w, data, size);
    return 0;
}
