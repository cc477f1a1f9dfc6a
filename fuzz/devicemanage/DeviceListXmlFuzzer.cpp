// Arbitrary bytes as an exported device list (XML) for import: read in the current layout and
// with the older "Group" layout, against an installation without devices or groups, then the
// last steps before storing (left-out groups and channels dropped, renamed devices).
#include "devicemanage/DeviceListTransfer.h"

#include "common/QtFileFuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    bvfuzz::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = bvfuzz::inputAsFile(QStringLiteral("devices.xml"), data, size);
    DeviceListExisting existing;
    for (bool older : {false, true}) {
        DeviceListImport in;
        if (DeviceListTransfer::readXml(path, existing, in, older))
            DeviceListTransfer::finishImport(in);
    }
    return 0;
}
