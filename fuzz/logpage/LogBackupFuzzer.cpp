// Arbitrary bytes as a log backup to open, read as CSV text and as a workbook.
#include "logpage/BvLogBackup.h"

#include "common/QtFileFuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    bvfuzz::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QVector<BvLogRow> rows;
    BvLogBackup::ReadFault fault;
    BvLogBackup::readCsv(bytes, rows, fault);
    BvLogBackup::readXlsx(bytes, rows, fault);
    return 0;
}
