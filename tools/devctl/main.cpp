// bv-devctl <command> [options]: device control from the command line through the UI's device
// object. Every command takes --host, --port, --user, --password, --timeout (ms to wait for the
// login), --log-dir (folder of the device libraries' log files) and --vendor (3: ONVIF cameras); `bv-devctl <command> --help`
// lists its own options. Exit 0 on success, 1 when the command failed (no login within
// --timeout ms included), 2 for an unknown command.
#include "DevCtl.h"

#include "sdkwrapper/SrpMemoryFile.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const devctl::Command* cmd = nullptr;
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QByteArray names;
    for (const devctl::Command* c : devctl::commands()) {
        names += QByteArray(names.isEmpty() ? "" : ", ") + c->name;
        if (name == QLatin1String(c->name))
            cmd = c;
    }
    if (!cmd) {
        std::fprintf(stderr, "devctl: the command is one of: %s\n", names.constData());
        return 2;
    }
    QCommandLineParser args;
    args.setApplicationDescription(QString::fromUtf8(cmd->summary));
    args.addPositionalArgument("command", QString::fromUtf8(cmd->name));
    args.addOptions({{"host", "device address", "host", "127.0.0.1"},
                     {"port", "device port", "port"},
                     {"user", "user name", "user", "admin"},
                     {"password", "password", "password", "123456"},
                     {"timeout", "wait for the login in ms", "ms", "15000"},
                     {"log-dir", "folder of the device libraries' log files", "dir"},
                     {"protocol", "http or https: log in through the device's HTTP API", "protocol"},
                     {"vendor", "0 the family's devices, 3 ONVIF cameras (--port their HTTP port)", "vendor", "0"},
                     {"data-folder", "data folder whose SRP memory file is used (the client's by default)", "dir",
                      SrpMemoryFile::clientDataFolder()}});
    if (cmd->addOptions)
        cmd->addOptions(args);
    args.addHelpOption();
    args.process(app);
    if (args.positionalArguments().value(0) != name)
        return devctl::fail("the command comes first");
    return cmd->run(args);
}
