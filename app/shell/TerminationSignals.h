#pragma once
// SIGTERM and SIGINT (a session log-out, Ctrl+C in a terminal) end the client the same way as
// closing its main window, so that nothing is lost; the signal is handed to the GUI thread
// through a socket pair.
#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    bool requested() const { return m_requested; }

signals:
    void terminationRequested();

private:
    void onReadable();

    QSocketNotifier *m_notifier = nullptr;
    bool m_requested = false;
};
