// bv-devctl playback: plays one channel's recordings of a span through the wrapper's remote
// playback session into a render view, and prints
//   status <text>          (each status text of the session)
//   mode <text> <result>   (--mode: the play mode set once the first frames arrived)
//   seek <time> <result>   (--seek: likewise)
//   frames <n> drawn <m>   (frames handed to the player, pictures drawn; at the end)
// It ends when the player has shown the recording to its end, after --duration ms (0: at the
// end only) or on SIGINT.
// --window shows the pictures in a window.
#include "DevCtl.h"

#include "BvRenderWidget.h"
#include "base/DeviceJson.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_playback.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace devctl {
namespace {

// The session's texts arrive on library threads: only copied here, printed by the waiting loop.
struct Reports
{
    std::mutex m;
    std::vector<QByteArray> pending;
    std::atomic<bool> ended{false};
    std::atomic<bool> networkEnded{false};
    std::atomic<bool> arrived{false};
    std::atomic<quint64> frames{0};

    static void onText(const char* text, void* user)
    {
        auto* self = static_cast<Reports*>(user);
        const QByteArray status = DeviceJson::parse(QByteArray(text ? text : "")).object().value("status").toString().toUtf8();
        // The player's end, as the client's instant playback takes it; the network's end of the
        // recording ("record I frame end") comes while the player still holds its last seconds.
        if (status == "file play end" || status == "record no data")
            self->ended = true;
        if (status == "record I frame end")
            self->networkEnded = true;
        if (status == "network frame arrieved")
            self->arrived = true;
        std::lock_guard<std::mutex> lock(self->m);
        self->pending.push_back(status);
    }
    static int onFrame(void* frame, unsigned, void* user)
    {
        if (frame)  // a null frame marks the end of the data
            ++static_cast<Reports*>(user)->frames;
        return 1;
    }
    void flush()
    {
        std::vector<QByteArray> lines;
        {
            std::lock_guard<std::mutex> lock(m);
            lines.swap(pending);
        }
        for (const QByteArray& s : lines)
            printLine("status " + s + '\n');
    }
};

int run(QCommandLineParser& args)
{
    const QString stream = args.value("stream");
    if (stream != "main" && stream != "sub" && stream != "mobile")
        return fail("--stream takes main, sub or mobile");
    bool ok = false;
    const int channel = args.value("channel").toInt(&ok);
    if (!ok || channel < 0)
        return fail("--channel takes a number");
    if (!args.isSet("begin") || !args.isSet("end"))
        return fail("give --begin and --end as \"yyyy-M-d h:m:s\"");
    const int duration = args.value("duration").toInt();
    Session s(args);
    if (!s.login())
        return fail("no login");

    BvRenderWidget widget;
    widget.resize(640, 360);
    widget.view()->setViewSize(640, 360);
    if (args.isSet("window"))
        widget.show();
    const QByteArray json = QJsonDocument(QJsonObject{{"channel", channel},
                                                      {"record type", 0xFFFFFFFFLL},
                                                      {"stream type", stream + " stream"},
                                                      {"begin time", args.value("begin")},
                                                      {"end time", args.value("end")}})
                                .toJson(QJsonDocument::Compact);
    Reports reports;
    remote_playback_param p;
    std::memset(&p, 0, sizeof p);
    p.device = s.dev()->devHandle();
    p.json = json.constData();
    p.window = widget.playWindow();
    p.status_callback = &Reports::onText;
    p.user = &reports;
    p.frame_callback = &Reports::onFrame;
    void* session = bv_start_remote_playback(&p);
    if (!session)
        return fail("the playback did not start");

    bool steered = !args.isSet("mode") && !args.isSet("seek");
    QElapsedTimer clock, networkEnd;
    clock.start();
    waitFor([&] {
        reports.flush();
        if (!steered && reports.arrived) {
            steered = true;
            if (args.isSet("mode")) {
                const QByteArray m = QJsonDocument(QJsonObject{{"operation type", args.value("mode")}}).toJson(QJsonDocument::Compact);
                printLine("mode " + args.value("mode").toUtf8() + ' ' + QByteArray::number(bv_set_play_mode(session, m.constData())) + '\n');
            }
            if (args.isSet("seek")) {
                const QByteArray t = QJsonDocument(QJsonObject{{"curDateTime", args.value("seek")}}).toJson(QJsonDocument::Compact);
                printLine("seek " + args.value("seek").toUtf8() + ' ' + QByteArray::number(bv_seek_by_time(session, t.constData())) + '\n');
            }
        }
        if (reports.networkEnded && !networkEnd.isValid())
            networkEnd.start();
        // A player that never reports its end is given --timeout ms after the network's end.
        const bool playerLate = networkEnd.isValid() && networkEnd.elapsed() >= args.value("timeout").toInt();
        return reports.ended.load() || playerLate || (duration > 0 && clock.elapsed() >= duration);
    }, -1);
    bv_stop_playback(session);
    reports.flush();
    printLine("frames " + QByteArray::number(reports.frames.load()) + " drawn " +
              QByteArray::number(widget.view()->framesDrawn()) + '\n');
    return reports.frames > 0 ? 0 : fail("no frames");
}

const Command playback("playback", "play one channel's recordings of a span (frames drawn; --window shows them)",
                       [](QCommandLineParser& p) {
                           p.addOption({"channel", "the channel", "n", "0"});
                           p.addOption({"begin", "start of the span", "yyyy-M-d h:m:s"});
                           p.addOption({"end", "end of the span", "yyyy-M-d h:m:s"});
                           p.addOption({"stream", "main, sub or mobile", "stream", "main"});
                           p.addOption({"mode", "a play mode once playing (\"4 times faster\", \"1 times reverse\" ...)",
                                        "text"});
                           p.addOption({"seek", "a second to seek to once playing", "yyyy-M-d h:m:s"});
                           p.addOption({"duration", "stop after this many ms (0: at the end)", "ms", "0"});
                           p.addOption({"window", "show the pictures in a window"});
                       },
                       run);

}  // namespace
}  // namespace devctl
