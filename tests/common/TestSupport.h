#pragma once
// Shared helpers of the tests: a temporary HOME, a temporary copy of the run folder,
// free loopback ports and helper processes (the device simulator, the P2P agent).
#include <QByteArray>
#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "ProcessHome.h"

#include <functional>
#include <memory>
#include <string>

namespace bvtest {

// The run folder the build made, the source tree, the generator tools.
QString runDir();
QString sourceDir();
QString toolsDir();

// A fixture file under tests/fixtures/<relative>.
QString fixturePath(const QString &relative);
QByteArray readFixture(const QString &relative);

// The video frames ffprobe counts in a media file; -1 when it cannot read it.
int probeVideoFrames(const QString &path);

// A recording that a child process made and then died in: this test executable runs again on
// `filter` with `envName` set to `envValue`, prints "BV-RECORDING <file>" once it records, and is
// killed without a word about two seconds later. `file` is empty when the child printed none or
// did not end; `error` then holds why.
struct KilledRecording
{
    QString file;
    QDateTime killedAt;
    QString error;
};
KilledRecording recordInChildThenKill(const char *envName, const QString &envValue, const QString &filter);

// Points HOME at a fresh temporary folder for its lifetime, then restores it.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    bool m_hadHome = false;
};

// A temporary copy of the run folder (executables, templates, language files).
class RunDirCopy
{
public:
    RunDirCopy();
    QString path() const { return m_dir.path(); }
    bool ok() const { return m_ok; }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// A small file system of its own (a size-limited tmpfs in a user and mount namespace made by
// `unshare -rm`, root or not), reached from this process through the namespace holder's
// /proc/<pid>/root. path() is empty when none can be made here; reason() then says why (a test
// skips with it). The file system goes with the object.
class SmallDisk
{
public:
    explicit SmallDisk(int kib);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    QString path() const { return m_path; }
    QString reason() const { return m_reason; }
    // Bytes free on it now.
    qint64 freeBytes() const;

private:
    QTemporaryDir m_mountPoint;
    QProcess m_holder;
    QString m_path;
    QString m_reason;
};

// A TCP port on 127.0.0.1 that was free a moment ago, below the range of automatic ports, so
// that no server a test beside starts on port 0 takes it while this test's own is down.
quint16 freeLoopbackPort();
// The same, and kept from every other program's bind until this process ends: for a device
// simulator's --port (it binds with SO_REUSEPORT, beside the hold), which a test starts, stops
// and starts again on it while no test beside can take it, nor pick it in freeLoopbackPort.
quint16 reservedLoopbackPort();

// A TCP port on 127.0.0.1 where nothing listens for as long as the object lives: it is bound
// and never listens, so a connection there is refused, and no server of a test running beside
// can take it (a port found free and let go can be taken at once).
class ClosedLoopbackPort
{
public:
    ClosedLoopbackPort();
    ~ClosedLoopbackPort();
    ClosedLoopbackPort(const ClosedLoopbackPort &) = delete;
    ClosedLoopbackPort &operator=(const ClosedLoopbackPort &) = delete;
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

// Waits until something accepts connections on 127.0.0.1:port (timeoutMs scaled as below).
bool waitForPort(quint16 port, int timeoutMs = 10000);

// Every time-out of a test wait is multiplied by BV_TEST_TIMEOUT_SCALE (a positive number,
// default 1), so sanitizer builds and slow machines wait longer without editing tests.
double timeoutScale();
int scaledMs(int ms);

// Waits until cond() holds; false when timeoutMs (scaled) passed first. On the thread of the
// application object it runs the event loop in slices of sliceMs meanwhile, elsewhere (or with
// no application object) it sleeps in short steps. The one wait of the tests: use it rather
// than a fixed sleep before an assertion.
bool waitUntil(const std::function<bool()> &cond, int timeoutMs = 10000, int sliceMs = 20);
// Runs the events as waitUntil does for ms, not scaled: for a pause that is itself what a test
// measures (a stop shorter than a cache), which a sanitizer's scale would make another case.
void runFor(int ms);

// Stops a running child: terminate, and kill it when it has not ended within terminateWaitMs.
void stopProcess(QProcess &proc, int terminateWaitMs = 3000, int killWaitMs = 3000);
// Starts a program that listens on the loopback port as another user (uid 65534, through
// setpriv: root only) and prints "asked" for each connection it takes and closes. The caller
// checks that it listens and skips where it cannot.
void listenAsAnotherUser(QProcess &holder, quint16 port);

// A child process stopped (terminate, then kill) when the object goes.
class HelperProcess
{
public:
    HelperProcess() = default;
    ~HelperProcess();
    bool start(const QString &program, const QStringList &args);
    bool startAndWaitForPort(const QString &program, const QStringList &args, quint16 port,
                             int timeoutMs = 10000);
    // For a server that cannot take port 0: starts it on a free loopback port, "{port}" in args
    // standing for it, and tries another port when the server ends (someone else took that
    // port between the pick and the bind, as under `ctest -j`). The port, or 0 on failure.
    quint16 startOnFreePort(const QString &program, const QStringList &args, int attempts = 5,
                            int timeoutMs = 10000);
    void stop();
    bool running() const { return m_proc && m_proc->state() == QProcess::Running; }
    QProcess &process() { return *m_proc; }
    QByteArray output();

private:
    std::unique_ptr<QProcess> m_proc;
};

// The environment a client run gets: HOME and TMPDIR (where its single-instance socket lives)
// point at the given folders, and Qt draws offscreen.
QProcessEnvironment clientEnvironment(const QString &home, const QString &tmp);

// The real client started from a run folder, its merged output collected; killed when the object
// goes if it is still running.
class ClientRun
{
public:
    ClientRun(const QString &runDir, const QProcessEnvironment &env);
    ~ClientRun();
    ClientRun(const ClientRun &) = delete;
    ClientRun &operator=(const ClientRun &) = delete;

    // Reads the output until it holds the marker, the program ends, or the time is up.
    bool waitForOutput(const QByteArray &marker, int timeoutMs);
    // Waits for the program to end; false when the time ran out first.
    bool finish(int timeoutMs);
    // Sends SIGTERM, then waits as finish() does.
    bool endBySignal(int timeoutMs);

    QProcess &process() { return m_proc; }
    const QByteArray &output() const { return m_out; }
    std::string text() const { return m_out.toStdString(); }

private:
    QProcess m_proc;
    QByteArray m_out;
};

// Debian's python3 (the device simulator does not depend on another interpreter on PATH).
QString systemPython();

// Puts TZ into the environment, as the zone the C library takes without it (":/etc/localtime"),
// unless it is there: the test mains call it before any thread starts. A test that sets the zone
// later, while threads of the process may read the environment (a QThread reads it as it
// starts), then only replaces a value; adding a variable that was not there moves the whole
// environment, and a thread reading it meanwhile reads freed memory.
void keepZoneInEnvironment();

// The machine's zone for one scope (device times must not move with it); the earlier zone comes
// back at the scope's end.
class ScopedZone
{
public:
    explicit ScopedZone(const char *tz);
    ~ScopedZone();
    ScopedZone(const ScopedZone &) = delete;
    ScopedZone &operator=(const ScopedZone &) = delete;

private:
    QByteArray m_saved;
    bool m_had = false;
};

}  // namespace bvtest
