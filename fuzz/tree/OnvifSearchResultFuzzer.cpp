// The device registry's reading of ONVIF search results over device-chosen bytes: each input
// is split at newlines into the answers of one search, read and cleaned against the results
// before them, then ended.
#include "common/QtFileFuzzInput.h"
#include "tree/BvEquipmentModel.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    bvfuzz::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    BvEquipmentModel registry;
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    for (const QByteArray &answer : input.split('\n'))
        registry.takeSearchResult(answer);
    registry.takeSearchResult("{}");
    return 0;
}
