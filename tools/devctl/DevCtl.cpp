#include "DevCtl.h"

#include "base/DeviceJson.h"
#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QAlaramEvent.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/SrpMemoryFile.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/onvif/CONVIFDevice.h"
#include "sdkwrapper/qt_dispatch.h"

#include "BvNet/BvNet.h"
#include "BvOnvif/BvOnvif.h"
#include "BvPlay/BvPlay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace devctl {

namespace {

std::atomic<bool> g_stop{false};

void onSignal(int) { g_stop = true; }

std::vector<const Command*>& table()
{
    static std::vector<const Command*> t;
    return t;
}

// Wrapper log lines arrive on SDK threads, one at a time under the wrapper's log mutex.
void logLine(const char* line, unsigned long long)
{
    QByteArray l = QByteArray("log: ") + line;
    if (!l.endsWith('\n'))
        l += '\n';
    printLine(l);
}

}  // namespace

Command::Command(const char* n, const char* s, std::function<void(QCommandLineParser&)> o,
                 std::function<int(QCommandLineParser&)> r)
    : name(n), summary(s), addOptions(std::move(o)), run(std::move(r))
{
    table().push_back(this);
}

const std::vector<const Command*>& commands() { return table(); }

void printLine(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

int fail(const char* what)
{
    std::fprintf(stderr, "devctl: %s\n", what);
    return 1;
}

bool stopRequested() { return g_stop; }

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

void Watcher::customEvent(QEvent* e)
{
    if (onEvent && onEvent(e))
        return;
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
        const QString status = DeviceJson::parse(text).object().value("status").toString();
        loginStatuses << status;
        printLine(QByteArray("login: ") + text.simplified() + '\n');
    } else if (type == DevEvent::JsonReport || type == DevEvent::JsonReportOther) {
        printLine(QByteArray("json ") + d->m_text.toUtf8() + ' ' + text.simplified() + '\n');
    }
}

struct Session::TempDir {
    QTemporaryDir dir;
};

Session::Session(const QCommandLineParser& args) : m_args(args)
{
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    BvNetInit();
    BvPlayInitPlayLib(4, 0, nullptr);
    if (args.value("vendor") == QLatin1String("3")) {
        m_vendor = VendorOnvif;
        BvOnvifInit();
        registerOnvifEntries(onvifSupportEntries());
    }
    SrpMemoryFile::useIn(args.value("data-folder"));
    // The libraries' log files go to a folder of our own, never to a guessed one.
    QString logDir = args.value("log-dir");
    if (logDir.isEmpty()) {
        m_tmp = new TempDir;
        logDir = m_tmp->dir.path();
    }
    const QByteArray logJson = QJsonDocument(QJsonObject{{"directory", logDir}, {"max size", 0}}).toJson(QJsonDocument::Compact);
    init_log_ex_param logParam{logJson.constData(), &logLine};
    qt_init_log_ex(int(VendorBrevanto), &logParam);
}

Session::~Session()
{
    if (m_dev) {
        m_dev->stopConnect();
        devBase::destroyDev(&m_dev);
    }
    qt_sdk_wrapper_uninit(int(VendorBrevanto), nullptr);
    if (m_vendor == VendorOnvif)
        BvOnvifRelease();
    BvPlayDeinitPlayLib();
    BvNetRelease();
    delete m_tmp;
}

bool Session::login()
{
    if (!m_args.isSet("port")) {
        fail("--port is required");
        return false;
    }
    QJsonObject request{{"ip or id", m_args.value("host")},
                        {"media port", m_args.value("port").toInt()},
                        {"user", m_args.value("user")},
                        {"password", m_args.value("password")},
                        {"remote_terminal_info", "VMS"},
                        {"oem type", "default"}};
    if (m_args.isSet("protocol")) {
        // A device of the HTTP API on its HTTP or HTTPS port, as bv-devlive reaches it.
        const QString protocol = m_args.value("protocol");
        if (protocol != QLatin1String("http") && protocol != QLatin1String("https")) {
            fail("--protocol is http or https");
            return false;
        }
        request.insert("protocol", protocol);
    }
    m_dev = devBase::createDev(m_vendor);
    const QByteArray login = QJsonDocument(request).toJson(QJsonDocument::Compact);
    _Connect_Params_ cp;
    cp.owner = &m_watcher;
    cp.json = login.constData();
    m_dev->startConnect(cp);
    return waitFor([&] { return m_watcher.loginStatuses.contains(BvLoginStatus::Success); },
                   m_args.value("timeout").toInt());
}

}  // namespace devctl
