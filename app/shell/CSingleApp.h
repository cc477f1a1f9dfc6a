#pragma once
// The application object, which is also the guard that lets one instance run per user:
// a later start connects to the running one's local server, which raises its main window.
#include <QApplication>
#include <QPointer>

class QLocalServer;

class CSingleApp : public QApplication
{
    Q_OBJECT
public:
    CSingleApp(int &argc, char **argv);
    ~CSingleApp() override;

    // The local server name: the executable's file name and the user id, so that two users
    // of one machine each run their own client.
    static QString serverName();

    // Brings a running instance's window forward for a later start: centred on the desktop by
    // its current size, active, and shown normal (out of a minimised or maximised state).
    static void raiseWindow(QWidget *w);

    bool m_isRunning = false;
    QPointer<QWidget> m_mainWindow;

public slots:
    void newLocalSocketConnection();

private:
    bool probe(const QString &name);
    void listen(const QString &name);

    QLocalServer *m_localServer = nullptr;
};
