#pragma once
// For fuzz targets that need Qt's GUI: one application object on the offscreen platform for the
// whole run, made at the first input. `warm` runs once right after it, so that what Qt fills on
// first use (fonts, styles, texts) is charged to no input.
#include "LocalTime.h"

#include <QByteArray>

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

}  // namespace bvfuzz
