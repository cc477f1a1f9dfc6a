// bv-devctl records: the record searches of one device through the wrapper's search sessions.
//   --month yyyy-M [--channels "0 1 ..."]      day <n>                (one line per day)
//   --day yyyy-M-d --channel N [--new]         record <JSON on one line> (one per recording)
//   end                                        (the search's end)
//   refused                                    ({"status": "no authority"})
// --stream main|sub|mobile chooses the stream (default main).
#include "DevCtl.h"

#include "base/DeviceJson.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>
#include <vector>

namespace devctl {
namespace {

// The search's texts arrive on a library thread: they are only copied here and printed by
// the waiting loop.
struct Texts
{
    std::mutex m;
    std::vector<QByteArray> pending;
    bool ended = false;

    static void callback(const char* text, void* user)
    {
        auto* self = static_cast<Texts*>(user);
        std::lock_guard<std::mutex> lock(self->m);
        const QByteArray t = text ? QByteArray(text) : QByteArray();
        self->pending.push_back(t);
        if (!text || t.contains("no authority"))
            self->ended = true;
    }
    // Prints what came; true once the search ended.
    bool flush()
    {
        std::vector<QByteArray> lines;
        bool done;
        {
            std::lock_guard<std::mutex> lock(m);
            lines.swap(pending);
            done = ended;
        }
        for (const QByteArray& t : lines) {
            if (t.isNull())
                printLine("end\n");
            else if (t.contains("no authority"))
                printLine("refused\n");
            else if (t.contains("\"day\""))
                printLine("day " + QByteArray::number(DeviceJson::parse(t).object().value("day").toInt()) + '\n');
            else
                printLine("record " + t + '\n');
        }
        return done;
    }
};

int run(QCommandLineParser& args)
{
    const bool month = args.isSet("month");
    if (month == args.isSet("day"))
        return fail("give --month yyyy-M or --day yyyy-M-d");
    const QString stream = args.value("stream");
    if (stream != "main" && stream != "sub" && stream != "mobile")
        return fail("--stream takes main, sub or mobile");
    QJsonObject req{{"stream type", stream + " stream"}, {"record type", 0xFFFFFFFFLL}};
    if (month) {
        req["time"] = args.value("month");
        req["channel"] = args.value("channels");
    } else {
        bool ok = false;
        req["channel"] = args.value("channel").toInt(&ok);
        if (!ok)
            return fail("--channel takes a number");
        req["begin time"] = args.value("day") + " 0:0:0";
        req["end time"] = args.value("day") + " 23:59:59";
        if (args.isSet("new"))
            req["count"] = 1;
    }
    Session s(args);
    if (!s.login())
        return fail("no login");
    const QByteArray json = QJsonDocument(req).toJson(QJsonDocument::Compact);
    Texts texts;
    void* search = month ? bv_search_record_by_month(s.dev()->devHandle(), json.constData(), &Texts::callback, &texts)
                         : bv_search_record_by_day(s.dev()->devHandle(), json.constData(), &Texts::callback, &texts);
    if (!search)
        return fail("the search did not start");
    const bool ended = waitFor([&] { return texts.flush(); }, args.value("timeout").toInt());
    bv_stop_search_record(search);
    texts.flush();
    return ended ? 0 : fail("the search did not end in time");
}

const Command records("records", "search a device's recordings: days of a month, or one channel's day",
                      [](QCommandLineParser& p) {
                          p.addOption({"month", "days of this month holding recordings", "yyyy-M"});
                          p.addOption({"channels", "month: channel numbers separated by blanks (default all)",
                                       "list", ""});
                          p.addOption({"day", "recordings of this day", "yyyy-M-d"});
                          p.addOption({"channel", "day: the channel", "n", "0"});
                          p.addOption({"new", "day: the new detail format (record ids)"});
                          p.addOption({"stream", "main, sub or mobile", "stream", "main"});
                      },
                      run);

}  // namespace
}  // namespace devctl
