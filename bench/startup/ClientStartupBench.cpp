// The whole client's start-up, measured from outside: the built client (the run folder's
// BrevantoVMS) is started offscreen with automatic login, once on an empty "base" (the baseline)
// and once on a "base" seeded with bv-devseed for one simulator process serving every device
// (1,000 devices of 64 channels by default). Figures against their goals:
//   main window shown within 4001 ms + 2 s of the start-up wait's start, and <= 1.5 x baseline;
//   longest GUI-thread stall <= 100 ms during start-up (the splash is up from the start of the
//   wait until the main window shows) and during the first 60 s of device logins.
// The client says when its phases happen on its debug output (time-stamped through
// QT_MESSAGE_PATTERN) and, with BV_STALL_PROBE set, prints the longest gap of a 10 ms GUI timer
// once a second; a stall is a gap less the timer's own 10 ms.
// Knobs: BV_STARTUP_DEVICES (1000), BV_STARTUP_CHANNELS (64), BV_STARTUP_LOGIN_SECONDS (60);
// BV_STARTUP_KEEP_OUTPUT=<folder> keeps both clients' output there (baseline.log, seeded.log).

#include "BuildPaths.h"
#include "StartupSim.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <csignal>
#include <functional>
#include <cstdio>

namespace {

int knob(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v >= 0 ? v : fallback;
}

QByteArray loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("?");
}

bool copyRunFolder(const QString &from, const QString &to)
{
    QDir src(from);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = src.relativeFilePath(path);
        // What a client run there left behind is not part of the run folder.
        if (rel.startsWith(QLatin1String("sqldatabase")) || rel.endsWith(QLatin1String(".ini")))
            continue;
        const QString target = to + QLatin1Char('/') + rel;
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// A fresh installation: a copy of the run folder, an empty HOME with the client's data folder,
// the devices of the simulator seeded, and a super user who logs in automatically.
struct Installation
{
    QTemporaryDir root;
    QString run() const { return root.path() + QStringLiteral("/run"); }
    QString home() const { return root.path() + QStringLiteral("/home"); }
    QString dataFolder() const { return home() + QStringLiteral("/BrevantoVMS"); }
    QString error;

    bool prepare(const QList<quint16> &ports, int channels)
    {
        if (!root.isValid() || !QDir().mkpath(run()) || !QDir().mkpath(dataFolder() + QStringLiteral("/config")) ||
            !QDir().mkpath(root.path() + QStringLiteral("/tmp")))
            return fail(QStringLiteral("cannot make the folders"));
        if (!copyRunFolder(QStringLiteral(BV_RUN_DIR), run()))
            return fail(QStringLiteral("cannot copy the run folder"));
        return seed(ports, channels);
    }

    // bv-devseed writes the devices (none for the baseline) and the super user who logs in
    // automatically; the start-up is timed with an empty wall, as before any wall was saved.
    bool seed(const QList<quint16> &ports, int channels)
    {
        QStringList args{"--run-folder", run(), "--data-folder", dataFolder(), "--name", "sim",
                         "--channels", QString::number(channels), "--auto-login-user", "admin",
                         "--auto-login-password", "Bench-start-1", "--empty-wall"};
        for (quint16 p : ports)
            args << QStringLiteral("--port") << QString::number(p);
        QProcess seed;
        seed.setProcessChannelMode(QProcess::MergedChannels);
        seed.start(QStringLiteral(BV_TOOLS_DIR "/bv-devseed"), args);
        if (!seed.waitForFinished(600000) || seed.exitCode() != 0)
            return fail(QStringLiteral("bv-devseed failed: ") + QString::fromUtf8(seed.readAll().right(2000)));
        const int seeded = QString::fromUtf8(seed.readAll()).count(QStringLiteral("seeded device "));
        if (seeded != ports.size())
            return fail(QStringLiteral("bv-devseed wrote %1 of %2 devices").arg(seeded).arg(ports.size()));
        return true;
    }

    bool fail(const QString &why)
    {
        error = why;
        return false;
    }
};

// One probe line: the longest gap of the period that ended at `endMs` (client process time).
struct ProbeLine
{
    qint64 endMs = 0, spanMs = 0, gapMs = 0;
};

// A client run: the times (ms since the client process started) of its phases and its probe
// lines, read from its output as it comes.
class ClientRun
{
public:
    qint64 splashShown = -1, waitBegins = -1, mainShown = -1, loginsStarted = -1;
    qint64 channelCopyMs = -1, viewMs = -1;
    QVector<ProbeLine> probe;
    QByteArray output;
    int exitCode = -1;

    bool start(const Installation &inst)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), inst.home());
        env.insert(QStringLiteral("TMPDIR"), inst.root.path() + QStringLiteral("/tmp"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("BV_STALL_PROBE"), QStringLiteral("1000"));
        env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{time process} %{message}"));
        // The start-up's timing lines are debug lines, off by default.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("default.debug=true"));
        m_proc.setProcessEnvironment(env);
        m_proc.setWorkingDirectory(inst.run());
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_proc, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        m_proc.start(inst.run() + QStringLiteral("/BrevantoVMS"), QStringList());
        return m_proc.waitForStarted(10000);
    }

    // Runs the event loop until `done` or the time is up.
    bool waitFor(const std::function<bool()> &done, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < timeoutMs && m_proc.state() == QProcess::Running) {
            QEventLoop wait;
            QTimer::singleShot(100, &wait, &QEventLoop::quit);
            wait.exec();
        }
        return done();
    }

    // The client's own close path (SIGTERM), which logs every device out.
    bool end(int timeoutMs)
    {
        if (m_proc.state() == QProcess::Running)
            ::kill(pid_t(m_proc.processId()), SIGTERM);
        const bool ended = m_proc.waitForFinished(timeoutMs);
        readLines();
        if (ended)
            exitCode = m_proc.exitCode();
        return ended;
    }

    ~ClientRun()
    {
        m_proc.disconnect();
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(5000);
        }
    }

    // The longest gap of the periods that end in (from, to], and when its period ended.
    ProbeLine longestGap(qint64 from, qint64 to) const
    {
        ProbeLine worst;
        for (const ProbeLine &p : probe)
            if (p.endMs > from && p.endMs <= to && p.gapMs > worst.gapMs)
                worst = p;
        return worst;
    }

private:
    void readLines()
    {
        static const QRegularExpression stamped(QStringLiteral("^\\s*(\\d+)\\.(\\d{3}) (.*)$"));
        static const QRegularExpression gap(
            QStringLiteral("stall probe: longest gap (\\d+) ms in the last (\\d+) ms"));
        static const QRegularExpression number(QStringLiteral(":\\s*(\\d+)\\s*$"));
        const QByteArray chunk = m_proc.readAllStandardOutput();
        output += chunk;
        m_partial += chunk;
        int nl;
        while ((nl = m_partial.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_partial.left(nl));
            m_partial.remove(0, nl + 1);
            const auto m = stamped.match(line);
            if (!m.hasMatch())
                continue;
            const qint64 at = m.captured(1).toLongLong() * 1000 + m.captured(2).toLongLong();
            const QString text = m.captured(3);
            if (text == QLatin1String("splash shown"))
                splashShown = at;
            else if (text == QLatin1String("start-up wait begins"))
                waitBegins = at;
            else if (text == QLatin1String("main window shown"))
                mainShown = at;
            else if (text.startsWith(QLatin1String("222view :"))) {
                loginsStarted = at;
            } else if (text.startsWith(QLatin1String("view :"))) {
                viewMs = number.match(text).captured(1).toLongLong();
            } else if (text.startsWith(QLatin1String("DB_OPERT_CHANNEL copy :"))) {
                channelCopyMs = number.match(text).captured(1).toLongLong();
            } else {
                const auto g = gap.match(text);
                if (g.hasMatch())
                    probe.append({at, g.captured(2).toLongLong(), g.captured(1).toLongLong()});
            }
        }
    }

    QProcess m_proc;
    QByteArray m_partial;
};

struct Figures
{
    bool ok = false;
    QString error;
    qint64 mainWindowMs = -1;  // from the wait's start
    qint64 startupStallMs = -1, splashStallMs = -1, loginStallMs = -1;
    qint64 startupStallAt = -1, loginStallAt = -1;  // end of the period, ms after the wait began
    qint64 channelCopyMs = -1, viewMs = -1;
    int logins = 0;
};

qint64 stallOf(qint64 gap) { return qMax<qint64>(0, gap - 10); }

Figures runClient(const QList<quint16> &ports, int channels, StartupSim *sim, int loginSeconds)
{
    Figures f;
    Installation inst;
    if (!inst.prepare(ports, channels)) {
        f.error = inst.error;
        return f;
    }
    if (sim)
        sim->logins = 0;
    ClientRun client;
    if (!client.start(inst)) {
        f.error = QStringLiteral("the client did not start");
        return f;
    }
    if (!client.waitFor([&] { return client.mainShown >= 0; }, 600000 + 60000)) {
        f.error = QStringLiteral("no \"main window shown\"; output ends:\n") + QString::fromUtf8(client.output.right(3000));
        return f;
    }
    // The logins' window starts when every device was told to log in (end of the chain).
    const qint64 loginsFrom = client.loginsStarted >= 0 ? client.loginsStarted : client.mainShown;
    const qint64 loginsTo = loginsFrom + qint64(loginSeconds) * 1000;
    client.waitFor([&] { return !client.probe.isEmpty() && client.probe.last().endMs > loginsTo + 1000; },
                   loginSeconds * 1000 + 60000);
    if (sim)
        f.logins = sim->logins;
    f.mainWindowMs = client.mainShown - client.waitBegins;
    // Start-up: every period up to the first one that ends after the main window showed (that
    // one holds the showing itself). Logins: the later periods up to the end of their window.
    qint64 startupEnd = client.mainShown;
    for (const ProbeLine &p : client.probe) {
        if (p.endMs >= client.mainShown) {
            startupEnd = p.endMs;
            break;
        }
    }
    const ProbeLine startup = client.longestGap(-1, startupEnd);
    const ProbeLine logins = client.longestGap(startupEnd, loginsTo + 1000);
    f.startupStallMs = stallOf(startup.gapMs);
    f.startupStallAt = startup.endMs - client.waitBegins;
    f.splashStallMs = stallOf(client.longestGap(client.splashShown, startupEnd).gapMs);
    f.loginStallMs = stallOf(logins.gapMs);
    f.loginStallAt = logins.endMs - client.waitBegins;
    const QByteArray keep = qgetenv("BV_STARTUP_KEEP_OUTPUT");
    if (!keep.isEmpty()) {
        QFile out(QString::fromLocal8Bit(keep) + (sim ? QStringLiteral("/seeded.log") : QStringLiteral("/baseline.log")));
        if (out.open(QIODevice::WriteOnly))
            out.write(client.output);
    }
    f.channelCopyMs = client.channelCopyMs;
    f.viewMs = client.viewMs;
    if (!client.end(300000))
        std::printf("  (the client did not end within 300 s of SIGTERM)\n");
    f.ok = client.waitBegins >= 0;
    if (!f.ok)
        f.error = QStringLiteral("no \"start-up wait begins\" line");
    return f;
}

void print(const char *what, const Figures &f)
{
    std::printf("%s: main window %lld ms after the start-up wait began; longest GUI-thread stall %lld ms in "
                "start-up (period ending %lld ms after the wait began; splash up: %lld ms), %lld ms in the "
                "logins' window after it (period ending at %lld ms); channel copy %lld ms, live page %lld ms\n",
                what, (long long)f.mainWindowMs, (long long)f.startupStallMs, (long long)f.startupStallAt,
                (long long)f.splashStallMs, (long long)f.loginStallMs, (long long)f.loginStallAt,
                (long long)f.channelCopyMs, (long long)f.viewMs);
    std::fflush(stdout);
}

void BM_ClientStartup(benchmark::State &state)
{
    const int devices = knob("BV_STARTUP_DEVICES", 1000);
    const int channels = knob("BV_STARTUP_CHANNELS", 64);
    const int loginSeconds = knob("BV_STARTUP_LOGIN_SECONDS", 60);
    StartupSim sim;
    if (!sim.start(devices, channels)) {
        state.SkipWithError("the simulator did not list its devices");
        return;
    }
    for (auto _ : state) {
        std::printf("load before: %s\n", loadAverage().constData());
        const Figures base = runClient({}, 0, nullptr, 2);
        if (!base.ok) {
            state.SkipWithError(qPrintable(QStringLiteral("baseline: ") + base.error));
            return;
        }
        print("empty base (baseline)", base);
        const Figures seeded = runClient(sim.ports, channels, &sim, loginSeconds);
        if (!seeded.ok) {
            state.SkipWithError(qPrintable(QStringLiteral("seeded: ") + seeded.error));
            return;
        }
        const QByteArray label = QStringLiteral("%1 devices x %2 channels").arg(devices).arg(channels).toUtf8();
        print(label.constData(), seeded);
        const qint64 limit = qMin<qint64>(4001 + 2000, base.mainWindowMs * 3 / 2);
        std::printf("  goals: main window <= %lld ms (4001 + 2000, and 1.5 x %lld): %s; stalls <= 100 ms: %s\n"
                    "  %d of %d devices logged in within the first %d s of logins; load after: %s\n",
                    (long long)limit, (long long)base.mainWindowMs, seeded.mainWindowMs <= limit ? "met" : "MISSED",
                    qMax(seeded.startupStallMs, seeded.loginStallMs) <= 100 ? "met" : "MISSED", seeded.logins,
                    devices, loginSeconds, loadAverage().constData());
        std::fflush(stdout);
        state.counters["baseline_main_window_ms"] = double(base.mainWindowMs);
        state.counters["main_window_ms"] = double(seeded.mainWindowMs);
        state.counters["startup_stall_ms"] = double(seeded.startupStallMs);
        state.counters["login_stall_ms"] = double(seeded.loginStallMs);
    }
}
BENCHMARK(BM_ClientStartup)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
