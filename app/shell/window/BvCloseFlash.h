#pragma once
// The picture shown while the client shuts down: it polls every 200 ms until the database and
// disk worker threads (the face-data file worker too) have ended and at least 3001 ms have passed, then lets the main window
// close. A worker that never ends cannot hold the client open: after the longest wait the
// screen lets the window close anyway (what was saved stays saved).
#include <QElapsedTimer>
#include <QFrame>
#include <QList>
#include <functional>

class QLabel;
class QTimer;

class BvCloseFlash : public QFrame
{
    Q_OBJECT
public:
    // A question "is this worker still running?".
    using ThreadProbe = std::function<bool()>;

    explicit BvCloseFlash(QWidget *parent = nullptr);

    // The default probes ask the three database threads, the face-data file worker, the local
    // disk manager's and recorder's workers and the alarm list's snapshot worker.
    static QList<ThreadProbe> defaultProbes();
    void setProbes(const QList<ThreadProbe> &probes) { m_probes = probes; }
    void setTimes(int minimumMs, int maximumMs);
    bool timedOut() const { return m_timedOut; }
    QLabel *textLabel() const { return m_LabText; }

    static constexpr int kMinimumMs = 3001;
    static constexpr int kMaximumMs = 30000;

signals:
    void closeMain();

public slots:
    void checkThreadexit();

private:
    void CreateLayout();

    QLabel *m_LabText = nullptr;
    QLabel *m_LabGif = nullptr;
    QTimer *m_timer = nullptr;
    QElapsedTimer m_start;
    QList<ThreadProbe> m_probes;
    int m_minimumMs = kMinimumMs;
    int m_maximumMs = kMaximumMs;
    bool m_done = false;
    bool m_timedOut = false;
};
