// bv-devctl device operations, each after the shared login:
//   ptz --request JSON [--new]          ptz: <result>               (the PTZ request as is)
//   preset --channel N --index I [--operation call|set|clear]      preset: <result>
//   param --request ENVELOPE [--data TEXT] [--wait ms]
//         a query without --data, a set with it:   query: <result> <answer> | set: <result>
//         and each web message (page completions): web <kind> <text>
//   capture --channel N --file PATH    capture: <result>       (the device's own snapshot)
//   export --file PATH                 export: <result> <bytes>  (the device's parameters)
//   import --file PATH                 import: <result>
//   upgrade --file PATH [--type normal|bv ipc|98c|srp6 ...] [--channels "1 40"] [--wait ms]
//         started: <0|refused>, then each report (event 1008): upgrade <text>
//   test --kind K [--request JSON] [--wait ms] [--stop-after ms --stop-kind K2]
//         started: <0|refused>, then each answer (event 1038): test <kind> <text>
#include "DevCtl.h"

#include "base/DeviceJson.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/brevanto/DeviceManager/ChosenFiles.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/qt_dispatch.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <vector>

namespace devctl {
namespace {

QByteArray num(int v) { return QByteArray::number(v); }

int runPtz(QCommandLineParser& args)
{
    Session s(args);
    if (!s.login())
        return fail("no login");
    const QByteArray request = args.value("request").toUtf8();
    const int r = args.isSet("new") ? qt_new_ptz_control(int(s.dev()->vendor()), s.dev()->devHandle(), request.constData())
                                    : s.dev()->ptzOperator(request.constData());
    printLine("ptz: " + num(r) + '\n');
    return r == 0 ? 0 : 1;
}

int runPreset(QCommandLineParser& args)
{
    Session s(args);
    if (!s.login())
        return fail("no login");
    const QByteArray request = QJsonDocument(QJsonObject{{"ptz type", "preset"},
                                                         {"channel", args.value("channel").toInt()},
                                                         {"index", args.value("index").toInt()},
                                                         {"operation", args.value("operation")}})
                                   .toJson(QJsonDocument::Compact);
    const int r = s.dev()->ptzOperator(request.constData());
    printLine("preset: " + num(r) + '\n');
    return r == 0 ? 0 : 1;
}

int runCapture(QCommandLineParser& args)
{
    Session s(args);
    if (!s.login())
        return fail("no login");
    const QByteArray request = QJsonDocument(QJsonObject{{"channel", args.value("channel").toInt()},
                                                         {"picture name", args.value("file")}})
                                   .toJson(QJsonDocument::Compact);
    const int r = s.dev()->capturePictureByRemote(request.constData());
    printLine("capture: " + num(r) + '\n');
    return r == 0 ? 0 : 1;
}

int runExport(QCommandLineParser& args)
{
    Session s(args);
    if (!s.login())
        return fail("no login");
    QByteArray data;
    remote_export_param p {s.dev()->devHandle(),
                           [](const void* d, unsigned int n, void* user) {
                               static_cast<QByteArray*>(user)->append(static_cast<const char*>(d), int(n));
                           },
                           &data};
    const int r = bv_remote_export(&p);
    printLine("export: " + num(r) + ' ' + num(data.size()) + '\n');
    if (r != 0)
        return 1;
    QSaveFile f(args.value("file"));
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.commit() ? 0 : fail("file not written");
}

int runImport(QCommandLineParser& args)
{
    QFile f(args.value("file"));
    if (!f.open(QIODevice::ReadOnly))
        return fail("file not readable");
    const QByteArray data = f.readAll();
    Session s(args);
    if (!s.login())
        return fail("no login");
    remote_import_param p {s.dev()->devHandle(), data.constData(), int32_t(data.size())};
    const int r = bv_remote_import(&p);
    printLine("import: " + num(r) + '\n');
    return r == 0 ? 0 : 1;
}

int runUpgrade(QCommandLineParser& args)
{
    Session s(args);
    if (!s.login())
        return fail("no login");
    bool finished = false;
    s.watcher().onEvent = [&finished](QEvent* e) {
        if (int(e->type()) != DevEvent::Upgrade)
            return false;
        if (auto* d = dynamic_cast<QDevDataEvent*>(e)) {
            const QByteArray text = d->m_data ? QByteArray(d->m_data, d->m_len) : QByteArray();
            printLine("upgrade " + text.simplified() + '\n');
            const QString status = DeviceJson::parse(text).object().value("status").toString();
            finished = finished || (status != "percent" && status != "write flash progress" && !status.startsWith("ipc"));
        }
        return true;
    };
    const QByteArray json = QJsonDocument(QJsonObject{{"file name", args.value("file")},
                                                      {"file type", args.value("type")},
                                                      {"channel", args.value("channels")},
                                                      {"sleep time", args.value("sleep").toInt()}})
                                .toJson(QJsonDocument::Compact);
    _BvUpgrade_Test_ t;
    t.json = json.constData();
    t.receiver = &s.watcher();
    void* h = s.dev()->upgradeStart(t);
    printLine(QByteArray("started: ") + (h ? "0" : "refused") + '\n');
    if (!h)
        return 1;
    waitFor([&finished] { return finished; }, args.value("wait").toInt());
    s.dev()->upgradeStop(h);
    return 0;
}

void webMessage(int kind, const char* json, void*)
{
    // An SDK thread: the line is written whole and flushed at once.
    printLine("web " + num(kind) + ' ' + QByteArray(json ? json : "").simplified() + '\n');
}

int runParam(QCommandLineParser& args)
{
    Session s(args);
    if (!s.login())
        return fail("no login");
    const int vendor = int(s.dev()->vendor());
    void* h = s.dev()->devHandle();
    cms_register_callback_param cb {&webMessage, nullptr};
    qt_cms_register_callback(vendor, h, &cb);
    const QByteArray envelope = args.value("request").toUtf8();
    // As the configuration window's file choosers do: only such files may be sent.
    for (const QString& f : args.values("chosen-file"))
        choose_local_file(f.toStdString());
    int r = 0;
    // A page saves only into what a query of the same device fetched, as the configuration window
    // queries a page before it saves it. A full save (type 2000) queries its own page first;
    // --first names other queries instead, such as a channel's query before a one-channel save.
    QStringList first = args.values("first");
    if (first.isEmpty() && args.isSet("data")) {
        QJsonObject q = DeviceJson::parse(envelope).object();
        if (q.value("type").toInt() == 2000) {
            q["type"] = 1000;
            first.append(QString::fromUtf8(QJsonDocument(q).toJson(QJsonDocument::Compact)));
        }
    }
    for (const QString& f : first) {
        std::vector<char> answer(4 << 20, 0);
        const int q = qt_query_param(vendor, h, f.toUtf8().constData(), answer.data(), int(answer.size()));
        printLine("query first: " + num(q) + '\n');
    }
    if (args.isSet("data")) {
        r = qt_set_param(vendor, h, envelope.constData(), args.value("data").toUtf8().constData());
        printLine("set: " + num(r) + '\n');
    } else {
        std::vector<char> answer(4 << 20, 0);
        r = qt_query_param(vendor, h, envelope.constData(), answer.data(), int(answer.size()));
        printLine("query: " + num(r) + ' ' + (r == 0 ? QByteArray(answer.data()).simplified() : QByteArray()) + '\n');
    }
    waitFor([] { return false; }, args.value("wait").toInt());
    cms_register_callback_param none {nullptr, nullptr};
    qt_cms_register_callback(vendor, h, &none);
    return r == 0 || r == -1 ? 0 : 1;  // -1 also reports an asynchronous write that started
}

int runTest(QCommandLineParser& args)
{
    Session s(args);
    if (!s.login())
        return fail("no login");
    int answers = 0;
    s.watcher().onEvent = [&answers](QEvent* e) {
        if (int(e->type()) != DevEvent::RemoteTest)
            return false;
        if (auto* d = dynamic_cast<QDevDataEvent*>(e)) {
            const QByteArray text = d->m_data ? QByteArray(d->m_data, d->m_len) : QByteArray();
            printLine("test " + num(d->m_msgId) + ' ' + text.simplified() + '\n');
            ++answers;
        }
        return true;
    };
    const auto start = [&](unsigned kind, const QString& request) {
        _BvRemote_Test_ t;
        t.type = kind;
        t.param = request.isEmpty() ? QStringLiteral("{}") : request;
        t.receiver = &s.watcher();
        void* record = s.dev()->remoteTestStart(t);
        printLine("started " + num(int(kind)) + ": " + (record ? "0" : "refused") + '\n');
        return record;
    };
    std::vector<void*> records;
    records.push_back(start(args.value("kind").toUInt(), args.value("request")));
    if (args.isSet("stop-kind")) {
        waitFor([] { return false; }, args.value("stop-after").toInt());
        records.push_back(start(args.value("stop-kind").toUInt(), args.value("request")));
    }
    const bool started = records.front() != nullptr;
    if (started)
        waitFor([&answers] { return answers > 0; }, args.value("wait").toInt());
    for (void* r : records)
        s.dev()->remoteTestStop(r);
    return started ? 0 : 1;
}

const Command ptzCmd("ptz", "send one PTZ request (JSON) and print its result",
                     [](QCommandLineParser& p) {
                         p.addOption({"request", "PTZ request JSON", "json"});
                         p.addOption({"new", "through the lens-only entry of the newer encoding"});
                     },
                     runPtz);

const Command presetCmd("preset", "call, set or clear a preset of a channel",
                        [](QCommandLineParser& p) {
                            p.addOption({"channel", "channel (0-based)", "n", "0"});
                            p.addOption({"index", "preset index (0-based)", "n", "0"});
                            p.addOption({"operation", "call, set or clear", "op", "call"});
                        },
                        runPreset);

const Command captureCmd("capture", "have the device take a snapshot of a channel into a file",
                         [](QCommandLineParser& p) {
                             p.addOption({"channel", "channel (0-based)", "n", "0"});
                             p.addOption({"file", "the picture file", "path", "capture.jpg"});
                         },
                         runCapture);

const Command exportCmd("export", "export the device's parameters into a file",
                        [](QCommandLineParser& p) { p.addOption({"file", "where the file goes", "path", "params.bin"}); },
                        runExport);

const Command importCmd("import", "import a parameter file into the device",
                        [](QCommandLineParser& p) { p.addOption({"file", "the parameter file", "path"}); },
                        runImport);

const Command upgradeCmd("upgrade", "upgrade the device's firmware and print its reports (event 1008)",
                         [](QCommandLineParser& p) {
                             p.addOption({"file", "the firmware file", "path"});
                             p.addOption({"type", "file type: normal, dovix ipc, bv ipc, 98c, srp6", "type", "normal"});
                             p.addOption({"channels", "camera kinds: channels separated by spaces", "list"});
                             p.addOption({"sleep", "pause after each block (ms)", "ms", "0"});
                             p.addOption({"wait", "wait this long for the end (ms)", "ms", "60000"});
                         },
                         runUpgrade);

const Command paramCmd("param", "query (or with --data set) a parameter page and print the web messages",
                       [](QCommandLineParser& p) {
                           p.addOption({"request", "envelope {\"message\", \"type\", \"data\"}", "json"});
                           p.addOption({"data", "the text to set", "text"});
                           p.addOption({"first", "an envelope queried before, in place of the page's own query that "
                                                 "a full save makes first (repeatable)", "json"});
                           p.addOption({"chosen-file", "a local file the save may send, as if chosen in the "
                                                       "configuration window (repeatable)", "path"});
                           p.addOption({"wait", "wait this long for web messages (ms)", "ms", "0"});
                       },
                       runParam);

const Command testCmd("test", "start a remote test and print its answers (event 1038)",
                      [](QCommandLineParser& p) {
                          p.addOption({"kind", "test kind", "n"});
                          p.addOption({"request", "the test's request JSON", "json", "{}"});
                          p.addOption({"wait", "wait this long for an answer (ms)", "ms", "10000"});
                          p.addOption({"stop-kind", "a second kind started after --stop-after (e.g. 412)", "n"});
                          p.addOption({"stop-after", "ms before the second kind", "ms", "200"});
                      },
                      runTest);

}  // namespace
}  // namespace devctl
