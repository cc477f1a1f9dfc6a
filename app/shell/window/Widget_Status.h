#pragma once
// The window status file: the page windows and live-view pages of the last run, so that the
// main window can rebuild them at the next start. The only code that reads or writes it.
#include <QList>
#include <QRect>
#include <QString>

#include "model/MainViewStatus.h"

struct EmapStatus
{
    int emapIDIndex = 0;
};

struct ViewStatus
{
    // The kind of page: the main window writes 1 for a live-view page, the only kind it saves
    // and rebuilds, and files of earlier runs hold that value.
    int viewType = 0;
    bool isCurView = false;
    int order = 0;
    QString text;  // not stored
    QList<MainViewStatus> mainViews;
    QList<EmapStatus> emaps;
};

struct WindowStatus
{
    QRect windowGeometry;
    bool isFullScreen = false;
    bool isCurWindow = false;
    bool isMainWindow = false;
    int maxTabIndex = 0;
    QList<ViewStatus> views;
};

class Widget_Status
{
public:
    Widget_Status() = default;
    static void saveWidgetsStatus(QList<WindowStatus> &windows);
    static QList<WindowStatus> readWidgetsStatus();
    // The same on an explicit path (the two above use the status file's path).
    static void saveWidgetsStatus(const QString &path, const QList<WindowStatus> &windows);
    static QList<WindowStatus> readWidgetsStatus(const QString &path);
};
