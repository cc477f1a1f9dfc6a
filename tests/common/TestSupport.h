#pragma once
// Shared helpers of the tests: a temporary HOME, a temporary copy of the run folder,
// free loopback ports and helper processes (the device simulator, the P2P agent).
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace bvtest {

// The run folder the build made, the source tree, the generator tools.
QString runDir();
QString sourceDir();
QString toolsDir();

// A fixture file under tests/fixtures/<relative>.
QString fixturePath(const QString &relative);
QByteArray readFixture(const QString &relative);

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

// A TCP port on 127.0.0.1 that was free a moment ago.
quint16 freeLoopbackPort();

// Waits until something accepts connections on 127.0.0.1:port.
bool waitForPort(quint16 port, int timeoutMs = 10000);

// A child process stopped (terminate, then kill) when the object goes.
class HelperProcess
{
public:
    HelperProcess() = default;
    ~HelperProcess();
    bool start(const QString &program, const QStringList &args);
    bool startAndWaitForPort(const QString &program, const QStringList &args, quint16 port,
                             int timeoutMs = 10000);
    void stop();
    QProcess &process() { return *m_proc; }
    QByteArray output();

private:
    std::unique_ptr<QProcess> m_proc;
};

// Debian's python3 (the device simulator does not depend on another interpreter on PATH).
QString systemPython();

}  // namespace bvtest
