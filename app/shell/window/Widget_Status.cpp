#include "shell/window/Widget_Status.h"

#include "settings/GlobalArg.h"
#include "settings/IniVariantGuard.h"

#include <QDebug>
#include <QFile>
#include <QSettings>
#include <QTemporaryFile>

#include <algorithm>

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

// The file is ours, but its counts are only text: far beyond anything the client saves, the
// rest of an array is ignored, and so is everything past a total number of records.
constexpr int kMaxArrayEntries = 256;
constexpr int kMaxRecords = 4096;
int g_recordsLeft = kMaxRecords;

template <typename T, typename ReadOne>
QList<T> readArray(QSettings &s, const char *name, ReadOne readOne)
{
    QList<T> out;
    const int stored = s.beginReadArray(QLatin1String(name));
    const int n = std::min({stored, kMaxArrayEntries, g_recordsLeft});
    if (n < stored)
        qWarning() << "window status file: only" << qMax(n, 0) << "of" << stored << "entries of" << name << "are read";
    g_recordsLeft -= qMax(n, 0);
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

// A stored rectangle may hold any numbers; a window geometry that no screen can have (or whose
// right edge overflows) is brought into the range X11 coordinates have, an empty one is null.
QRect readGeometry(QSettings &s)
{
    // Only the stored corners are read: QRect's own width and null tests overflow at the limits.
    const QRect r = s.value(QStringLiteral("windowGeometry")).toRect();
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    r.getCoords(&x1, &y1, &x2, &y2);
    const qint64 width = qint64(x2) - x1 + 1;
    const qint64 height = qint64(y2) - y1 + 1;
    if (width <= 0 || height <= 0)
        return QRect();
    constexpr qint64 kLimit = 32767;
    const auto clamp = [](qint64 v, qint64 lo, qint64 hi) { return int(std::min(std::max(v, lo), hi)); };
    return QRect(clamp(x1, -kLimit, kLimit), clamp(y1, -kLimit, kLimit), clamp(width, 1, kLimit),
                 clamp(height, 1, kLimit));
}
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
    // clear() decodes every value of the old file first: a damaged one must be gone by then,
    // and a file that cannot be repaired cannot take the new status either.
    if (!IniVariantGuard::repairFile(path)) {
        qWarning() << "window status file" << path << "cannot be repaired; the status is not saved";
        return;
    }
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
    // A read leaves the file as it is: QSettings reads a copy without the values it could not
    // decode safely.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList dropped;
    const QByteArray clean = IniVariantGuard::withoutUnsafeValues(file.readAll(), &dropped);
    file.close();
    for (const QString &key : dropped)
        qWarning() << "window status file: the value of" << key << "is damaged and ignored";
    QTemporaryFile copy;
    if (!dropped.isEmpty()) {
        if (!copy.open() || copy.write(clean) != clean.size() || !copy.flush())
            return {};
        copy.close();
    }
    QSettings s(dropped.isEmpty() ? path : copy.fileName(), QSettings::IniFormat);
    g_recordsLeft = kMaxRecords;
    return readArray<WindowStatus>(s, "window_status", [&s]() {
        WindowStatus w;
        w.windowGeometry = readGeometry(s);
        w.isFullScreen = readBool(s, "isFullScreen");
        w.isCurWindow = readBool(s, "isCurWindow");
        w.isMainWindow = readBool(s, "isMainWindow");
        w.maxTabIndex = readInt(s, "maxTabIndex");
        w.views = readViews(s);
        return w;
    });
}
