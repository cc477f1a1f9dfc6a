// bv-devctl's shared pieces: the command table, the output line, the wait loop and the login
// through the UI's device object that most commands start with.
#pragma once
#include "sdkwrapper/VendorType.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

class devBase;

namespace devctl {

// One command ("watch", "search" ...). Each lives in its own cmd_*.cpp and registers itself
// with a static `Command` object, so a new command touches no shared file.
struct Command {
    const char* name;
    const char* summary;
    std::function<void(QCommandLineParser&)> addOptions;  // options beyond the common ones
    std::function<int(QCommandLineParser&)> run;          // exit code
    Command(const char* n, const char* s, std::function<void(QCommandLineParser&)> o,
            std::function<int(QCommandLineParser&)> r);
};
const std::vector<const Command*>& commands();

// Writes one line to standard output and flushes it (tests read the output as it comes).
void printLine(const QByteArray& line);
int fail(const char* what);
bool stopRequested();

// Runs the event loop until `cond` holds, ms passes (-1: forever) or SIGINT/SIGTERM came.
bool waitFor(const std::function<bool()>& cond, int ms);

// Receives the device object's events on the GUI thread; prints logins and reports, and hands
// every event to `onEvent` first (return true to stop the default printing).
class Watcher : public QObject
{
public:
    QStringList loginStatuses;
    std::function<bool(QEvent*)> onEvent;

protected:
    void customEvent(QEvent* e) override;
};

// Library start (network, play, log lines into --log-dir or a temporary folder) and the login
// of --host/--port/--user/--password. `login()` waits --timeout ms for "success".
class Session
{
public:
    explicit Session(const QCommandLineParser& args);
    ~Session();
    bool login();
    devBase* dev() const { return m_dev; }
    Watcher& watcher() { return m_watcher; }
    const QCommandLineParser& args() const { return m_args; }
    // --vendor: 0 the family's devices, 3 ONVIF cameras.
    VendorType vendor() const { return m_vendor; }

private:
    VendorType m_vendor = VendorBrevanto;
    const QCommandLineParser& m_args;
    Watcher m_watcher;
    devBase* m_dev = nullptr;
    QByteArray m_logDir;
    struct TempDir;
    TempDir* m_tmp = nullptr;
};

}  // namespace devctl
