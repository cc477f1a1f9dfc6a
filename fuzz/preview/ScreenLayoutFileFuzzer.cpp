// Arbitrary bytes as "screen.xml": every layout read is checked, and each one the check lets
// through goes into a catalogue slot and is walked as a wall places its windows.
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/bvCustomLayoutFile.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QList<bvCustomLayoutFile::Layout> layouts;
    if (!bvCustomLayoutFile::read(in, layouts))
        return 0;
    for (const bvCustomLayoutFile::Layout &layout : layouts) {
        if (!bvCustomLayoutFile::problem(layout).isEmpty())
            continue;
        BvVideoScreenLayout slot(uint8_t(layout.rows), uint8_t(layout.columns));
        slot.SetScreens(layout.cells, layout.rows, layout.columns);
        int covered = 0;
        for (const BvVideoScreenLayout::Placement &p : slot.placements())
            covered += p.rowSpan * p.columnSpan;
        // A layout that passed the check places no window outside its grid.
        if (covered > layout.rows * layout.columns)
            __builtin_trap();
    }
    return 0;
}
