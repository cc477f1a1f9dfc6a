// bv-devctl watch --port N [--host 127.0.0.1] [--user admin] [--password 123456]
//                 [--timeout ms] [--duration ms] [--log-dir dir]
// Logs in through the UI's device object alone and prints, one line each and flushed at once:
//   login: <status text>                  (event 1000)
//   report <kind> <length>                (event 1007, the binary block)
//   json <type name> <text>               (event 1044)
//   log: <wrapper log line>               (through the log line callback)
//   channel <n> ability <term>=<0|1> ... authority <term>=<0|1> ...
// It runs until --duration ms have passed (0: until SIGINT or SIGTERM), then logs out.
// Exit 0 after a login, 1 when no login came within --timeout ms.
#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QAlaramEvent.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/qt_dispatch.h"

#include "BvNet/BvNet.h"
#include "BvPlay/BvPlay.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>

namespace {

std::atomic<bool> g_stop{false};

void onSignal(int) { g_stop = true; }

void printLine(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// Wrapper log lines arrive on SDK threads, one at a time under the wrapper's log mutex.
void logLine(const char* line, unsigned long long)
{
    QByteArray l = QByteArray("log: ") + line;
    if (!l.endsWith('\n'))
        l += '\n';
    printLine(l);
}

const char* const kAbilityTerms[] = {
    "main stream", "sub stream", "mobile stream", "ptz", "talk to device", "talk to device analogue audio",
    "talk to channel half duplex", "talk to channel full duplex", "fisheye", "reverse playback",
    "human face alarm", "human face param", "new ptz", "device wireless", "channel wireless", "json hdd",
    "new record search", "new record download"};
const char* const kAuthorityTerms[] = {"preview", "remote playback", "download", "ptz"};

class Watcher : public QObject
{
public:
    QStringList loginStatuses;

protected:
    void customEvent(QEvent* e) override
    {
        const int type = int(e->type());
        if (type == DevEvent::BinaryAlarm) {
            if (auto* a = dynamic_cast<QAlaramEvent*>(e))
                printLine(QByteArray("report ") + QByteArray::number(a->m_kind) + ' ' + QByteArray::number(a->m_len) + '\n');
            return;
        }
        auto* d = dynamic_cast<QDevDataEvent*>(e);
        if (!d)
            return;
        const QByteArray text(d->m_data ? d->m_data : "");
        if (type == DevEvent::Connect) {
            const QString status = QJsonDocument::fromJson(text).object().value("status").toString();
            loginStatuses << status;
            printLine(QByteArray("login: ") + text.simplified() + '\n');
        } else if (type == DevEvent::JsonReport || type == DevEvent::JsonReportOther) {
            printLine(QByteArray("json ") + d->m_text.toUtf8() + ' ' + text.simplified() + '\n');
        }
    }
};

bool waitFor(const std::function<bool()>& cond, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (g_stop || (ms >= 0 && t.elapsed() > ms))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

void printAnswers(devBase* dev)
{
    int channels = 0, analog = 0;
    dev->getchNums(channels, analog);
    for (int ch = 0; ch < channels; ++ch) {
        QByteArray line = "channel " + QByteArray::number(ch) + " ability";
        const auto ask = [&](const char* term, bool authority) {
            const QByteArray q = QJsonDocument(QJsonObject{{"term", term}, {"channel", ch}}).toJson(QJsonDocument::Compact);
            const int r = authority ? qt_has_authority(int(dev->vendor()), dev->devHandle(), q.constData())
                                    : qt_has_ability(int(dev->vendor()), dev->devHandle(), q.constData());
            line += QByteArray(" ") + term + '=' + QByteArray::number(r) + ';';
        };
        for (const char* t : kAbilityTerms)
            ask(t, false);
        line += " authority";
        for (const char* t : kAuthorityTerms)
            ask(t, true);
        printLine(line + '\n');
    }
}

int fail(const char* what)
{
    std::fprintf(stderr, "devctl: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser args;
    args.addPositionalArgument("command", "watch");
    args.addOptions({{"host", "device address", "host", "127.0.0.1"},
                     {"port", "device port", "port"},
                     {"user", "user name", "user", "admin"},
                     {"password", "password", "password", "123456"},
                     {"timeout", "wait for the login in ms", "ms", "15000"},
                     {"duration", "watch this long in ms (0: until interrupted)", "ms", "0"},
                     {"log-dir", "folder of the device libraries' log files", "dir"}});
    args.addHelpOption();
    args.process(app);
    if (args.positionalArguments() != QStringList{"watch"})
        return fail("the command is: watch");
    if (!args.isSet("port"))
        return fail("--port is required");
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    BvNetInit();
    BvPlayInitPlayLib(4, 0, nullptr);
    // The libraries' log files go to a folder of our own, never to a guessed one.
    QTemporaryDir tmp;
    const QString logDir = args.isSet("log-dir") ? args.value("log-dir") : tmp.path();
    const QByteArray logJson = QJsonDocument(QJsonObject{{"directory", logDir}, {"max size", 0}}).toJson(QJsonDocument::Compact);
    init_log_ex_param logParam{logJson.constData(), &logLine};
    qt_init_log_ex(int(VendorBrevanto), &logParam);

    Watcher watcher;
    devBase* dev = devBase::createDev(VendorBrevanto);
    const QByteArray login = QJsonDocument(QJsonObject{{"ip or id", args.value("host")},
                                                       {"media port", args.value("port").toInt()},
                                                       {"user", args.value("user")},
                                                       {"password", args.value("password")},
                                                       {"remote_terminal_info", "VMS"},
                                                       {"oem type", "default"}})
                                 .toJson(QJsonDocument::Compact);
    _Connect_Params_ cp;
    cp.owner = &watcher;
    cp.json = login.constData();
    dev->startConnect(cp);
    int result = 0;
    if (!waitFor([&] { return watcher.loginStatuses.contains(BvLoginStatus::Success); }, args.value("timeout").toInt())) {
        result = fail("no login");
    } else {
        // The first status reports follow the login; the answers read them.
        waitFor([] { return false; }, 1500);
        printAnswers(dev);
        const int duration = args.value("duration").toInt();
        waitFor([] { return false; }, duration > 0 ? duration : -1);
    }
    dev->stopConnect();
    devBase::destroyDev(&dev);
    qt_sdk_wrapper_uninit(int(VendorBrevanto), nullptr);
    BvPlayDeinitPlayLib();
    BvNetRelease();
    return result;
}
