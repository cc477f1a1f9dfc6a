#pragma once
// For fuzz targets that need Qt's GUI: one application object on the offscreen platform for the
// whole run, made at the first input. `warm` runs once right after it, so that what Qt fills on
// first use (fonts, styles, texts) is charged to no input.
#include "LocalTime.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>

#include <cstddef>
#include <cstdint>

namespace bvfuzz {

template <class App, class Warm>
App *offscreenApp(Warm warm)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static App *app = [&] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        readLocalTimeZoneOnce();
        auto *a = new App(argc, argv);
        warm();
        return a;
    }();
    return app;
}

template <class App>
App *offscreenApp()
{
    return offscreenApp<App>([] {});
}

// One input of a GUI target: the application made (and `warm` run) at the first, an input over
// 1 MiB skipped, `run` given the bytes, then the events it posted delivered and the objects it
// let go deleted, or they pile up from input to input.
template <class App, class Warm, class Run>
int runGuiInput(const uint8_t *data, size_t size, Warm warm, Run run)
{
    offscreenApp<App>(warm);
    if (size > (1u << 20))
        return 0;
    run(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

}  // namespace bvfuzz
