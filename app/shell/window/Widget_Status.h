#pragma once
// The window status file: the page windows and live-view pages of the last run, so that the
// main window can rebuild them at the next start. The only code that reads or writes it.
#include <QList>
#include <QRect>
#include <QString>

struct StreamStatus
{
    qint64 groupChannelID = 0;
    int videoIndex = 0;
    int isCurSelected = 0;
    int isSoundOn = 0;
};

struct MainViewStatus
{
    bool isFullScreen = false;
    int screenIndex = 0;
    int screenBeginIndex = 0;
    int isScreenEnlarge = 0;
    int autoSwitchInterval = 0;
    int autoSwitchIndependent = 0;
    int autoSwitchIsOn = 0;
    QList<StreamStatus> streams;
};

struct EmapStatus
{
    int emapIDIndex = 0;
};

struct ViewStatus
{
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
