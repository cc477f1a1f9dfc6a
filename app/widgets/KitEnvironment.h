#pragma once
// What the UI kit needs from the shell and the settings, behind small hooks that start-up
// wires (so the kit builds and tests without them):
//   KitEnvironment::setEditionQuery([](int f) { return BvAppSettings::instance()->isEdition(f); });
//   KitEnvironment::setTitleBarStyleQuery(...)  // optional: BvStyleSheet's title-bar looks
// Until wired, no edition flag is set and the standard looks apply.
#include <QString>

#include <functional>

class KitEnvironment
{
public:
    static void setEditionQuery(std::function<bool(int flag)> query);
    static bool isEdition(int flag);

    // The title bar's style sheet for a style index, or a null text to leave it unstyled.
    static void setTitleBarStyleQuery(std::function<QString(int styleIndex)> query);
    static QString titleBarStyle(int styleIndex);
    static QString standardTitleBarStyle(int styleIndex);
};
