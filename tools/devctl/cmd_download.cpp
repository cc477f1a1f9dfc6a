// bv-devctl download: downloads one channel's recordings of a day through the device object,
// one recording after the other, into --out (".bf", ".avi" or ".mp4" by --format); with --begin
// and --end a span of that day into one file instead. Prints
//   recording <index> <begin - end>     (each recording the day search found)
//   file <path>                         (each download as it starts)
//   percent <n> | ok | close            (its progress texts)
//   status <text>                       (any other text; the download counts as failed, but for
//                                        an HTTP-API stream's opening and "network closed")
// and exits 0 once every download closed.
#include "DevCtl.h"

#include "base/DeviceJson.h"
#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace devctl {
namespace {

struct DownloadRecording
{
    double index = 0;
    QString time;
};

// The device object's texts arrive as events on this thread: the day search's recordings and
// the running download's progress.
struct DownloadRun
{
    std::vector<DownloadRecording> recordings;
    bool searchEnded = false;
    bool closed = false;
    bool failed = false;
    int lastPercent = -1;  // of the running download

    bool take(QEvent* e)
    {
        const int type = int(e->type());
        auto* d = dynamic_cast<QDevDataEvent*>(e);
        if (!d)
            return false;
        if (type == DevEvent::RecordByDay) {
            if (!d->m_data) {
                searchEnded = true;
                return true;
            }
            const QJsonObject o = DeviceJson::parse(QByteArray(d->m_data)).object();
            if (o.contains("index")) {
                recordings.push_back({o.value("index").toDouble(), o.value("time").toString()});
                printLine("recording " + QByteArray::number(qulonglong(recordings.back().index)) + ' ' +
                          recordings.back().time.toUtf8() + '\n');
            } else {
                printLine("status " + o.value("status").toString().toUtf8() + '\n');
                searchEnded = true;
            }
            return true;
        }
        if (type != DevEvent::DownloadByFile && type != DevEvent::DownloadByTime)
            return false;
        const QJsonObject o = DeviceJson::parse(QByteArray(d->m_data ? d->m_data : "")).object();
        const QString status = o.value("status").toString();
        if (status == "download percent") {
            lastPercent = o.value("percent").toInt();
            printLine("percent " + QByteArray::number(lastPercent) + '\n');
        } else if (status == "download ok") {
            // A download faster than the progress steps ends below 100 by the steps' own figure:
            // the end is all of it.
            if (lastPercent != 100)
                printLine("percent 100\n");
            lastPercent = -1;
            printLine("ok\n");
        } else if (status == "download close") {
            printLine("close\n");
            closed = true;
        } else if (status == "download received") {
            // Every byte is in; the file is being finished: its "download ok" follows.
        } else {
            printLine("status " + status.toUtf8() + '\n');
            // The HTTP API's stream reports its opening, and a broken connection that the device
            // layer opens again, on the way; only other texts fail.
            if (!BvSessionStatus::downloadUnderWay(status.toUtf8().constData()))
                failed = true;
        }
        return true;
    }
};

int runDownload(QCommandLineParser& args)
{
    bool ok = false;
    const int channel = args.value("channel").toInt(&ok);
    if (!ok || channel < 0 || channel > 255)
        return fail("--channel takes a number from 0 to 255");
    const QString day = args.value("day");
    if (day.isEmpty())
        return fail("give --day yyyy-M-d");
    const QString format = args.value("format");
    if (format != "bf" && format != "avi" && format != "mp4")
        return fail("--format takes bf, avi or mp4");
    const bool span = args.isSet("begin") || args.isSet("end");
    if (span && !(args.isSet("begin") && args.isSet("end")))
        return fail("give both --begin and --end as h:m:s");
    const QDir out(args.value("out"));
    if (!out.exists())
        return fail("--out names no folder");
    const int timeout = args.value("timeout").toInt();

    Session s(args);
    if (!s.login())
        return fail("no login");
    DownloadRun dl;
    s.watcher().onEvent = [&dl](QEvent* e) { return dl.take(e); };

    const QByteArray search = QJsonDocument(QJsonObject{{"channel", channel},
                                                        {"record type", 0xFFFFFFFFLL},
                                                        {"begin time", day + " 0:0:0"},
                                                        {"end time", day + " 23:59:59"}})
                                  .toJson(QJsonDocument::Compact);
    _Record_Params_ rp;
    rp.owner = &s.watcher();
    rp.json = search.constData();
    void* searching = s.dev()->searchRecordByDay(rp);
    if (!searching)
        return fail("the day search did not start");
    const bool searched = waitFor([&] { return dl.searchEnded; }, timeout);
    s.dev()->stopRecordSearch(searching);
    if (!searched)
        return fail("the day search did not end in time");
    if (dl.recordings.empty())
        return fail("no recordings that day");

    // One download per recording; a span is one download taken against the first recording.
    const size_t count = span ? 1 : dl.recordings.size();
    const QByteArray maxSize = args.value("max-size").toUtf8();
    for (size_t i = 0; i < count && !stopRequested(); ++i) {
        const QString name = span ? QStringLiteral("span") : QStringLiteral("recording_%1").arg(i + 1);
        const QString path = out.filePath(name + '.' + format);
        QJsonObject req{{"channel", channel},
                        {"index", dl.recordings[i].index},
                        {"file name", path},
                        {"max single file size", maxSize.toInt()}};
        if (span) {
            req["begin time"] = day + ' ' + args.value("begin");
            req["end time"] = day + ' ' + args.value("end");
        }
        const QByteArray json = QJsonDocument(req).toJson(QJsonDocument::Compact);
        _Stream_Params_ sp;
        sp.owner = &s.watcher();
        sp.json = json.constData();
        dl.closed = false;
        void* session = span ? s.dev()->startDownloadByTime(sp) : s.dev()->startDownloadByFile(sp);
        if (!session)
            return fail("the download did not start");
        printLine("file " + path.toUtf8() + '\n');
        const bool ended = waitFor([&] { return dl.closed || dl.failed; }, -1);
        s.dev()->stopDownload(session);
        if (!ended || dl.failed)
            return fail("the download did not complete");
    }
    return stopRequested() ? 1 : 0;
}

const Command download("download", "download a channel's recordings of a day (or a span of it) through the device object",
                       [](QCommandLineParser& p) {
                           p.addOption({"day", "the day whose recordings are downloaded", "yyyy-M-d"});
                           p.addOption({"channel", "the channel", "n", "0"});
                           p.addOption({"out", "folder for the files", "dir", "."});
                           p.addOption({"format", "bf (the private format), avi or mp4", "format", "mp4"});
                           p.addOption({"begin", "a span's begin on that day", "h:m:s"});
                           p.addOption({"end", "a span's end on that day", "h:m:s"});
                           p.addOption({"max-size", "split files at this many MiB (0: none)", "MiB", "0"});
                       },
                       runDownload);

}  // namespace
}  // namespace devctl
