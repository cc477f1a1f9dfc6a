#pragma once
// Keeps the local P2P agent "RaZ2ARarive" (beside the program) running: an agent that ends is
// started again, after 1 s, then 2, 4 … up to 30 s while it keeps ending within 10 s of its start
// (an agent that ran longer is restarted after 1 s again). Each start tells the devices that log
// in through P2P to register again. ExitCurP2pPross() stops the agent and the watching.
//
// The agent's port is fixed: when it is held by another user's program (the agent of another
// user's client on this machine), the agent cannot listen and ends at once. Then the watcher does
// not restart it in a loop: it says once (log and availabilityChanged) that P2P logins are
// unavailable because the port is taken, tries again every kPortTakenRetryMs, and says so once
// more when its agent runs again. Meanwhile the devices are not told to register again, and the
// network library sends nothing to that port (p2pagent::setRefused).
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
    static constexpr int kPortTakenRetryMs = 60000;
    // How long a new agent must keep running to count as listening.
    static constexpr int kListeningMs = 2000;

    // The port the agent listens on (its "--port" argument, else 59528).
    static quint16 agentPort();
    // The user ID of the program listening on that TCP port of this machine, -1 when none is.
    static int portHolderUid(quint16 port);
    // True while the port is held by another user's program: P2P logins are unavailable.
    bool portTaken() const { return m_portTaken; }
    // What the status shows then (empty otherwise).
    QString unavailableText() const;

signals:
    // The agent (re)started: devices logged in through P2P log in again.
    void sendResetLoginP2PSig();
    // P2P logins became unavailable (the port is taken; text says so) or available again.
    void availabilityChanged(bool available, const QString &text);

private slots:
    void ResetLoginP2pDev();
    void ExitP2pProcess(int exitcode, QProcess::ExitStatus status);
    void checkListening();

private:
    QProcess m_process;
    QTimer *m_restartTimer = nullptr;
    QElapsedTimer m_runTime;
    int m_delayMs = kFirstDelayMs;
    bool m_watching = true;
    bool m_portTaken = false;
    int m_holderUid = -1;
};
