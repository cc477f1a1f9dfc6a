// Arbitrary bytes as the window status file: read into records, whose geometry the main
// window then uses.
#include "shell/window/Widget_Status.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {
QTemporaryDir *g_dir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    g_dir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = g_dir->filePath(QStringLiteral("statusConfig.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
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
