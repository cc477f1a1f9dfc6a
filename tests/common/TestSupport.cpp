/*
 * Gives tests their surroundings: folders and environment variables that are put back, loopback
 * ports, child processes and a small file system. Most of it ties a resource to an object, so that
 * leaving a scope undoes the change or ends the child. The general waits meet in waitUntilFor,
 * which keeps the Qt event loop turning when it runs on the application's thread, and their limits
 * are stretched by timeoutScale. The port helpers build on one another: freeLoopbackPort only
 * picks a number, reservedLoopbackPort also holds it, and HelperProcess picks afresh when its
 * server ends early.
 */
#include "BuildPaths.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <cstdlib>
#include <ctime>
#include <vector>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace bvtest {

QString runDir() { return QStringLiteral(BV_RUN_DIR); }
QString sourceDir() { return QStringLiteral(BV_SOURCE_DIR); }
QString toolsDir() { return QStringLiteral(BV_TOOLS_DIR); }

QString fixturePath(const QString &relative)
{
    return sourceDir() + QStringLiteral("/tests/fixtures/") + relative;
}

int probeVideoFrames(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                        "stream=nb_read_frames", "-of", "csv=p=0", path});
    // An ffprobe that cannot be started fails this wait too, so a machine without it gets -1 like
    // an unreadable file.
    if (!p.waitForFinished(scaledMs(60000)) || p.exitCode() != 0)
        return -1;
    bool ok = false;
    // The csv output is a bare number: "25\n" gives 25, while text that is no number leaves ok
    // false and gives -1.
    const int n = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toInt(&ok);
    return ok ? n : -1;
}

// A fixture that cannot be opened gives an empty array, the same as an empty file does.
QByteArray readFixture(const QString &relative)
{
    QFile f(fixturePath(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

TempHome::TempHome()
{
    // Kept apart from the value, because qgetenv returns an empty array both for an unset HOME and
    // for an empty one, and the destructor has to restore the right case.
    m_hadHome = qEnvironmentVariableIsSet("HOME");
    m_oldHome = qgetenv("HOME");
    qputenv("HOME", m_dir.path().toLocal8Bit());
}

TempHome::~TempHome()
{
    if (m_hadHome)
        qputenv("HOME", m_oldHome);
    else
        qunsetenv("HOME");
}

// What a run of the client writes into its run folder (settings, window layout, databases): a
// copy leaves them out, so a test starts as a first run even after the client ran from there.
static bool writtenByARun(const QString &rel)
{
    // Only the first part of the relative path decides: "sqldatabase/a.db" is left out with its
    // folder, while "sub/statusConfig.ini" is copied.
    const QString top = rel.section(QLatin1Char('/'), 0, 0);
    return top == QLatin1String("brevantovms.ini") || top == QLatin1String("statusConfig.ini") ||
           top == QLatin1String("sqldatabase");
}

static bool copyTree(const QString &from, const QString &to)
{
    QDir src(from);
    if (!src.exists())
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = src.relativeFilePath(path);
        if (writtenByARun(rel))
            continue;
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) {
            if (!QDir().mkpath(to + '/' + rel))
                return false;
        } else {
            // QFile::copy does not create folders, so the parent is made here and the copy does
            // not rest on the iterator listing a folder before its contents.
            QDir().mkpath(QFileInfo(to + '/' + rel).path());
            if (!QFile::copy(path, to + '/' + rel))
                return false;
            QFile::setPermissions(to + '/' + rel, info.permissions());
        }
    }
    return true;
}

// The validity check has to come first: without a temporary folder there is no proper target path
// for copyTree to write under.
RunDirCopy::RunDirCopy() { m_ok = m_dir.isValid() && copyTree(runDir(), m_dir.path()); }

quint16 freeLoopbackPort()
{
    // Below the range the kernel picks automatic ports from: the simulators of tests running
    // beside listen on port 0, so none of them can take this one while its own server is down.
    int low = 32768;
    // The file holds two numbers parted by white space, such as "32768 60999"; the first is the
    // lowest automatic port. If it cannot be read, 32768 stands.
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> parts = range.readAll().simplified().split(' ');
        if (parts.size() == 2 && parts[0].toInt() > 0)
            low = parts[0].toInt();
    }
    // With low at 32768 the picks run from 24768 to 32767, as bounded() leaves out its upper end.
    // The floor of 1024 keeps out the privileged ports; if low is no higher than that, the loop is
    // skipped.
    const int first = qMax(1024, low - 8000);
    for (int attempt = 0; attempt < 200 && first < low; ++attempt) {
        QTcpServer server;
        // A random pick makes it unlikely that test processes running side by side try the same
        // port.
        const int port = first + int(QRandomGenerator::global()->bounded(low - first));
        // Listening proves the port free, but the server closes on return, so the caller gets a
        // number and no hold on it.
        if (server.listen(QHostAddress::LocalHost, quint16(port)))
            return server.serverPort();
    }
    // Last resort: the kernel picks the port, now from the automatic range, so a neighbour's port
    // 0 may land on it later.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

quint16 reservedLoopbackPort()
{
    // Held for the process's life: the simulators it starts come and go on the port.
    static std::vector<int> held;
    // Another process can take the port between the pick and the bind below; the socket is then
    // closed and a new port tried.
    for (int attempt = 0; attempt < 200; ++attempt) {
        const quint16 port = freeLoopbackPort();
        if (port == 0)
            return 0;
        // SOCK_CLOEXEC keeps the socket out of the programs this process starts, so a child that
        // outlives it does not prolong the hold.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return 0;
        const int on = 1;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        // Bound, never listening, without SO_REUSEADDR: no connection reaches it, and only
        // sockets that set SO_REUSEPORT too (the simulator's) may bind beside it.
        if (::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) == 0 &&
            ::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0) {
            // The descriptor is left open on purpose; the kernel closes it, and frees the port,
            // when the process ends.
            held.push_back(fd);
            return port;
        }
        ::close(fd);
    }
    return 0;
}

ClosedLoopbackPort::ClosedLoopbackPort()
{
    // No SO_REUSEADDR: a server that binds with it may share a port only with other sockets
    // that set it too.
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return;
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port in the address is still 0, so the kernel chooses one and getsockname reads back
    // which. On failure the object keeps port 0 and descriptor -1, which the destructor leaves
    // alone.
    if (::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_port = ntohs(a.sin_port);
}

ClosedLoopbackPort::~ClosedLoopbackPort()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool waitForPort(quint16 port, int timeoutMs)
{
    const qint64 limit = scaledMs(timeoutMs);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < limit) {
        // A fresh socket for each attempt, so nothing of a failed connection carries over.
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        if (s.waitForConnected(200))
            return true;
        // A refused connection returns at once; without this pause the loop would spin until the
        // server is up.
        QThread::msleep(50);
    }
    return false;
}

HelperProcess::~HelperProcess() { stop(); }

double timeoutScale()
{
    // Read once and kept, so changing the variable later in the process has no effect. "2.5" gives
    // 2.5; "abc", "0" and "-1" give 1.0.
    static const double scale = [] {
        bool ok = false;
        const double v = qEnvironmentVariable("BV_TEST_TIMEOUT_SCALE").toDouble(&ok);
        return ok && v > 0 ? v : 1.0;
    }();
    return scale;
}

// With a scale of 2.5, 5000 becomes 12500; a fraction of a millisecond is cut off.
int scaledMs(int ms) { return int(ms * timeoutScale()); }

namespace {

// The condition is tested before the clock, so one that already holds succeeds even with a limit
// of 0. The limit is taken as given: scaling is the caller's part.
bool waitUntilFor(const std::function<bool()> &cond, qint64 limit, int sliceMs)
{
    const QCoreApplication *app = QCoreApplication::instance();
    // processEvents serves the calling thread, so it is used only on the application's own thread;
    // other threads just sleep between checks.
    const bool pump = app && app->thread() == QThread::currentThread();
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > limit)
            return false;
        if (pump)
            QCoreApplication::processEvents(QEventLoop::AllEvents, sliceMs);
        // processEvents returns at once when nothing is pending, so the loop would take a whole
        // core without this sleep.
        QThread::msleep(pump ? 1 : 2);
    }
    return true;
}

}  // namespace

bool waitUntil(const std::function<bool()> &cond, int timeoutMs, int sliceMs)
{
    return waitUntilFor(cond, scaledMs(timeoutMs), sliceMs);
}

// The condition never holds, so only the limit ends the wait. Going past waitUntil is what keeps
// ms unscaled.
void runFor(int ms) { waitUntilFor([] { return false; }, ms, 20); }

void stopProcess(QProcess &proc, int terminateWaitMs, int killWaitMs)
{
    if (proc.state() == QProcess::NotRunning)
        return;
    // A child may handle or ignore this request, while kill() cannot be refused. The waits also
    // let QProcess collect the child's exit.
    proc.terminate();
    if (!proc.waitForFinished(terminateWaitMs)) {
        proc.kill();
        proc.waitForFinished(killWaitMs);
    }
}

bool HelperProcess::start(const QString &program, const QStringList &args)
{
    // An object can be started again: the earlier child is ended first, and its unread output goes
    // with it.
    stop();
    m_proc = std::make_unique<QProcess>();
    m_proc->setProcessChannelMode(QProcess::MergedChannels);
    m_proc->start(program, args);
    // True means the program was launched, not that it is ready to serve; startAndWaitForPort adds
    // that wait.
    return m_proc->waitForStarted(5000);
}

bool HelperProcess::startAndWaitForPort(const QString &program, const QStringList &args,
                                        quint16 port, int timeoutMs)
{
    return start(program, args) && waitForPort(port, timeoutMs);
}

quint16 HelperProcess::startOnFreePort(const QString &program, const QStringList &args, int attempts,
                                       int timeoutMs)
{
    for (int i = 0; i < attempts; ++i) {
        const quint16 port = freeLoopbackPort();
        if (port == 0)
            continue;
        // A copy for each attempt, since the replacement uses up the placeholder: "--port={port}"
        // becomes, say, "--port=25001", and the next round needs the original again.
        QStringList withPort = args;
        withPort.replaceInStrings(QStringLiteral("{port}"), QString::number(port));
        // A program that cannot be launched would fail on another port as well, so this ends the
        // attempts.
        if (!start(program, withPort))
            return 0;
        // The child's end stops the wait too, so a lost port costs a short moment and not the
        // whole time-out.
        const bool up = waitUntil(
            [&] { return m_proc->state() != QProcess::Running || waitForPort(port, 100); }, timeoutMs);
        // The wait also succeeds when the child has ended, perhaps because another server owns the
        // port, so its state is asked once more before the port is handed out.
        if (up && m_proc->state() == QProcess::Running)
            return port;
        stop();
    }
    return 0;
}

void HelperProcess::stop()
{
    if (!m_proc)
        return;
    stopProcess(*m_proc);
    m_proc.reset();
}

// Reading consumes: a second call returns only what came since the first, and after stop() there
// is nothing left to read.
QByteArray HelperProcess::output()
{
    return m_proc ? m_proc->readAll() : QByteArray();
}

QProcessEnvironment clientEnvironment(const QString &home, const QString &tmp)
{
    // Starts from this process's own environment, so PATH and the rest stay; insert replaces a
    // value that is already there.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The tests read the client's debug lines too, which are off by default.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("default.debug=true"));
    return env;
}

ClientRun::ClientRun(const QString &runDir, const QProcessEnvironment &env)
{
    // Channel mode, environment and folder are read when the process starts, so they are set
    // before start().
    m_proc.setProcessChannelMode(QProcess::MergedChannels);
    m_proc.setProcessEnvironment(env);
    m_proc.setWorkingDirectory(runDir);
    m_proc.start(runDir + QStringLiteral("/BrevantoVMS"), QStringList());
}

ClientRun::~ClientRun()
{
    if (m_proc.state() != QProcess::NotRunning) {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
}

// Output gathers in m_out for the object's whole life, so a marker seen in an earlier wait is
// found at once. The time-out is not scaled here.
bool ClientRun::waitForOutput(const QByteArray &marker, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!m_out.contains(marker) && t.elapsed() <= timeoutMs && m_proc.state() != QProcess::NotRunning) {
        m_proc.waitForReadyRead(100);
        m_out += m_proc.readAll();
    }
    // Picks up what arrived between the last read and the program's end, where the marker may be.
    m_out += m_proc.readAll();
    return m_out.contains(marker);
}

bool ClientRun::finish(int timeoutMs)
{
    const bool done = m_proc.waitForFinished(timeoutMs);
    // Read even when the time ran out, so output() shows how far the program came.
    m_out += m_proc.readAll();
    return done;
}

bool ClientRun::endBySignal(int timeoutMs)
{
    m_proc.terminate();
    return finish(timeoutMs);
}

QString systemPython()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

void keepZoneInEnvironment()
{
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
}

ScopedZone::ScopedZone(const char *tz)
{
    if (const char *was = getenv("TZ")) {
        // Copied before setenv below, which may overwrite or move the string that getenv points
        // to.
        m_saved = was;
        m_had = true;
    }
    setenv("TZ", tz, 1);
    // Makes the C library take the new TZ now, for functions such as localtime_r that need not
    // look at it again themselves.
    tzset();
}

ScopedZone::~ScopedZone()
{
    // An unset TZ is removed again and not set to an empty string, which would mean UTC.
    if (m_had)
        setenv("TZ", m_saved.constData(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace bvtest

namespace bvtest {

SmallDisk::SmallDisk(int kib)
{
    if (!m_mountPoint.isValid()) {
        m_reason = QStringLiteral("no temporary folder for the mount point");
        return;
    }
    // The mount lives only as long as its namespace, so the shell must stay: after "ready" it
    // blocks in read until its input closes. If the mount fails, && ends the shell without the
    // word.
    const QString script = QStringLiteral("mount -t tmpfs -o size=%1k,mode=0777 bvsmall '%2' && echo ready && read x")
                               .arg(kib)
                               .arg(m_mountPoint.path());
    m_holder.setProgram(QStringLiteral("unshare"));
    // -r maps the caller to root inside a new user namespace, which permits the mount; -m gives it
    // a mount table of its own, so the machine's is untouched.
    m_holder.setArguments({QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script});
    m_holder.start();
    if (!m_holder.waitForStarted(5000)) {
        m_reason = QStringLiteral("unshare cannot be started");
        return;
    }
    QByteArray out;
    // Ends at the marker, at the holder's exit, or after 5 s without output.
    while (!out.contains("ready") && m_holder.state() == QProcess::Running && m_holder.waitForReadyRead(5000))
        out += m_holder.readAllStandardOutput();
    if (!out.contains("ready")) {
        m_holder.waitForFinished(2000);
        m_reason = QStringLiteral("no user and mount namespace with a tmpfs here (unshare -rm: %1)")
                       .arg(QString::fromLocal8Bit(m_holder.readAllStandardError()).trimmed());
        return;
    }
    // The mount does not show at m_mountPoint in this process, only through the holder's root: pid
    // 4321 and /tmp/ab give /proc/4321/root/tmp/ab. The path stays empty on each failure above.
    m_path = QStringLiteral("/proc/%1/root%2").arg(m_holder.processId()).arg(m_mountPoint.path());
}

SmallDisk::~SmallDisk()
{
    if (m_holder.state() == QProcess::NotRunning)
        return;
    // End of input finishes the shell's read; the shell exits, and the namespace and its tmpfs go
    // with it.
    m_holder.closeWriteChannel();
    if (!m_holder.waitForFinished(5000)) {
        m_holder.kill();
        m_holder.waitForFinished(2000);
    }
}

qint64 SmallDisk::freeBytes() const
{
    struct statvfs s {};
    if (m_path.isEmpty() || ::statvfs(QFile::encodeName(m_path).constData(), &s) != 0)
        return -1;
    // f_bavail counts blocks open to ordinary users, in units of f_frsize: 256 blocks of 4096
    // bytes are 1048576 bytes.
    return qint64(s.f_bavail) * qint64(s.f_frsize);
}

}  // namespace bvtest

namespace bvtest {

KilledRecording recordInChildThenKill(const char *envName, const QString &envValue, const QString &filter)
{
    KilledRecording r;
    // The child's temporary folders (its fixture's, its settings file's) cannot go with it when
    // it is killed: they are made in one of ours, which does.
    QTemporaryDir childTemp;
    // Declared after childTemp and so destroyed before it: the child is gone by the time its
    // folder is removed.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(envName), envValue);
    env.insert(QStringLiteral("TMPDIR"), childTemp.path());
    child.setProcessEnvironment(env);
    // The marker is looked for on standard output alone, and standard error is kept for the error
    // text.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    if (!child.waitForStarted(10000)) {
        r.error = QStringLiteral("the child did not start");
        return r;
    }
    QString file;
    waitUntil([&] {
        for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
            if (line.startsWith("BV-RECORDING "))
                file = QString::fromUtf8(line.mid(13)).trimmed();
        return !file.isEmpty() || child.state() == QProcess::NotRunning;
    }, 60000);
    if (file.isEmpty()) {
        child.kill();
        child.waitForFinished(10000);
        r.error = QString::fromUtf8(child.readAllStandardError().right(2000));
        return r;
    }
    // About two seconds more of the recording, then the process dies without a word.
    const qint64 size = QFileInfo(file).size();
    // Ends early once the file has more than doubled: from 500000 bytes, at 500000 more and one.
    // Running out of time is no failure here, so the result is not used.
    waitUntil([&] { return QFileInfo(file).size() > size * 2; }, 3000);
    // Taken before the kill, so the recording cannot have gone on for long after this moment.
    r.killedAt = QDateTime::currentDateTime();
    child.kill();
    if (!child.waitForFinished(10000)) {
        r.error = QStringLiteral("the killed child did not end");
        return r;
    }
    // Set last, so a non-empty file tells the caller that the child has ended and writes no more.
    r.file = file;
    return r;
}

// Returns without waiting for the start. Each connection prints "asked", also one made only to see
// whether the port is open, so a caller that counts them has to allow for its own.
void listenAsAnotherUser(QProcess &holder, quint16 port)
{
    holder.setProgram(QStringLiteral("setpriv"));
    holder.setArguments({"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3", "-u", "-c",
                         "import socket, sys\n"
                         "s = socket.socket()\n"
                         "s.bind(('127.0.0.1', int(sys.argv[1])))\n"
                         "s.listen()\n"
                         "while True:\n"
                         "    c, _ = s.accept()\n"
                         "    print('asked', flush=True)\n"
                         "    c.close()\n",
                         QString::number(port)});
    holder.start();
}

}  // namespace bvtest
