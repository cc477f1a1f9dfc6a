// Firmware upgrades over arbitrary bytes. The first byte picks the reader:
//   0  a sectioned firmware file (head, section entries, check word);
//   1  one camera progress message body, each record turned into the adapter's status text;
//   2  a start request (JSON) as the adapter reads it, and a status code with its percent.
#include "BvNet/FirmwareFile.h"
#include "Common/JsonRead.h"
#include "sdkwrapper/brevanto/DeviceManager/upgrade.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t which = data[0] % 3;
    ++data;
    --size;
    switch (which) {
    case 0: {
        const std::vector<uint8_t> file(data, data + size);
        std::vector<bvnet::FirmwareSection> sections;
        std::vector<uint32_t> crcs;
        if (bvnet::ReadFirmwareSections(file, &sections, &crcs))
            for (size_t i = 0; i < sections.size(); ++i) {
                const auto& s = sections[i];
                volatile uint8_t last = s.length ? file.at(size_t(s.position) + s.length - 1) : 0;
                (void)last;
                // A section's check word from the file's one pass is that of its bytes.
                if (crcs.at(i) != bvnet::UpgradeCrc(0, file.data() + s.position, s.length))
                    __builtin_trap();
            }
        break;
    }
    case 1: {
        // The body is copied to a buffer of its own size, so a read past it is caught.
        const std::vector<uint8_t> body(data, data + size);
        bvnet::ForEachCameraRecord(body.data(), uint32_t(body.size()), [](const uint8_t* r) {
            volatile size_t n = upgrade::status_text(402, r).size();
            (void)n;
        });
        break;
    }
    case 2: {
        Json::Value request;
        if (bvcommon::json::parseStrict(reinterpret_cast<const char*>(data), size, &request)) {
            BvNetRemoteUpgradeParam param{};
            std::string path;
            upgrade::fill_request(request, &param, &path);
        }
        if (size >= 8) {
            const uint32_t code = 390 + data[0] % 16;
            const uintptr_t value = uintptr_t(data[1]) | uintptr_t(data[2]) << 8;
            if (code != 402) {
                volatile size_t n = upgrade::status_text(code, reinterpret_cast<const void*>(value)).size();
                (void)n;
            }
        }
        break;
    }
    }
    return 0;
}
