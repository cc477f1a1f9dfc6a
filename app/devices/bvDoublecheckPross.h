#pragma once
// Keeps the local P2P agent "RaZ2ARarive" (beside the program) running: an agent that ends is
// started again, after 1 s, then 2, 4 … up to 30 s while it keeps ending within 10 s of its start
// (an agent that ran longer is restarted after 1 s again). Each start tells the devices that log
// in through P2P to register again. ExitCurP2pPross() stops the agent and the watching.
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>

class QTimer;

class bvDoublecheckPross : public QObject
{
    Q_OBJECT
public:
    bvDoublecheckPross();
    ~bvDoublecheckPross() override;

    void StartPross();
    void ExitCurP2pPross();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_process.processId(); }
    // The pause before the next restart (ms).
    int nextRestartDelayMs() const { return m_delayMs; }
    static QString agentPath();
    // Where the agent is looked for and what it is started with (tests point it elsewhere and
    // give it a port of its own); empty: beside the program, no arguments.
    static void setAgentPathOverride(const QString &path, const QStringList &arguments = {});

    static constexpr int kFirstDelayMs = 1000;
    static constexpr int kMaxDelayMs = 30000;
    static constexpr int kShortRunMs = 10000;

signals:
    // The agent (re)started: devices logged in through P2P log in again.
    void sendResetLoginP2PSig();

private slots:
    void ResetLoginP2pDev();
    void ExitP2pProcess(int exitcode, QProcess::ExitStatus status);

private:
    QProcess m_process;
    QTimer *m_restartTimer = nullptr;
    QElapsedTimer m_runTime;
    int m_delayMs = kFirstDelayMs;
    bool m_watching = true;
};
