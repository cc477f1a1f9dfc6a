// bv-devctl local FILE: plays a local record file (a download, a local recording) through the
// device object's local playback into a render view, and prints
//   span <begin> <end>           (the file's first and last second)
//   status <text>                (each status text of the session, as event 1036 brings it)
//   seek <time> <result>         (--seek: once the first pictures were drawn)
//   time <text>                  (the play time after a seek, and at the end)
//   thumbnail <time> <bytes>     (--thumbnails n: n pictures spread over the span; --out keeps
//                                 them as PNG files)
//   drawn <n>                    (pictures drawn; at the end)
// It ends at the end of the file, after --duration ms (0: at the end only) or on SIGINT.
// --window shows the pictures in a window. No device is needed.
#include "DevCtl.h"

#include "BvRenderWidget.h"
#include "base/DeviceJson.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/VendorType.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/qt_dispatch_local.h"

#include "Common/TimeConv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>
#include <vector>

namespace devctl {
namespace {

constexpr int kLocalCtlEvent = 1036;

// Pictures of the thumbnail session arrive on a library thread: only copied here.
struct LocalCtlPictures
{
    std::mutex m;
    std::vector<QByteArray> pictures;
    static void onPicture(unsigned char* data, unsigned int length, const char*, void* user)
    {
        if (!data || length == 0)
            return;
        auto* self = static_cast<LocalCtlPictures*>(user);
        std::lock_guard<std::mutex> lock(self->m);
        self->pictures.emplace_back(reinterpret_cast<const char*>(data), int(length));
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(m);
        return pictures.size();
    }
};

QByteArray localCtlPlayTime(void* session)
{
    char text[64] = {0};
    return devBase::getLocalCurTime(VendorBrevanto, session, text, sizeof text) == 0 ? QByteArray(text) : "none";
}

// n pictures at equal steps over [first, last] seconds.
int localCtlThumbnails(const QString& file, long long first, long long last, int n, const QString& out)
{
    LocalCtlPictures got;
    const QByteArray json = QJsonDocument(QJsonObject{{"file name", file}, {"picture type", "png"}}).toJson(QJsonDocument::Compact);
    void* thumbs = qt_start_local_playback_thumbnails(VendorBrevanto, json.constData(), &LocalCtlPictures::onPicture, &got);
    if (!thumbs)
        return fail("the thumbnails did not start");
    std::vector<long long> times;
    for (int i = 0; i < n; ++i)
        times.push_back(n == 1 ? first : first + (last - first) * i / (n - 1));
    for (long long t : times)
        qt_input_local_playback_time(VendorBrevanto, thumbs, static_cast<unsigned long long>(t));
    // A time that shares its key frame with the one before gives no second picture.
    waitFor([&] { return got.count() >= times.size(); }, 5000);
    qt_stop_local_playback_thumbnails(VendorBrevanto, thumbs);
    for (size_t i = 0; i < got.pictures.size(); ++i) {
        const QByteArray when = i < times.size() ? QByteArray::fromStdString(bvtime::format_seconds(times[i])) : "?";
        printLine("thumbnail " + when + ' ' + QByteArray::number(got.pictures[i].size()) + '\n');
        if (!out.isEmpty()) {
            QFile f(QDir(out).filePath(QString("thumbnail_%1.png").arg(i)));
            if (!f.open(QIODevice::WriteOnly) || f.write(got.pictures[i]) != got.pictures[i].size())
                return fail("a thumbnail could not be written");
        }
    }
    return got.pictures.empty() ? fail("no thumbnails") : 0;
}

int run(QCommandLineParser& args)
{
    const QString file = args.positionalArguments().value(1);
    if (file.isEmpty())
        return fail("give the record file: bv-devctl local FILE");
    const int duration = args.value("duration").toInt();
    const int thumbnails = args.value("thumbnails").toInt();
    if (thumbnails < 0 || thumbnails > 100)
        return fail("--thumbnails takes 0 to 100");
    Session s(args);

    const QByteArray path = QFileInfo(file).absoluteFilePath().toUtf8();
    char span[256] = {0};
    const int spanResult = devBase::getLocalPlayTime(VendorBrevanto, path.constData(), span, sizeof span);
    if (spanResult != 0)
        return fail(QByteArray("the file cannot be read: " + QByteArray::number(spanResult)).constData());
    const QJsonObject spanJson = DeviceJson::parse(span).object();
    printLine("span " + spanJson.value("begin time").toString().toUtf8() + ' ' +
              spanJson.value("end time").toString().toUtf8() + '\n');

    if (thumbnails > 0) {
        const long long first = (spanJson.value("begin time millisecond").toVariant().toLongLong() + 500) / 1000;
        const long long last = (spanJson.value("end time millisecond").toVariant().toLongLong() + 500) / 1000;
        if (const int r = localCtlThumbnails(QString::fromUtf8(path), first, last, thumbnails, args.value("out")))
            return r;
    }

    BvRenderWidget widget;
    widget.resize(640, 360);
    widget.view()->setViewSize(640, 360);
    if (args.isSet("window"))
        widget.show();
    bool ended = false;
    s.watcher().onEvent = [&](QEvent* e) {
        auto* d = dynamic_cast<QDevDataEvent*>(e);
        if (int(e->type()) != kLocalCtlEvent || !d)
            return false;
        const QByteArray status =
            DeviceJson::parse(QByteArray(d->m_data ? d->m_data : "")).object().value("status").toString().toUtf8();
        printLine("status " + status + '\n');
        ended = ended || status == "file play end";
        return true;
    };
    const QByteArray json = QJsonDocument(QJsonObject{{"file name", QString::fromUtf8(path)}}).toJson(QJsonDocument::Compact);
    _Stream_Params_ p;
    p.owner = &s.watcher();
    p.json = json.constData();
    p.window = widget.playWindow();
    void* session = devBase::startLocalPlay(VendorBrevanto, kLocalCtlEvent, p);
    if (!session)
        return fail("the file did not start");

    bool sought = !args.isSet("seek");
    QElapsedTimer clock;
    clock.start();
    waitFor([&] {
        if (!sought && widget.view()->framesDrawn() > 0) {
            sought = true;
            const QByteArray t = args.value("seek").toUtf8();
            printLine("seek " + t + ' ' +
                      QByteArray::number(devBase::switchLocalPlayTime(VendorBrevanto, session, t.constData())) + '\n');
            // The time moves once the first picture from there was drawn.
            const quint64 drawn = widget.view()->framesDrawn();
            waitFor([&] { return widget.view()->framesDrawn() > drawn + 1; }, 3000);
            printLine("time " + localCtlPlayTime(session) + '\n');
        }
        return ended || (duration > 0 && clock.elapsed() >= duration);
    }, -1);
    printLine("time " + localCtlPlayTime(session) + '\n');
    devBase::stopLocalPlay(VendorBrevanto, session);
    printLine("drawn " + QByteArray::number(widget.view()->framesDrawn()) + '\n');
    return widget.view()->framesDrawn() > 0 ? 0 : fail("nothing drawn");
}

const Command local("local", "play a local record file FILE (a download) through the local playback, with seek and thumbnails",
                    [](QCommandLineParser& p) {
                        p.addOption({"seek", "a second to seek to once playing", "yyyy-M-d h:m:s"});
                        p.addOption({"thumbnails", "this many pictures spread over the file", "n", "0"});
                        p.addOption({"out", "folder for the thumbnails as PNG files", "folder"});
                        p.addOption({"duration", "stop after this many ms (0: at the end)", "ms", "0"});
                        p.addOption({"window", "show the pictures in a window"});
                    },
                    run);

}  // namespace
}  // namespace devctl
