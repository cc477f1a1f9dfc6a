// Arbitrary bytes as the window status file: read into records, whose geometry the main
// window then uses.
#include "shell/window/Widget_Status.h"

#include "common/QtFileFuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    bvfuzz::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = bvfuzz::inputAsFile(QStringLiteral("statusConfig.ini"), data, size);
    const QList<WindowStatus> windows = Widget_Status::readWidgetsStatus(path);
    qint64 sum = 0;
    for (const WindowStatus &w : windows) {
        // What the main window computes from a restored geometry.
        sum += w.windowGeometry.width() + w.windowGeometry.height() + w.windowGeometry.right()
               + w.windowGeometry.bottom() + w.windowGeometry.center().x();
        for (const ViewStatus &v : w.views)
            sum += v.mainViews.size() + v.emaps.size();
    }
    return sum == 42 ? 0 : 0;
}
