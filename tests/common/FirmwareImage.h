#pragma once
// Firmware files of the device's format for the upgrade tests, and writing them where a test
// chooses them from.
#include "BvNet/FirmwareFile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <vector>

namespace bvtest {

// A sectioned firmware file: sections of the given sizes (numbered 0, 1, 2 ...), its check word
// set, or set wrong when `corrupt`.
inline QByteArray sectionedFirmware(const std::vector<int>& sizes, bool corrupt = false)
{
    const size_t n = sizes.size();
    QByteArray f(int(bvnet::kFirmwareHead + n * bvnet::kFirmwareEntry), '\0');
    const uint32_t count = uint32_t(n);
    std::memcpy(f.data() + 12, &count, 4);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t pos = uint32_t(f.size()), len = uint32_t(sizes[i]), number = uint32_t(i);
        char* e = f.data() + bvnet::kFirmwareHead + i * bvnet::kFirmwareEntry;
        std::memcpy(e + 8, &pos, 4);
        std::memcpy(e + 12, &len, 4);
        std::memcpy(e + 16, &number, 4);
        f.append(QByteArray(sizes[i], char('a' + i)));
    }
    const auto* b = reinterpret_cast<const uint8_t*>(f.constData());
    uint32_t crc = bvnet::UpgradeCrc(0, b, 4);
    crc = bvnet::UpgradeCrc(crc, b + 8, size_t(f.size()) - 8);
    if (corrupt)
        crc ^= 1;
    std::memcpy(f.data() + 4, &crc, 4);
    return f;
}

// Writes `data` into `name` in `dir` and gives its path.
inline QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& data)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

}  // namespace bvtest
