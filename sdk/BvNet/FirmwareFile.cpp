#include "FirmwareFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace bvnet {

namespace {
uint32_t U32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
}  // namespace

uint32_t UpgradeCrc(uint32_t crc, const uint8_t* data, size_t length)
{
    // zlib's CRC-32 is the same polynomial with the register inverted before and after; its
    // word-at-a-time loop checks a 64-MiB image several times faster than a byte table.
    uint32_t z = crc ^ 0xFFFFFFFFu;
    while (length > 0) {
        const uInt n = uInt(std::min<size_t>(length, 1u << 30));
        z = uint32_t(crc32(z, data, n));
        data += n;
        length -= n;
    }
    return z ^ 0xFFFFFFFFu;
}

bool ReadFirmwareSections(const std::vector<uint8_t>& file, std::vector<FirmwareSection>* sections)
{
    const size_t size = file.size();
    if (size < kFirmwareHead)
        return false;
    const uint64_t n = U32(file.data() + 12);
    if (n > (size - kFirmwareHead) / kFirmwareEntry)
        return false;
    std::vector<FirmwareSection> out;
    out.reserve(size_t(n));
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* e = file.data() + kFirmwareHead + i * kFirmwareEntry;
        FirmwareSection s {U32(e + 8), U32(e + 12), U32(e + 16)};
        if (s.number > 31 || uint64_t(s.position) + s.length > size)
            return false;
        out.push_back(s);
    }
    uint32_t crc = UpgradeCrc(0, file.data(), 4);
    crc = UpgradeCrc(crc, file.data() + 8, size - 8);
    if (crc != U32(file.data() + 4))
        return false;
    sections->swap(out);
    return true;
}

bool ForEachCameraRecord(const uint8_t* body, uint32_t length, const std::function<void(const uint8_t*)>& each)
{
    if (!body || length < 4)
        return false;
    const uint32_t rec = uint32_t(body[0]) | uint32_t(body[1]) << 8 | uint32_t(body[2]) << 16 | uint32_t(body[3]) << 24;
    // A shorter record would be read past its end.
    if (rec < kCameraRecordMin || rec > length)
        return false;
    for (uint32_t off = 0; length - off >= rec; off += rec)
        each(body + off);
    return true;
}

}  // namespace bvnet
