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

// Every level of the file is an array of groups: these two walk one, the callers say which
// keys each element has.
template <typename T, typename WriteOne>
void writeArray(QSettings &s, const char *name, const QList<T> &items, WriteOne writeOne)
{
    s.beginWriteArray(QLatin1String(name));
    for (int i = 0; i < items.size(); ++i) {
        s.setArrayIndex(i);
        writeOne(items[i]);
    }
    s.endArray();
}

template <typename T, typename ReadOne>
QList<T> readArray(QSettings &s, const char *name, ReadOne readOne)
{
    QList<T> out;
    const int n = s.beginReadArray(QLatin1String(name));
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        out << readOne();
    }
    s.endArray();
    return out;
}

void writeStreams(QSettings &s, const QList<StreamStatus> &streams)
{
    writeArray(s, "stream_status", streams, [&s](const StreamStatus &st) {
        s.setValue(QStringLiteral("groupChannelID"), st.groupChannelID);
        s.setValue(QStringLiteral("videoIndex"), st.videoIndex);
        s.setValue(QStringLiteral("isCurSelected"), st.isCurSelected);
        s.setValue(QStringLiteral("isSoundOn"), st.isSoundOn);
    });
}

void writeMainViews(QSettings &s, const QList<MainViewStatus> &views)
{
    writeArray(s, "mainview_status", views, [&s](const MainViewStatus &m) {
        s.setValue(QStringLiteral("isFullScreen"), m.isFullScreen);
        s.setValue(QStringLiteral("screenIndex"), m.screenIndex);
        s.setValue(QStringLiteral("screenBeginIndex"), m.screenBeginIndex);
        s.setValue(QStringLiteral("isScreenEnlarge"), m.isScreenEnlarge);
        s.setValue(QStringLiteral("autoSwitchInterval"), m.autoSwitchInterval);
        s.setValue(QStringLiteral("autoSwitchIndependent"), m.autoSwitchIndependent);
        s.setValue(QStringLiteral("autoSwitchIsOn"), m.autoSwitchIsOn);
        writeStreams(s, m.streams);
    });
}

void writeViews(QSettings &s, const QList<ViewStatus> &views)
{
    writeArray(s, "view_status", views, [&s](const ViewStatus &v) {
        s.setValue(QStringLiteral("isCurView"), v.isCurView);
        s.setValue(QStringLiteral("viewType"), v.viewType);
        s.setValue(QStringLiteral("order"), v.order);
        writeMainViews(s, v.mainViews);
        writeArray(s, "Emap_status", v.emaps,
                   [&s](const EmapStatus &e) { s.setValue(QStringLiteral("emapIDIndex"), e.emapIDIndex); });
    });
}

// A missing key gives a null value; its conversion gives the empty rectangle, false or 0.
int readInt(QSettings &s, const char *key) { return s.value(QLatin1String(key)).toInt(); }
bool readBool(QSettings &s, const char *key) { return s.value(QLatin1String(key)).toBool(); }

QList<StreamStatus> readStreams(QSettings &s)
{
    return readArray<StreamStatus>(s, "stream_status", [&s]() {
        StreamStatus st;
        st.groupChannelID = s.value(QStringLiteral("groupChannelID")).toLongLong();
        st.videoIndex = readInt(s, "videoIndex");
        st.isCurSelected = readInt(s, "isCurSelected");
        st.isSoundOn = readInt(s, "isSoundOn");
        return st;
    });
}

QList<MainViewStatus> readMainViews(QSettings &s)
{
    return readArray<MainViewStatus>(s, "mainview_status", [&s]() {
        MainViewStatus m;
        m.isFullScreen = readBool(s, "isFullScreen");
        m.screenIndex = readInt(s, "screenIndex");
        m.screenBeginIndex = readInt(s, "screenBeginIndex");
        m.isScreenEnlarge = readInt(s, "isScreenEnlarge");
        m.autoSwitchInterval = readInt(s, "autoSwitchInterval");
        m.autoSwitchIndependent = readInt(s, "autoSwitchIndependent");
        m.autoSwitchIsOn = readInt(s, "autoSwitchIsOn");
        m.streams = readStreams(s);
        return m;
    });
}

QList<ViewStatus> readViews(QSettings &s)
{
    return readArray<ViewStatus>(s, "view_status", [&s]() {
        ViewStatus v;
        v.isCurView = readBool(s, "isCurView");
        v.viewType = readInt(s, "viewType");
        v.order = readInt(s, "order");
        v.mainViews = readMainViews(s);
        v.emaps = readArray<EmapStatus>(s, "Emap_status", [&s]() { return EmapStatus{readInt(s, "emapIDIndex")}; });
        return v;
    });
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
    writeArray(s, "window_status", windows, [&s](const WindowStatus &w) {
        s.setValue(QStringLiteral("windowGeometry"), w.windowGeometry);
        s.setValue(QStringLiteral("isFullScreen"), w.isFullScreen);
        s.setValue(QStringLiteral("isCurWindow"), w.isCurWindow);
        s.setValue(QStringLiteral("isMainWindow"), w.isMainWindow);
        s.setValue(QStringLiteral("maxTabIndex"), w.maxTabIndex);
        writeViews(s, w.views);
    });
}

QList<WindowStatus> Widget_Status::readWidgetsStatus(const QString &path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return {};
    QSettings s(path, QSettings::IniFormat);
    return readArray<WindowStatus>(s, "window_status", [&s]() {
        WindowStatus w;
        w.windowGeometry = s.value(QStringLiteral("windowGeometry")).toRect();
        w.isFullScreen = readBool(s, "isFullScreen");
        w.isCurWindow = readBool(s, "isCurWindow");
        w.isMainWindow = readBool(s, "isMainWindow");
        w.maxTabIndex = readInt(s, "maxTabIndex");
        w.views = readViews(s);
        return w;
    });
}
