#include "shell/window/Widget_Status.h"

#include "settings/GlobalArg.h"

#include <QFile>
#include <QSettings>

namespace {
QString statusFilePath()
{
    const QString *path = GlobalArg::statusConfigPath();
    return path ? *path : QString();
}

void writeStreams(QSettings &s, const QList<StreamStatus> &streams)
{
    s.beginWriteArray(QStringLiteral("stream_status"));
    for (int i = 0; i < streams.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("groupChannelID"), streams[i].groupChannelID);
        s.setValue(QStringLiteral("videoIndex"), streams[i].videoIndex);
        s.setValue(QStringLiteral("isCurSelected"), streams[i].isCurSelected);
        s.setValue(QStringLiteral("isSoundOn"), streams[i].isSoundOn);
    }
    s.endArray();
}

void writeMainViews(QSettings &s, const QList<MainViewStatus> &views)
{
    s.beginWriteArray(QStringLiteral("mainview_status"));
    for (int i = 0; i < views.size(); ++i) {
        const MainViewStatus &m = views[i];
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("isFullScreen"), m.isFullScreen);
        s.setValue(QStringLiteral("screenIndex"), m.screenIndex);
        s.setValue(QStringLiteral("screenBeginIndex"), m.screenBeginIndex);
        s.setValue(QStringLiteral("isScreenEnlarge"), m.isScreenEnlarge);
        s.setValue(QStringLiteral("autoSwitchInterval"), m.autoSwitchInterval);
        s.setValue(QStringLiteral("autoSwitchIndependent"), m.autoSwitchIndependent);
        s.setValue(QStringLiteral("autoSwitchIsOn"), m.autoSwitchIsOn);
        writeStreams(s, m.streams);
    }
    s.endArray();
}

void writeViews(QSettings &s, const QList<ViewStatus> &views)
{
    s.beginWriteArray(QStringLiteral("view_status"));
    for (int i = 0; i < views.size(); ++i) {
        const ViewStatus &v = views[i];
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("isCurView"), v.isCurView);
        s.setValue(QStringLiteral("viewType"), v.viewType);
        s.setValue(QStringLiteral("order"), v.order);
        writeMainViews(s, v.mainViews);
        s.beginWriteArray(QStringLiteral("Emap_status"));
        for (int j = 0; j < v.emaps.size(); ++j) {
            s.setArrayIndex(j);
            s.setValue(QStringLiteral("emapIDIndex"), v.emaps[j].emapIDIndex);
        }
        s.endArray();
    }
    s.endArray();
}

// A missing key gives a null value; its conversion gives the empty rectangle, false or 0.
int readInt(QSettings &s, const char *key) { return s.value(QLatin1String(key)).toInt(); }
bool readBool(QSettings &s, const char *key) { return s.value(QLatin1String(key)).toBool(); }

QList<StreamStatus> readStreams(QSettings &s)
{
    QList<StreamStatus> out;
    const int n = s.beginReadArray(QStringLiteral("stream_status"));
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        StreamStatus st;
        st.groupChannelID = s.value(QStringLiteral("groupChannelID")).toLongLong();
        st.videoIndex = readInt(s, "videoIndex");
        st.isCurSelected = readInt(s, "isCurSelected");
        st.isSoundOn = readInt(s, "isSoundOn");
        out << st;
    }
    s.endArray();
    return out;
}

QList<MainViewStatus> readMainViews(QSettings &s)
{
    QList<MainViewStatus> out;
    const int n = s.beginReadArray(QStringLiteral("mainview_status"));
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        MainViewStatus m;
        m.isFullScreen = readBool(s, "isFullScreen");
        m.screenIndex = readInt(s, "screenIndex");
        m.screenBeginIndex = readInt(s, "screenBeginIndex");
        m.isScreenEnlarge = readInt(s, "isScreenEnlarge");
        m.autoSwitchInterval = readInt(s, "autoSwitchInterval");
        m.autoSwitchIndependent = readInt(s, "autoSwitchIndependent");
        m.autoSwitchIsOn = readInt(s, "autoSwitchIsOn");
        m.streams = readStreams(s);
        out << m;
    }
    s.endArray();
    return out;
}

QList<ViewStatus> readViews(QSettings &s)
{
    QList<ViewStatus> out;
    const int n = s.beginReadArray(QStringLiteral("view_status"));
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        ViewStatus v;
        v.isCurView = readBool(s, "isCurView");
        v.viewType = readInt(s, "viewType");
        v.order = readInt(s, "order");
        v.mainViews = readMainViews(s);
        const int e = s.beginReadArray(QStringLiteral("Emap_status"));
        for (int j = 0; j < e; ++j) {
            s.setArrayIndex(j);
            v.emaps << EmapStatus{readInt(s, "emapIDIndex")};
        }
        s.endArray();
        out << v;
    }
    s.endArray();
    return out;
}
}  // namespace

void Widget_Status::saveWidgetsStatus(QList<WindowStatus> &windows) { saveWidgetsStatus(statusFilePath(), windows); }

QList<WindowStatus> Widget_Status::readWidgetsStatus() { return readWidgetsStatus(statusFilePath()); }

void Widget_Status::saveWidgetsStatus(const QString &path, const QList<WindowStatus> &windows)
{
    if (path.isEmpty())
        return;
    QSettings s(path, QSettings::IniFormat);
    s.clear();
    s.sync();
    s.beginWriteArray(QStringLiteral("window_status"));
    for (int i = 0; i < windows.size(); ++i) {
        const WindowStatus &w = windows[i];
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("windowGeometry"), w.windowGeometry);
        s.setValue(QStringLiteral("isFullScreen"), w.isFullScreen);
        s.setValue(QStringLiteral("isCurWindow"), w.isCurWindow);
        s.setValue(QStringLiteral("isMainWindow"), w.isMainWindow);
        s.setValue(QStringLiteral("maxTabIndex"), w.maxTabIndex);
        writeViews(s, w.views);
    }
    s.endArray();
}

QList<WindowStatus> Widget_Status::readWidgetsStatus(const QString &path)
{
    QList<WindowStatus> out;
    if (path.isEmpty() || !QFile::exists(path))
        return out;
    QSettings s(path, QSettings::IniFormat);
    const int n = s.beginReadArray(QStringLiteral("window_status"));
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        WindowStatus w;
        w.windowGeometry = s.value(QStringLiteral("windowGeometry")).toRect();
        w.isFullScreen = readBool(s, "isFullScreen");
        w.isCurWindow = readBool(s, "isCurWindow");
        w.isMainWindow = readBool(s, "isMainWindow");
        w.maxTabIndex = readInt(s, "maxTabIndex");
        w.views = readViews(s);
        out << w;
    }
    s.endArray();
    return out;
}
