#pragma once
// Keeps the local P2P agent "RaZ2ARarive" (beside the program) running: a finished agent is
// started again until ExitCurP2pPross() stops the watching.
#include <QObject>
#include <QProcess>

class bvDoublecheckPross : public QObject
{
    Q_OBJECT
public:
    bvDoublecheckPross();
    ~bvDoublecheckPross() override;

    void StartPross();
    void ExitCurP2pPross();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    static QString agentPath();

private slots:
    void onFinished();

private:
    QProcess m_process;
    bool m_watching = true;
};
