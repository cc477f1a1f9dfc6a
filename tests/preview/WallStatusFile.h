#pragma once
// The live page's status in "statusConfig.ini" as the main window writes it at its close and
// reads it at the next start, for the wall tests that check what a close saves.
#include "model/MainViewStatus.h"
#include "shell/window/Widget_Status.h"

#include <QList>
#include <QString>

namespace bvtest {

// Writes one main window with one live view holding `status`, as the close does.
inline void saveWallStatus(const QString &file, const MainViewStatus &status)
{
    ViewStatus view;
    view.viewType = 1;
    view.isCurView = true;
    view.mainViews << status;
    WindowStatus window;
    window.isMainWindow = true;
    window.isCurWindow = true;
    window.views << view;
    const QList<WindowStatus> all{window};
    Widget_Status::saveWidgetsStatus(file, all);
}

// The first live view's status of the file, as the next start reads it; false when it has none.
inline bool readWallStatus(const QString &file, MainViewStatus *status)
{
    const QList<WindowStatus> windows = Widget_Status::readWidgetsStatus(file);
    if (windows.isEmpty() || windows[0].views.isEmpty() || windows[0].views[0].mainViews.isEmpty())
        return false;
    *status = windows[0].views[0].mainViews[0];
    return true;
}

}  // namespace bvtest
