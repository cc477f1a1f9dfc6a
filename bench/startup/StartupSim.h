/*
 * Runs the Python device simulator as a child process and turns its text output into a port list
 * and a login count. start() launches it and waits in nested event loops for the ports, while
 * readLines(), fired by the process's output signal, fills both results. The ports are complete
 * once start() has returned true; the login count goes on rising while an event loop runs.
 */
#pragma once
// One simulator process serving many devices (--devices N, each on its own port), for the
// start-up benchmarks. Its output is read by the event loop as it comes: the listening ports,
// then one "EVENT login ... result=0" line per successful device login.
#include "BuildPaths.h"
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

struct StartupSim
{
    QProcess proc;
    QList<quint16> ports;
    int logins = 0;
    QByteArray partial;

    bool start(int devices, int channels)
    {
        proc.setProgram(QStringLiteral("/usr/bin/python3"));
        proc.setArguments({QStringLiteral(BV_SOURCE_DIR "/tools/devsim/devsim.py"), "--port", "0", "--watch-parent", "--mode", "2",
                           "--channels", QString::number(channels), "--devices", QString::number(devices)});
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&proc, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        proc.start();
        if (!proc.waitForStarted(5000))
            return false;
        QElapsedTimer t;
        t.start();
        // Ends when the ports are complete, after 120 s, or when the process exits; the 200 ms
        // timer lets the last two be noticed without any output.
        while (ports.size() < devices && t.elapsed() < 120000 && proc.state() == QProcess::Running) {
            QEventLoop wait;
            QTimer::singleShot(200, &wait, &QEventLoop::quit);
            QObject::connect(&proc, &QProcess::readyReadStandardOutput, &wait, &QEventLoop::quit);
            wait.exec();
        }
        return ports.size() == devices;
    }

    void readLines()
    {
        static const QRegularExpression listening(QStringLiteral("^devsim listening on 127\\.0\\.0\\.1:(\\d+)"));
        // A read may end inside a line, so the unfinished tail stays in partial until its newline
        // comes.
        partial += proc.readAllStandardOutput();
        int nl;
        while ((nl = partial.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(partial.left(nl));
            partial.remove(0, nl + 1);
            const auto m = listening.match(line);
            if (m.hasMatch())
                ports.append(quint16(m.captured(1).toUInt()));
            else if (line.startsWith(QLatin1String("EVENT login ")) && line.contains(QLatin1String("result=0")))
                ++logins;
        }
    }

    ~StartupSim()
    {
        // Disconnected first, so output during the shutdown no longer reaches readLines().
        proc.disconnect();
        proc.terminate();
        if (!proc.waitForFinished(5000))
            proc.kill();
    }
};
