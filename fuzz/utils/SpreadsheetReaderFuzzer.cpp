// Any bytes as a workbook file: the reader either refuses them or yields sheets whose cells
// stay inside its bounds.
#include "utils/BvSpreadsheet.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BvSpreadsheet book;
    if (!book.load(&buffer))
        return 0;
    for (const QString &name : book.sheetNames()) {
        const BvSpreadsheet::Worksheet *sheet = book.sheet(name);
        if (!sheet || sheet->lastRow() > BvSpreadsheet::kMaxRows || sheet->lastColumn() > BvSpreadsheet::kMaxColumns)
            abort();
        for (int r = 1; r <= sheet->lastRow() && r <= 50; ++r)
            for (int c = 1; c <= sheet->lastColumn() && c <= 20; ++c)
                (void)sheet->cellAt(r, c).toString();
    }
    return 0;
}
